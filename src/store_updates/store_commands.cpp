/*
 * Runs the Store update commands: check for updates, download or install them, and dismiss them. A
 * check starts on the main thread, waits on the worker side for a completion signal or the time
 * limit, then returns to the main thread to read the list. What it finds is kept in the shared map
 * under a fresh id, together with the window-bound context. A step looks that id up, marks the
 * entry busy by storing its operation, waits for the end and makes the entry idle again.
 * Dismissing removes the entry and cancels the operation it held. The map is touched only through
 * its guarding lock.
 */
#include "store_updates/store_commands.hpp"

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/experimental/concurrent_channel.hpp>

#include <algorithm>
#include <cmath>

#include "shell/main_loop.hpp"
#include "shell/window.hpp"
#include "store_updates/is_store_install.hpp"

namespace ovla::store_updates {

using nlohmann::json;
using platform::StoreUpdateOperation;

namespace {

constexpr char not_store_text[] = "This installation does not use Microsoft Store updates.";
constexpr char check_timed_out[] = "Microsoft Store did not respond to the update check.";
constexpr char dismissed_text[] = "This update was dismissed. Check for updates again.";
constexpr char already_running[] = "An update operation is already running.";

using Signal = asio::experimental::concurrent_channel<void(asio::error_code, bool)>;

// A signal the Store's completion handler can raise from any thread, once.
std::shared_ptr<Signal> make_signal(const asio::any_io_executor& executor) {
  // Room for one value lets the handler signal before anyone is receiving; the later receive still
  // finds it.
  return std::make_shared<Signal>(executor, 1);
}

// Waits for `signal`; false when `limit` passed first.
asio::awaitable<bool> wait_at_most(StoreClock& clock, Signal& signal,
                                   std::chrono::milliseconds limit) {
  using namespace asio::experimental::awaitable_operators;
  // The operator || finishes with the first side to succeed and cancels the other, so neither a
  // pending receive nor a timer is left behind. Index 0 is the left operand, the signal.
  const auto first = co_await (signal.async_receive(asio::use_awaitable) || clock.sleep_for(limit));
  co_return first.index() == 0;
}

// Keeps two refusals apart: the install lookup failing passes its own error on, while a definite
// "no" answers the fixed text.
Status store_install_required(const StoreEnvironment& env) {
  const auto store = env.is_store_install();
  if (!store) return store.error();
  if (!store.value()) return Error{not_store_text};
  return success();
}

struct StartedCheck {
  std::shared_ptr<platform::StoreContext> context;
  std::shared_ptr<platform::StoreUpdateCheck> check;
};

// Main thread: the window-bound context and the check it starts.
Result<StartedCheck> begin_update_check(platform::StoreService& store,
                                        platform::NativeWindow window) {
  auto context = store.get_default();
  if (!context) return context.error();
  // The window is bound before anything is requested, and the same context is later kept for the
  // steps, which therefore need no binding of their own.
  if (Status bound = context.value()->initialize_with_window(window); !bound) return bound.error();
  auto check = context.value()->get_app_and_optional_store_package_updates();
  if (!check) return check.error();
  return StartedCheck{context.value(), check.value()};
}

// Main thread: the updates the finished check found.
Result<std::vector<platform::StorePackageUpdateRef>> read_update_list(
    platform::StoreUpdateCheck& check) {
  auto list = check.get_results();
  if (!list) return list.error();
  const auto size = list.value()->size();
  if (!size) return size.error();
  std::vector<platform::StorePackageUpdateRef> updates;
  // One unreadable entry fails the whole read, so a partial list is never offered as complete.
  for (std::uint32_t i = 0; i < size.value(); ++i) {
    auto update = list.value()->get_at(i);
    if (!update) return update.error();
    updates.push_back(std::move(update.value()));
  }
  return updates;
}

// Main thread, under the lock: starts the entry's operation with its progress handler.
Result<std::shared_ptr<StoreUpdateOperation>> start_update_operation(StoreUpdates& state,
                                                                     const StoreUpdateStep& step) {
  // Lookup, busy check, start and store happen under one lock. Two steps for the same id therefore
  // cannot both find it idle, and a dismissal comes either before the start or after the operation
  // is stored, where it can cancel it.
  return state.pending_updates.with(
      [&](auto& pending) -> Result<std::shared_ptr<StoreUpdateOperation>> {
        const auto entry = pending.find(step.id);
        if (entry == pending.end()) return Error{dismissed_text};
        PendingStoreUpdate& update = entry->second;
        // A stored operation is the busy mark; run_store_update_step resets it when the step ends.
        if (update.operation) return Error{already_running};
        auto& context = *update.context;
        auto started =
            step.install
                ? context.request_download_and_install_store_package_updates(update.updates)
                : context.request_download_store_package_updates(update.updates);
        if (!started) return started.error();
        auto operation = started.value();
        // The handler gets its own copy of the channel because step is only borrowed from the
        // calling coroutine.
        const Status progress = operation->set_progress(
            [channel = step.on_progress](const platform::StorePackageUpdateStatus& status) {
              channel.send(store_update_progress(status.total_download_progress));
            });
        // The operation is already running but not yet in the entry, so a dismissal could not
        // reach it; it is cancelled here before the error is answered.
        if (!progress) {
          (void)operation->cancel();
          return progress.error();
        }
        update.operation = operation;
        return operation;
      });
}

// Worker: waits, without a time limit, for the operation to end.
asio::awaitable<Status> wait_for_end(StoreUpdateOperation& operation) {
  // An operation that has already ended needs no handler. Success here means only that it is over;
  // whether it completed, was cancelled or failed is read from its results afterwards.
  if (operation.status() != platform::StoreAsyncStatus::started) co_return success();
  auto ended = make_signal(co_await asio::this_coro::executor);
  const Status registered =
      operation.set_completed([ended] { ended->try_send(asio::error_code{}, true); });
  if (!registered) co_return registered;
  co_await ended->async_receive(asio::use_awaitable);
  co_return success();
}

// Cancellation is an ordinary answer, not an error; every state other than completed and canceled
// becomes an Error that carries its number.
Result<json> outcome_of(const platform::StorePackageUpdateResult& result) {
  const auto state = result.overall_state();
  if (!state) return state.error();
  if (state.value() == platform::store_update_state_completed) return json("completed");
  if (state.value() == platform::store_update_state_canceled) return json("cancelled");
  return Error{"Microsoft Store could not complete the update (state " +
               std::to_string(state.value()) + ")."};
}

}  // namespace

StoreEnvironment system_store_environment(StoreUpdates* updates) {
  return {updates, &platform::system_store(), is_store_install, shell::post_to_main,
          steady_store_clock()};
}

Result<platform::NativeWindow> calling_native_window(const shell::Invocation& inv) {
  const auto window = inv.caller();
  if (!window) return window.error();
  return static_cast<platform::NativeWindow>(window.value()->gtk_window());
}

json store_update_progress(double total_download_progress) {
  // NaN is replaced first because clamp would let it through and converting it to an integer is
  // undefined. The product is truncated: 0.4567 gives 456, and 1.7 is clamped to 1.0 and gives
  // 1000.
  const double clamped =
      std::isnan(total_download_progress) ? 0.0 : std::clamp(total_download_progress, 0.0, 1.0);
  return {{"received", static_cast<std::uint32_t>(clamped * 1000.0)}, {"total", 1000}};
}

asio::awaitable<Result<json>> check_store_updates(StoreEnvironment env,
                                                  platform::NativeWindow window) {
  if (Status store = store_install_required(env); !store) co_return store.error();

  // Every closure handed to the main thread is named before it is awaited: GCC 12 destroys a
  // closure built inside a co_await expression twice, which released the check one reference
  // too often.
  std::function<Result<StartedCheck>()> begin = [&env, window] {
    return begin_update_check(*env.store, window);
  };
  auto started = co_await call_on_main_thread(env.post, std::move(begin));
  if (!started) co_return started.error();
  auto context = std::move(started.value().context);
  auto check = std::move(started.value().check);

  auto done = make_signal(co_await asio::this_coro::executor);
  const Status registered =
      check->set_completed([done] { done->try_send(asio::error_code{}, true); });
  if (!registered) co_return registered.error();
  // The Store's check goes on after the wait gives up, so it is cancelled; a failure to cancel is
  // ignored because the timeout is the answer either way.
  if (!co_await wait_at_most(*env.clock, *done, update_check_time_limit)) {
    (void)check->cancel();
    co_return Error{check_timed_out};
  }

  std::function<Result<std::vector<platform::StorePackageUpdateRef>>()> read_list = [check] {
    return read_update_list(*check);
  };
  auto updates = co_await call_on_main_thread(env.post, std::move(read_list));
  if (!updates) co_return updates.error();
  // Null means no updates. No id is used up and nothing is stored, so there is nothing to dismiss.
  if (updates.value().empty()) co_return json(nullptr);

  if (!env.updates) co_return Error{"the Store update state is not managed"};
  // fetch_add answers the value before the increment: the first offer gets id 0 and the next gets
  // 1. Zero is thus a valid id, and callers must tell "no updates" by null.
  const StoreUpdateId id = env.updates->next_update_id.fetch_add(1);
  const Status kept = env.updates->pending_updates.with([&](auto& pending) {
    pending.insert_or_assign(
        id, PendingStoreUpdate{std::move(updates.value()), std::move(context), nullptr});
  });
  if (!kept) co_return kept.error();
  co_return json(id);
}

asio::awaitable<Result<json>> check_store_updates(StoreEnvironment env, shell::Invocation inv) {
  const auto window = calling_native_window(inv);
  if (!window) co_return window.error();
  co_return co_await check_store_updates(std::move(env), window.value());
}

asio::awaitable<Result<json>> store_update_step(StoreEnvironment env, shell::Invocation inv) {
  // The window itself is not used further, since steps run on the context kept by the check; the
  // lookup only turns away callers without a suitable window.
  const auto window = calling_native_window(inv);
  if (!window) co_return window.error();
  const auto id = shell::u32_arg(inv, "id");
  if (!id) co_return id.error();
  const auto install = shell::bool_arg(inv, "install");
  if (!install) co_return install.error();
  // run_store_update_step dereferences the state without checking it, so a null one has to be
  // answered here.
  if (!env.updates) co_return Error{"the Store update state is not managed"};
  auto channel = shell::channel_arg(inv, "onProgress");
  if (!channel) co_return channel.error();
  co_return co_await run_store_update_step(
      std::move(env), StoreUpdateStep{id.value(), install.value(), channel.value()});
}

asio::awaitable<Result<json>> run_store_update_step(StoreEnvironment env, StoreUpdateStep step) {
  if (Status store = store_install_required(env); !store) co_return store.error();

  std::function<Result<std::shared_ptr<StoreUpdateOperation>>()> start = [&env, &step] {
    return start_update_operation(*env.updates, step);
  };
  auto started = co_await call_on_main_thread(env.post, std::move(start));
  if (!started) co_return started.error();
  // This shared reference keeps the operation alive through the wait even if a dismissal drops the
  // entry meanwhile.
  const auto operation = started.value();

  const Status ended = co_await wait_for_end(*operation);
  // Errors from waiting or from the results are held back until the entry has been cleared.
  // Returning at once would leave it marked busy, and later steps for this id would be refused as
  // already running.
  auto result = ended ? operation->get_results()
                      : Result<std::shared_ptr<platform::StorePackageUpdateResult>>(ended.error());

  // The entry stays, idle again, so that the same id serves the next step.
  const Status cleared = env.updates->pending_updates.with([&](auto& pending) {
    // The entry can be gone by now if the update was dismissed during the wait.
    const auto entry = pending.find(step.id);
    if (entry != pending.end()) entry->second.operation.reset();
  });
  if (!cleared) co_return cleared.error();
  if (!result) co_return result.error();
  co_return outcome_of(*result.value());
}

Result<json> dismiss_store_update(StoreUpdates& updates, StoreUpdateId id) {
  // Extracting the node under the lock makes removal happen once: a second dismissal of the same
  // id finds an empty node and answers null. The removed entry is moved out, so the Store objects
  // are released and cancelled after the lock is free.
  auto removed = updates.pending_updates.with([id](auto& pending) {
    auto node = pending.extract(id);
    return node.empty() ? std::optional<PendingStoreUpdate>{}
                        : std::optional<PendingStoreUpdate>(std::move(node.mapped()));
  });
  if (!removed) return removed.error();
  if (!removed.value()) return json(nullptr);
  // The operation is taken out first because the reset destroys the rest of the entry, its updates
  // and context, before the cancel.
  const auto operation = std::move(removed.value()->operation);
  removed.value().reset();
  if (operation) {
    if (Status cancelled = operation->cancel(); !cancelled) return cancelled.error();
  }
  return json(nullptr);
}

}  // namespace ovla::store_updates
