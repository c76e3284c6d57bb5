#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/result.hpp"

namespace ovla::platform {

/// The window the Store binds its dialogs to (a window handle on Windows, a GtkWindow here).
using NativeWindow = void*;

/// Values of a finished update's overall state that matter; every other value is a failure.
inline constexpr std::int32_t store_update_state_completed = 3;
inline constexpr std::int32_t store_update_state_canceled = 4;

/// How an asynchronous Store operation stands.
enum class StoreAsyncStatus { started, completed, canceled, error };

/// One update the Store offers for the product's package.
class StorePackageUpdate {
 public:
  virtual ~StorePackageUpdate() = default;
};
using StorePackageUpdateRef = std::shared_ptr<StorePackageUpdate>;

/// The read-only list an update check yields. Errors are Windows error texts, as everywhere below.
class StorePackageUpdateList {
 public:
  virtual ~StorePackageUpdateList() = default;
  virtual Result<std::uint32_t> size() const = 0;
  virtual Result<StorePackageUpdateRef> get_at(std::uint32_t index) const = 0;
};

/// The result of a finished download or download-and-install.
class StorePackageUpdateResult {
 public:
  virtual ~StorePackageUpdateResult() = default;
  virtual Result<std::int32_t> overall_state() const = 0;
};

/// The status a running update reports to its progress handler.
struct StorePackageUpdateStatus {
  double total_download_progress = 0;  ///< nominally 0 to 1
};

/// An asynchronous Store operation yielding a T.
template <class T>
class StoreOperation {
 public:
  virtual ~StoreOperation() = default;
  /// Sets the handler that runs once, on any thread, when the operation ends; at once when it
  /// already has. The handler must only signal.
  virtual Status set_completed(std::function<void()> handler) = 0;
  virtual StoreAsyncStatus status() const = 0;
  /// The operation's results once it has ended.
  virtual Result<T> get_results() = 0;
  /// Asks the Store to stop the operation.
  virtual Status cancel() = 0;
};

using StoreUpdateCheck = StoreOperation<std::shared_ptr<StorePackageUpdateList>>;

/// A download or download-and-install of updates.
class StoreUpdateOperation : public StoreOperation<std::shared_ptr<StorePackageUpdateResult>> {
 public:
  /// Sets the handler that runs, on any thread, for every progress report; it must only signal.
  virtual Status set_progress(std::function<void(const StorePackageUpdateStatus&)> handler) = 0;
};

/// The Store of the current user, for the product's package. Main thread only.
class StoreContext {
 public:
  virtual ~StoreContext() = default;
  /// Binds the Store's own dialogs to `window`.
  virtual Status initialize_with_window(NativeWindow window) = 0;
  /// Starts the check for updates of the product's package.
  virtual Result<std::shared_ptr<StoreUpdateCheck>>
  get_app_and_optional_store_package_updates() = 0;
  /// Starts downloading `updates`.
  virtual Result<std::shared_ptr<StoreUpdateOperation>> request_download_store_package_updates(
      const std::vector<StorePackageUpdateRef>& updates) = 0;
  /// Starts downloading what is missing of `updates` and installing them.
  virtual Result<std::shared_ptr<StoreUpdateOperation>>
  request_download_and_install_store_package_updates(
      const std::vector<StorePackageUpdateRef>& updates) = 0;
};

/// Where Store contexts come from.
class StoreService {
 public:
  virtual ~StoreService() = default;
  /// The default context of the current user. Main thread only.
  virtual Result<std::shared_ptr<StoreContext>> get_default() = 0;
};

/// The Store of this OS; on Linux there is none, and it answers as for an install that is not
/// the Store package.
StoreService& system_store();

}  // namespace ovla::platform
