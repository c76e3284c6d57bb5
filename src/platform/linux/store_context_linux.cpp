// Linux has no Store. The context answers as the Store answers a process without the product's
// package identity: a check finds no updates, and an update cannot be started.
#include "platform/store_context.hpp"
#include "platform/windows_error.hpp"

namespace ovla::platform {

namespace {

// The value exceeds the int32_t maximum, so the cast makes it negative; windows_error_text casts
// it back to unsigned and prints 0x80073D54. The low half, 0x3D54, is 15700, the same number as
// app_model_error_no_package.
constexpr std::int32_t no_package_identity = static_cast<std::int32_t>(0x80073D54);

class EmptyList : public StorePackageUpdateList {
 public:
  Result<std::uint32_t> size() const override { return 0u; }
  // With a size of 0 every index is out of range, so the argument is ignored and even index 0
  // fails.
  Result<StorePackageUpdateRef> get_at(std::uint32_t) const override {
    return Error{
        windows_error_text(static_cast<std::int32_t>(0x8000000B),
                           "The operation attempted to access data outside the valid range.")};
  }
};

// A check that is over from construction: the status is completed before a handler is set, and
// cancelling changes nothing.
class FinishedCheck : public StoreUpdateCheck {
 public:
  // Runs the handler inside this call, before it returns, so a caller must have ready whatever the
  // handler touches. An empty function would throw here.
  Status set_completed(std::function<void()> handler) override {
    handler();
    return success();
  }
  StoreAsyncStatus status() const override { return StoreAsyncStatus::completed; }
  Result<std::shared_ptr<StorePackageUpdateList>> get_results() override {
    return std::shared_ptr<StorePackageUpdateList>(std::make_shared<EmptyList>());
  }
  Status cancel() override { return success(); }
};

class NoStoreContext : public StoreContext {
 public:
  Status initialize_with_window(NativeWindow) override { return success(); }
  Result<std::shared_ptr<StoreUpdateCheck>> get_app_and_optional_store_package_updates() override {
    return std::shared_ptr<StoreUpdateCheck>(std::make_shared<FinishedCheck>());
  }
  // Fails at once instead of returning an operation that fails later, so there is no handler to
  // set or result to fetch.
  Result<std::shared_ptr<StoreUpdateOperation>> request_download_store_package_updates(
      const std::vector<StorePackageUpdateRef>&) override {
    return no_package();
  }
  Result<std::shared_ptr<StoreUpdateOperation>> request_download_and_install_store_package_updates(
      const std::vector<StorePackageUpdateRef>&) override {
    return no_package();
  }

 private:
  static Error no_package() {
    return Error{windows_error_text(no_package_identity, "The process has no package identity.")};
  }
};

class NoStore : public StoreService {
 public:
  // Each call makes a new context; contexts hold no state, so two of them answer alike.
  Result<std::shared_ptr<StoreContext>> get_default() override {
    return std::shared_ptr<StoreContext>(std::make_shared<NoStoreContext>());
  }
};

}  // namespace

StoreService& system_store() {
  static NoStore store;
  return store;
}

}  // namespace ovla::platform
