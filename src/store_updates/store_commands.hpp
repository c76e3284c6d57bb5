#pragma once

#include <asio/awaitable.hpp>

#include <chrono>
#include <functional>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/store_context.hpp"
#include "shell/channel.hpp"
#include "shell/invocation.hpp"
#include "store_updates/main_thread_call.hpp"
#include "store_updates/store_clock.hpp"
#include "store_updates/store_updates.hpp"

namespace ovla::store_updates {

/// How long a check waits for the Store before cancelling it.
inline constexpr std::chrono::milliseconds update_check_time_limit{15000};

/// What the Store commands depend on; tests substitute every part.
struct StoreEnvironment {
  StoreUpdates* updates = nullptr;  ///< the managed state; null when it is not managed
  platform::StoreService* store = nullptr;
  std::function<Result<bool>()> is_store_install;
  MainThreadPost post;
  std::shared_ptr<StoreClock> clock;
};

/// The environment of the running product: the shell's main thread, this OS's Store, real time.
StoreEnvironment system_store_environment(StoreUpdates* updates);

/// A step's arguments, once read.
struct StoreUpdateStep {
  StoreUpdateId id = 0;
  bool install = false;
  shell::Channel on_progress;
};

/// The calling window, or the shell's error when the caller is not a web-view window.
Result<platform::NativeWindow> calling_native_window(const shell::Invocation& inv);

/// Asks the Store for updates; answers a fresh id when it offers some, else null.
asio::awaitable<Result<nlohmann::json>> check_store_updates(StoreEnvironment env,
                                                            platform::NativeWindow window);
/// Takes the calling window from `inv`, then checks.
asio::awaitable<Result<nlohmann::json>> check_store_updates(StoreEnvironment env,
                                                            shell::Invocation inv);
/// Reads the step's own arguments from `inv`, then runs it.
asio::awaitable<Result<nlohmann::json>> store_update_step(StoreEnvironment env,
                                                          shell::Invocation inv);
/// Downloads (or, with `install`, downloads and installs) the updates of `step.id`; answers
/// "completed" or "cancelled".
asio::awaitable<Result<nlohmann::json>> run_store_update_step(StoreEnvironment env,
                                                              StoreUpdateStep step);
/// Forgets the updates of `id`, cancelling a running step; an unknown id is no error.
Result<nlohmann::json> dismiss_store_update(StoreUpdates& updates, StoreUpdateId id);

/// The progress message of a total download progress (nominally 0 to 1): thousandths out of 1000.
nlohmann::json store_update_progress(double total_download_progress);

}  // namespace ovla::store_updates
