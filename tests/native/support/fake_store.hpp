/*
 * Plays a Store in memory, so that update code can be run against chosen outcomes without a real
 * one. FakeStore hands out a FakeContext, which starts a FakeCheck or a FakeUpdateOperation as its
 * FakeStoreScript says. There is no thread or timer here: everything happens inside the caller's
 * own calls, and registering the completion handler is the point where an update step plays out. A
 * context reads the store's script live, while an operation keeps the copy taken when it started.
 * Store, contexts and operations write to one shared FakeStoreLog, so the FakeStore has to outlive
 * them.
 */
#pragma once

// A scripted Store for tests: what a check finds, how an update runs (progress reports, then
// a final state; or never ending until cancelled), and which calls fail with which code.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/store_context.hpp"
#include "platform/windows_error.hpp"
#include "shell/main_loop.hpp"

namespace ovla::fakes {

struct FakeFailure {
  std::int32_t code;
  std::string message;
  // Both code and message go through the product's own formatter, so a test sees the wording a
  // real failure with this code would get.
  Error error() const { return Error{platform::windows_error_text(code, message)}; }
};

// Left at its defaults, the script describes a smooth run: the check completes at once with one
// update, and the update step completes with the completed state. An optional failure that is set
// makes just that call return an error.
struct FakeStoreScript {
  std::optional<FakeFailure> get_default_fails, initialize_fails, check_start_fails,
      check_results_fails;
  bool check_completes = true;
  std::uint32_t updates_found = 1;
  std::optional<FakeFailure> request_fails, progress_registration_fails,
      completed_registration_fails;
  std::optional<FakeFailure> results_fail, cancelled_results_fail, overall_state_fails,
      cancel_fails;
  bool request_throws = false;
  std::vector<double> progress;  ///< reported once the step waits, before it ends
  bool step_completes = true;    ///< false: runs until cancelled
  std::int32_t final_state = platform::store_update_state_completed;
};

/// What the fake saw: every call by name, and how many Store calls came off the main thread.
struct FakeStoreLog {
  std::mutex mutex;
  std::vector<std::string> calls;
  int off_main_thread = 0;

  // The call is recorded before the fake decides whether to fail, so failed calls show up in the
  // log too. Only calls passed with main_thread_only count towards off_main_thread.
  void add(const std::string& call, bool main_thread_only) {
    std::lock_guard lock(mutex);
    calls.push_back(call);
    if (main_thread_only && !shell::on_main_thread()) ++off_main_thread;
  }
  std::vector<std::string> snapshot() {
    std::lock_guard lock(mutex);
    return calls;
  }
  int count(const std::string& call) {
    std::lock_guard lock(mutex);
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
  }
};

struct FakeUpdate : platform::StorePackageUpdate {
  explicit FakeUpdate(std::uint32_t n) : index(n) {}
  std::uint32_t index;
};

class FakeList : public platform::StorePackageUpdateList {
 public:
  explicit FakeList(std::uint32_t n) : n_(n) {}
  Result<std::uint32_t> size() const override { return n_; }
  // Each call builds a new FakeUpdate that carries its index, so updates have to be compared by
  // index and not by pointer.
  Result<platform::StorePackageUpdateRef> get_at(std::uint32_t i) const override {
    return platform::StorePackageUpdateRef(std::make_shared<FakeUpdate>(i));
  }

 private:
  std::uint32_t n_;
};

class FakeResult : public platform::StorePackageUpdateResult {
 public:
  FakeResult(std::int32_t state, std::optional<FakeFailure> fails)
      : state_(state), fails_(std::move(fails)) {}
  Result<std::int32_t> overall_state() const override {
    // The scripted failure wins over the state, which lets a test have get_results succeed and
    // only the reading of the state fail.
    if (fails_) return fails_->error();
    return state_;
  }

 private:
  std::int32_t state_;
  std::optional<FakeFailure> fails_;
};

/// The part every fake operation shares: its status, completion handler and cancellation.
template <class Base>
class FakeOperation : public Base {
 public:
  FakeOperation(FakeStoreScript script, FakeStoreLog& log, std::string name)
      : script_(std::move(script)), log_(log), name_(std::move(name)) {}

  // A handler that arrives after the end runs at once, before this call returns. Otherwise it is
  // stored and on_waited gives the derived class its chance to play the step, so the handler may
  // also have run by the time this returns.
  Status set_completed(std::function<void()> handler) override {
    if (script_.completed_registration_fails) return script_.completed_registration_fails->error();
    std::unique_lock lock(mutex_);
    if (status_ != platform::StoreAsyncStatus::started) {
      // The mutex is not recursive, and a handler may well call status() or get_results(), which
      // lock it again, so it must be released before the handler runs.
      lock.unlock();
      handler();
      return success();
    }
    completed_ = std::move(handler);
    lock.unlock();
    on_waited();
    return success();
  }
  platform::StoreAsyncStatus status() const override {
    std::lock_guard lock(mutex_);
    return status_;
  }
  Status cancel() override {
    log_.add(name_ + ".cancel", false);
    // With a scripted failure the status stays started and the completion handler is kept, so the
    // operation can still end later.
    if (script_.cancel_fails) return script_.cancel_fails->error();
    finish(platform::StoreAsyncStatus::canceled);
    return success();
  }
  /// Ends the operation (once) and runs its completion handler.
  void finish(platform::StoreAsyncStatus status) {
    std::function<void()> handler;
    {
      std::lock_guard lock(mutex_);
      // The first end wins. For example, a cancel during a progress report sets canceled, and the
      // finish(completed) that follows returns here, leaving the status alone and not running the
      // handler twice.
      if (status_ != platform::StoreAsyncStatus::started) return;
      status_ = status;
      // Moving the handler out under the lock lets it be called below without the lock, and leaves
      // nothing stored to run again.
      handler = std::move(completed_);
    }
    if (handler) handler();
  }

 protected:
  virtual void on_waited() {}
  FakeStoreScript script_;
  FakeStoreLog& log_;

 private:
  mutable std::mutex mutex_;
  platform::StoreAsyncStatus status_ = platform::StoreAsyncStatus::started;
  std::function<void()> completed_;
  std::string name_;
};

class FakeCheck : public FakeOperation<platform::StoreUpdateCheck> {
 public:
  FakeCheck(FakeStoreScript script, FakeStoreLog& log)
      : FakeOperation(std::move(script), log, "check") {
    // No handler can be registered yet, so this only sets the status; a later set_completed then
    // finds the check ended and calls its handler directly. With check_completes false the check
    // stays started until it is cancelled.
    if (script_.check_completes) finish(platform::StoreAsyncStatus::completed);
  }
  Result<std::shared_ptr<platform::StorePackageUpdateList>> get_results() override {
    log_.add("check.results", true);
    if (script_.check_results_fails) return script_.check_results_fails->error();
    return std::shared_ptr<platform::StorePackageUpdateList>(
        std::make_shared<FakeList>(script_.updates_found));
  }
};

class FakeUpdateOperation : public FakeOperation<platform::StoreUpdateOperation> {
 public:
  FakeUpdateOperation(FakeStoreScript script, FakeStoreLog& log, std::size_t updates)
      : FakeOperation(std::move(script), log, "update"), updates(updates) {}

  Status set_progress(
      std::function<void(const platform::StorePackageUpdateStatus&)> handler) override {
    if (script_.progress_registration_fails) return script_.progress_registration_fails->error();
    progress_ = std::move(handler);
    return success();
  }
  Result<std::shared_ptr<platform::StorePackageUpdateResult>> get_results() override {
    // The outcome depends on how the operation ended. A cancelled one tries cancelled_results_fail
    // first, then results_fail, which applies to both endings, and otherwise reports the canceled
    // state whatever final_state says.
    const bool cancelled = status() == platform::StoreAsyncStatus::canceled;
    if (cancelled && script_.cancelled_results_fail) return script_.cancelled_results_fail->error();
    if (script_.results_fail) return script_.results_fail->error();
    const std::int32_t state =
        cancelled ? platform::store_update_state_canceled : script_.final_state;
    return std::shared_ptr<platform::StorePackageUpdateResult>(
        std::make_shared<FakeResult>(state, script_.overall_state_fails));
  }

  std::size_t updates;  ///< how many updates the request carried

 protected:
  // Runs inside set_completed, on the caller's thread. With progress {0.5, 1.0} the progress
  // handler gets two reports, then the completion handler runs, all before set_completed returns.
  // A script with progress values therefore needs set_progress to be called first.
  void on_waited() override {
    if (!script_.step_completes) return;
    for (const double p : script_.progress) progress_({p});
    finish(platform::StoreAsyncStatus::completed);
  }

 private:
  std::function<void(const platform::StorePackageUpdateStatus&)> progress_;
};

class FakeContext : public platform::StoreContext {
 public:
  FakeContext(const FakeStoreScript& script, FakeStoreLog& log) : script_(script), log_(log) {}

  Status initialize_with_window(platform::NativeWindow window) override {
    log_.add("initialize", true);
    // Stored before the scripted failure is checked, so a test can see which window was passed
    // even when initializing fails.
    bound_window = window;
    if (script_.initialize_fails) return script_.initialize_fails->error();
    return success();
  }
  Result<std::shared_ptr<platform::StoreUpdateCheck>> get_app_and_optional_store_package_updates()
      override {
    log_.add("check.start", true);
    if (script_.check_start_fails) return script_.check_start_fails->error();
    // FakeCheck takes the script by value, so later edits to the store's script reach the next
    // request but not this check.
    last_check = std::make_shared<FakeCheck>(script_, log_);
    return std::shared_ptr<platform::StoreUpdateCheck>(last_check);
  }
  Result<std::shared_ptr<platform::StoreUpdateOperation>> request_download_store_package_updates(
      const std::vector<platform::StorePackageUpdateRef>& updates) override {
    return request("download", updates);
  }
  Result<std::shared_ptr<platform::StoreUpdateOperation>>
  request_download_and_install_store_package_updates(
      const std::vector<platform::StorePackageUpdateRef>& updates) override {
    return request("download_and_install", updates);
  }

  platform::NativeWindow bound_window = nullptr;
  std::shared_ptr<FakeCheck> last_check;
  std::shared_ptr<FakeUpdateOperation> last_operation;

 private:
  // Both kinds of request share this path and differ only in the name logged. The call is logged
  // first, then a throw takes precedence over a returned error, and last_operation changes only
  // when an operation is really started.
  Result<std::shared_ptr<platform::StoreUpdateOperation>> request(
      const std::string& name, const std::vector<platform::StorePackageUpdateRef>& updates) {
    log_.add(name, true);
    if (script_.request_throws) throw std::runtime_error("the Store request threw");
    if (script_.request_fails) return script_.request_fails->error();
    last_operation = std::make_shared<FakeUpdateOperation>(script_, log_, updates.size());
    return std::shared_ptr<platform::StoreUpdateOperation>(last_operation);
  }

  const FakeStoreScript& script_;
  FakeStoreLog& log_;
};

/// The fake Store: contexts follow `script` as it stands when they are called.
class FakeStore : public platform::StoreService {
 public:
  Result<std::shared_ptr<platform::StoreContext>> get_default() override {
    log.add("get_default", true);
    if (script.get_default_fails) return script.get_default_fails->error();
    // Every call makes a new context, and last_context keeps the newest, so a test can inspect its
    // bound window, check and operation.
    last_context = std::make_shared<FakeContext>(script, log);
    return std::shared_ptr<platform::StoreContext>(last_context);
  }

  FakeStoreScript script;
  FakeStoreLog log;
  std::shared_ptr<FakeContext> last_context;
};

}  // namespace ovla::fakes
