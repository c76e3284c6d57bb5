/*
 * Runs the Store update commands against a scripted FakeStore, with a hand-moved clock in place of
 * real waiting. Commands run as coroutines on the AsyncRuntime while the test's own thread acts as
 * the main thread and turns the GLib loop, which carries out the Store work posted to it.
 * StoreUpdates holds the pending entries and the id counter that check, step and dismiss share;
 * the tests read it to see what each outcome leaves behind. The last test uses the real Linux
 * environment instead.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <asio/experimental/concurrent_channel.hpp>

#include <chrono>
#include <cmath>
#include <thread>

#include "shell/async_runtime.hpp"
#include "store_updates/store_commands.hpp"
#include "support/fake_store.hpp"

using namespace ovla;
using namespace ovla::store_updates;
using namespace std::chrono_literals;
using fakes::FakeFailure;
using fakes::FakeStore;
using nlohmann::json;

namespace {

// A clock moved by hand: sleepers wake when `advance` passes their deadline.
class ManualClock : public StoreClock {
 public:
  asio::awaitable<void> sleep_for(std::chrono::milliseconds duration) override {
    using Wake = asio::experimental::concurrent_channel<void(asio::error_code, bool)>;
    // Room for one message, so a wake sent by advance between the registration below and the
    // receive is kept rather than lost.
    auto wake = std::make_shared<Wake>(co_await asio::this_coro::executor, 1);
    {
      std::lock_guard lock(mutex_);
      // The deadline counts from the clock's time at this moment, so a test must see the sleeper
      // registered before it calls advance. The lock ends with this block and is not held while
      // the coroutine waits.
      sleepers_.push_back({now_ + duration, wake});
    }
    co_await wake->async_receive(asio::use_awaitable);
  }
  void advance(std::chrono::milliseconds by) {
    std::lock_guard lock(mutex_);
    now_ += by;
    std::erase_if(sleepers_, [&](const Sleeper& s) {
      // Reaching the deadline is enough: a sleeper due at 15000 ms wakes when the clock stands at
      // exactly 15000.
      if (s.deadline > now_) return false;
      s.wake->try_send(asio::error_code{}, true);
      return true;
    });
  }
  std::size_t sleepers() {
    std::lock_guard lock(mutex_);
    return sleepers_.size();
  }

 private:
  struct Sleeper {
    std::chrono::milliseconds deadline;
    std::shared_ptr<asio::experimental::concurrent_channel<void(asio::error_code, bool)>> wake;
  };
  std::mutex mutex_;
  std::chrono::milliseconds now_{0};
  std::vector<Sleeper> sleepers_;
};

// The value is written on a runtime thread and polled from the test's thread, hence the mutex.
struct Answer {
  std::mutex mutex;
  std::optional<Result<json>> value;
  bool ready() {
    std::lock_guard lock(mutex);
    return value.has_value();
  }
};

// Turns the main loop until `done` (a safety limit keeps a broken test from hanging the suite).
bool pump_until(const std::function<bool()>& done) {
  // Returns false after 20 seconds, so callers must check the result. The loop turns are
  // non-blocking, which lets the condition and the limit be looked at about every millisecond.
  const auto limit = std::chrono::steady_clock::now() + 20s;
  while (!done()) {
    if (std::chrono::steady_clock::now() > limit) return false;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// For checks that something does not happen: 50 rounds, at least 50 ms, give a wrong answer time
// to show itself.
void pump_a_while() {
  for (int i = 0; i < 50; ++i) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(1ms);
  }
}

// Not a real window, just a recognisable value to compare with the one the fake Store was bound
// to.
const auto window = reinterpret_cast<platform::NativeWindow>(std::uintptr_t{0x5150});

class StoreCommands : public ::testing::Test {
 protected:
  // The test's thread turns the GLib loop, so it is the one to be marked as the main thread.
  void SetUp() override { shell::mark_main_thread(); }

  // Built anew for each command, so a test can swap post or the install answer between two calls.
  // It points into the fixture, which must outlive the commands.
  StoreEnvironment env() {
    return {&updates, &store, [this] { return store_install; }, post, clock};
  }

  // Returns at once, with the task running on the runtime. The lock is taken only after the task
  // has finished, so it is not held across a suspension.
  std::shared_ptr<Answer> start(std::function<asio::awaitable<Result<json>>()> task) {
    auto answer = std::make_shared<Answer>();
    shell::AsyncRuntime::instance().spawn([task, answer]() -> asio::awaitable<void> {
      auto result = co_await task();
      std::lock_guard lock(answer->mutex);
      answer->value = std::move(result);
    });
    return answer;
  }
  // Turns the main loop while waiting, since a command that needs the main thread could not finish
  // if this thread simply blocked.
  Result<json> wait(const std::shared_ptr<Answer>& answer) {
    EXPECT_TRUE(pump_until([&] { return answer->ready(); })) << "no answer";
    if (!answer->ready()) return Error{"no answer"};
    return *answer->value;
  }

  std::shared_ptr<Answer> start_check() {
    return start([e = env()] { return check_store_updates(e, window); });
  }
  Result<json> check() { return wait(start_check()); }
  // Progress messages go to the fixture's list, which a test clears itself before counting a
  // second step.
  std::shared_ptr<Answer> start_step(StoreUpdateId id, bool install) {
    shell::Channel channel(
        7, [this](std::uint32_t, const std::string& message) { progress.push_back(message); });
    return start([e = env(), id, install, channel] {
      return run_store_update_step(e, {id, install, channel});
    });
  }
  Result<json> step(StoreUpdateId id, bool install) { return wait(start_step(id, install)); }

  std::size_t pending() {
    return updates.pending_updates.with([](auto& map) { return map.size(); }).value();
  }
  // False both for an idle entry and for one that has been dismissed.
  bool running(StoreUpdateId id) {
    return updates.pending_updates
        .with([id](auto& map) { return map.count(id) && map.at(id).operation != nullptr; })
        .value();
  }

  FakeStore store;
  StoreUpdates updates;
  std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
  Result<bool> store_install = true;
  MainThreadPost post = shell::post_to_main;
  std::vector<std::string> progress;
};

// The ASSERT returns from this helper only, which is enough to keep value() and error() from being
// called on the wrong side; the calling test goes on.
void expect_answer(const Result<json>& got, const Result<json>& want,
                   const std::string& label = {}) {
  ASSERT_EQ(got.ok(), want.ok()) << label << (got.ok() ? got.value().dump() : got.error().message);
  if (got.ok()) {
    EXPECT_EQ(got.value(), want.value()) << label;
  } else {
    EXPECT_EQ(got.error().message, want.error().message) << label;
  }
}

}  // namespace

TEST(GuardedState, AFailureInsideTheLockPoisonsEveryLaterUse) {
  Guarded<int> guarded;
  EXPECT_EQ(guarded.with([](int& v) { return ++v; }).value(), 1);
  // The exception reaches the caller unchanged, and the guard stays poisoned afterwards.
  EXPECT_THROW(guarded.with([](int&) -> int { throw std::runtime_error("task failed"); }),
               std::runtime_error);
  EXPECT_TRUE(guarded.poisoned());
  int ran = 0;
  const auto later = guarded.with([&](int&) { ++ran; });
  EXPECT_EQ(later.error().message, "poisoned lock: another task failed inside");
  // Later work is refused before it runs, so it cannot see a value left half changed.
  EXPECT_EQ(ran, 0);
  // A Result from the work passes through unwrapped.
  Guarded<int> plain;
  const Result<int> failed = plain.with([](int&) -> Result<int> { return Error{"no"}; });
  EXPECT_EQ(failed.error().message, "no");
  EXPECT_FALSE(plain.poisoned());
}

TEST(StoreUpdateProgress, ThousandthsClampedAndTruncated) {
  // The fraction is held within 0 to 1, multiplied by 1000 and cut, not rounded: 0.4567 gives 456
  // and 0.9999 gives 999, so 1000 appears only for a full download. Not-a-number counts as 0.
  const struct {
    double progress;
    std::uint32_t received;
  } cases[] = {{0.4567, 456}, {0.0, 0},          {1.0, 1000},      {-0.2, 0},     {1.7, 1000},
               {0.9999, 999}, {std::nan(""), 0}, {INFINITY, 1000}, {-INFINITY, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(store_update_progress(c.progress).dump(),
              "{\"received\":" + std::to_string(c.received) + ",\"total\":1000}")
        << c.progress;
  }
}

TEST_F(StoreCommands, IdsCountOnlySuccessfulChecksAndEveryEntryStaysUntilDismissed) {
  store.script.updates_found = 0;
  // A check that finds nothing answers null and uses no id, so the next successful one still gets
  // 0.
  expect_answer(check(), json(nullptr));
  store.script.updates_found = 2;
  expect_answer(check(), json(0));
  expect_answer(check(), json(1));
  EXPECT_EQ(pending(), 2u);
  EXPECT_EQ(store.last_context->bound_window, window);
  EXPECT_EQ(store.log.off_main_thread, 0) << "Store objects are made and read on the main thread";
  expect_answer(dismiss_store_update(updates, 0), json(nullptr));
  // Dismissing again, or with an id that was never given out, is a success that changes nothing.
  expect_answer(dismiss_store_update(updates, 0), json(nullptr));
  expect_answer(dismiss_store_update(updates, 42), json(nullptr));
  EXPECT_EQ(pending(), 1u);
  store.script.updates_found = 0;
  expect_answer(check(), json(nullptr));
  store.script.updates_found = 1;
  expect_answer(check(), json(2), "ids are never reused");
}

TEST_F(StoreCommands, AFailedCheckAnswersItsTextAndTakesNoId) {
  // The cast is needed because the code exceeds the positive range of int32. The expected text
  // drops the trailing line break and adds the code as eight hex digits.
  const FakeFailure denied{static_cast<std::int32_t>(0x80070005), "Access is denied.\r\n"};
  const std::string denied_text = "Access is denied. (0x80070005)";
  struct Case {
    const char* name;
    std::function<void(fakes::FakeStoreScript&)> script;
    Result<bool> store_install;
    std::string text;
    // Whether the case gets as far as the Store; the first two must be settled by the install kind
    // alone.
    bool touches_store;
  };
  const Case cases[] = {
      {"not the Store package", [](auto&) {}, false,
       "This installation does not use Microsoft Store updates.", false},
      {"install-kind check failed", [](auto&) {},
       Error{"Could not determine how Ovla is installed (Windows error 122)"},
       "Could not determine how Ovla is installed (Windows error 122)", false},
      {"no default context", [&](auto& s) { s.get_default_fails = denied; }, true, denied_text,
       true},
      {"window binding", [&](auto& s) { s.initialize_fails = denied; }, true, denied_text, true},
      {"check start",
       [&](auto& s) {
         // The same bits as 0x8000FFFF. With no message to show, the answer is the bare code
         // without parentheses.
         s.check_start_fails = FakeFailure{-2147418113, ""};
       },
       true, "0x8000FFFF", true},
      {"completion registration", [&](auto& s) { s.completed_registration_fails = denied; }, true,
       denied_text, true},
      {"results", [&](auto& s) { s.check_results_fails = denied; }, true, denied_text, true},
  };
  for (const auto& c : cases) {
    // Clears the previous case's failure and calls, so the log below speaks for this case alone.
    store.script = {};
    store.log.calls.clear();
    c.script(store.script);
    store_install = c.store_install;
    expect_answer(check(), Error{c.text}, c.name);
    EXPECT_EQ(!store.log.snapshot().empty(), c.touches_store) << c.name;
  }
  EXPECT_EQ(updates.next_update_id.load(), 0u);
  EXPECT_EQ(pending(), 0u);
}

TEST_F(StoreCommands, AStoreThatNeverAnswersIsCancelledAfterFifteenSecondsNotSooner) {
  store.script.check_completes = false;
  const auto answer = start_check();
  // Waits until the command is asleep; moving the clock earlier would shift its deadline by the
  // same amount.
  ASSERT_TRUE(pump_until([&] { return clock->sleepers() == 1; }));
  // One millisecond short of the limit: nothing may be answered or cancelled yet, and the next
  // single millisecond brings both.
  clock->advance(14999ms);
  pump_a_while();
  EXPECT_FALSE(answer->ready());
  EXPECT_EQ(store.log.count("check.cancel"), 0);
  clock->advance(1ms);
  expect_answer(wait(answer), Error{"Microsoft Store did not respond to the update check."});
  EXPECT_EQ(store.log.count("check.cancel"), 1);
  EXPECT_EQ(updates.next_update_id.load(), 0u);
}

TEST_F(StoreCommands, MainThreadWorkThatIsDroppedAnswersTheWindowClosed) {
  // Throws the posted work away without running it, so the command has to notice that its answer
  // can no longer come.
  post = [](std::function<void()>) {};
  expect_answer(check(), Error{"The update window closed."});
  post = shell::post_to_main;
  expect_answer(check(), json(0));
  post = [](std::function<void()>) {};
  expect_answer(step(0, false), Error{"The update window closed."});
  // The step that never reached the main thread must not leave its entry marked as busy.
  EXPECT_FALSE(running(0));
}

TEST_F(StoreCommands, DownloadThenInstallWithTheSameIdReportProgressAndKeepTheEntry) {
  store.script.updates_found = 3;
  expect_answer(check(), json(0));
  store.script.progress = {0.0, 0.4567, 1.2};
  expect_answer(step(0, false), json("completed"));
  EXPECT_EQ(store.last_context->last_operation->updates, 3u);
  // The step's answer is not taken as proof that its messages have arrived, so the loop turns
  // until all three are in. The last one, 1.2, is clamped to 1000.
  ASSERT_TRUE(pump_until([&] { return progress.size() == 3; }));
  EXPECT_EQ(progress, (std::vector<std::string>{R"({"received":0,"total":1000})",
                                                R"({"received":456,"total":1000})",
                                                R"({"received":1000,"total":1000})"}));
  store.script.progress = {};
  expect_answer(step(0, true), json("completed"));
  // The install step goes through its own Store request and does not download separately again.
  EXPECT_EQ(store.log.count("download"), 1);
  EXPECT_EQ(store.log.count("download_and_install"), 1);
  EXPECT_EQ(pending(), 1u);
  EXPECT_FALSE(running(0));
}

TEST_F(StoreCommands, TheFinalStateDecidesTheOutcome) {
  // State 3 is completed and 4 is cancelled, which is a normal answer and not an error; the other
  // states tried, a negative one included, become errors that name the number.
  const struct {
    std::int32_t state;
    Result<json> answer;
  } cases[] = {
      {3, json("completed")},
      {4, json("cancelled")},
      {5, Error{"Microsoft Store could not complete the update (state 5)."}},
      {-1, Error{"Microsoft Store could not complete the update (state -1)."}},
  };
  expect_answer(check(), json(0));
  for (const auto& c : cases) {
    store.script.final_state = c.state;
    expect_answer(step(0, true), c.answer, std::to_string(c.state));
    EXPECT_FALSE(running(0));
  }
}

TEST_F(StoreCommands, AFailedStepLeavesTheEntryIdleForTheNextStep) {
  const FakeFailure busy{
      static_cast<std::int32_t>(0x80073D02),
      "The package could not be installed because resources it modifies are currently in use."};
  const std::string busy_text = busy.error().message;
  struct Case {
    const char* name;
    std::function<void(fakes::FakeStoreScript&)> script;
    std::string text;
    // How often the Store operation must be cancelled: once when progress cannot be registered,
    // and not at all for the other failures.
    int cancels;
  };
  const Case cases[] = {
      {"request", [&](auto& s) { s.request_fails = busy; }, busy_text, 0},
      {"progress registration", [&](auto& s) { s.progress_registration_fails = busy; }, busy_text,
       1},
      {"completion registration", [&](auto& s) { s.completed_registration_fails = busy; },
       busy_text, 0},
      {"results", [&](auto& s) { s.results_fail = busy; }, busy_text, 0},
      {"overall state", [&](auto& s) { s.overall_state_fails = busy; }, busy_text, 0},
  };
  expect_answer(check(), json(0));
  for (const auto& c : cases) {
    store.script = {};
    store.log.calls.clear();
    c.script(store.script);
    expect_answer(step(0, false), Error{c.text}, c.name);
    EXPECT_EQ(store.log.count("update.cancel"), c.cancels) << c.name;
    EXPECT_FALSE(running(0)) << c.name;
  }
  store.script = {};
  // The same id works after five failed steps, so a failure neither removes the entry nor blocks
  // it.
  expect_answer(step(0, false), json("completed"));
  // The install kind is checked again at each step, even for an entry that an earlier check
  // created.
  store_install = false;
  expect_answer(step(0, false), Error{"This installation does not use Microsoft Store updates."});
}

TEST_F(StoreCommands, OneOperationPerEntryAndDismissalCancelsIt) {
  store.script.step_completes = false;
  expect_answer(check(), json(0));
  expect_answer(check(), json(1));
  const auto first = start_step(0, true);
  // Makes sure the first step holds the entry before the second is started; otherwise either one
  // might win.
  ASSERT_TRUE(pump_until([&] { return running(0); }));
  expect_answer(step(0, false), Error{"An update operation is already running."});
  EXPECT_TRUE(running(0)) << "the first step is untouched";
  EXPECT_FALSE(first->ready());

  // Lets newly started operations finish; the first one stays open until it is dismissed.
  store.script.step_completes = true;
  expect_answer(step(1, false), json("completed"), "another entry runs on its own");

  expect_answer(dismiss_store_update(updates, 0), json(nullptr));
  EXPECT_EQ(store.log.count("update.cancel"), 1);
  // The waiting step ends with "cancelled" as a success, although its entry has already been
  // removed.
  expect_answer(wait(first), json("cancelled"));
  expect_answer(step(0, false), Error{"This update was dismissed. Check for updates again."});
  EXPECT_EQ(pending(), 1u);
}

TEST_F(StoreCommands, ACancelledOperationWithoutResultsAnswersItsError) {
  store.script.step_completes = false;
  // When even the results of the cancelled operation cannot be read, the step answers that error
  // instead of "cancelled".
  store.script.cancelled_results_fail =
      FakeFailure{static_cast<std::int32_t>(0x800704C7), "The operation was canceled by the user."};
  expect_answer(check(), json(0));
  const auto running_step = start_step(0, false);
  ASSERT_TRUE(pump_until([&] { return running(0); }));
  expect_answer(dismiss_store_update(updates, 0), json(nullptr));
  expect_answer(wait(running_step), Error{"The operation was canceled by the user. (0x800704C7)"});
}

TEST_F(StoreCommands, AFailedCancelIsReportedAndTheEntryIsGoneAllTheSame) {
  store.script.step_completes = false;
  expect_answer(check(), json(0));
  store.script.cancel_fails = FakeFailure{5, "Access is denied."};
  const auto running_step = start_step(0, false);
  ASSERT_TRUE(pump_until([&] { return running(0); }));
  // The dismissal passes on the Store's error, but the entry is removed regardless, so a retry
  // would find nothing to cancel.
  expect_answer(dismiss_store_update(updates, 0), Error{"Access is denied. (0x00000005)"});
  EXPECT_EQ(pending(), 0u);
  // The failed cancel did not end the operation, so the test ends it by hand; the step would
  // otherwise go on waiting.
  store.last_context->last_operation->finish(platform::StoreAsyncStatus::canceled);
  expect_answer(wait(running_step), json("cancelled"));
}

TEST_F(StoreCommands, ATaskFailingInsideTheLockPoisonsItForEveryCommand) {
  expect_answer(check(), json(0));
  // The throw comes while the pending entries are locked. The step that hit it answers the
  // exception's own text, and later commands find the lock poisoned.
  store.script.request_throws = true;
  expect_answer(step(0, false), Error{"the Store request threw"});
  const std::string poisoned = "poisoned lock: another task failed inside";
  expect_answer(step(0, false), Error{poisoned});
  expect_answer(dismiss_store_update(updates, 0), Error{poisoned});
  expect_answer(check(), Error{poisoned});
  // The first check used id 0 and the refused one used up id 1, so the counter stands at 2
  // although nothing was stored for it.
  EXPECT_EQ(updates.next_update_id.load(), 2u) << "the id was taken before the lock";
}

TEST_F(StoreCommands, ThisLinuxInstallAnswersAsOneOutsideTheStore) {
  auto system = system_store_environment(&updates);
  expect_answer(wait(start([system] { return check_store_updates(system, window); })),
                Error{"This installation does not use Microsoft Store updates."});
  // Even asked directly, the Linux Store has nothing for a process without a package.
  auto context = platform::system_store().get_default();
  ASSERT_TRUE(context.ok());
  auto started = context.value()->get_app_and_optional_store_package_updates();
  ASSERT_TRUE(started.ok());
  // An empty list rather than an error, while asking for a download fails for want of a package
  // identity.
  EXPECT_EQ(started.value()->get_results().value()->size().value(), 0u);
  EXPECT_EQ(context.value()->request_download_store_package_updates({}).error().message,
            "The process has no package identity. (0x80073D54)");
}
