#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace ovla::shell {

/// Something a command hands the page by id (`rid`) until the page closes it.
class Resource {
 public:
  virtual ~Resource() = default;
};

/// The page's open resources; safe from any thread.
class ResourceTable {
 public:
  std::uint32_t add(std::shared_ptr<Resource> resource) {
    std::lock_guard lock(mutex_);
    const std::uint32_t rid = ++last_;
    resources_[rid] = std::move(resource);
    return rid;
  }
  /// The resource of that id and type, or null.
  template <class T>
  std::shared_ptr<T> get(std::uint32_t rid) const {
    std::lock_guard lock(mutex_);
    const auto it = resources_.find(rid);
    return it == resources_.end() ? nullptr : std::dynamic_pointer_cast<T>(it->second);
  }
  /// False when no resource has that id.
  bool close(std::uint32_t rid) {
    std::lock_guard lock(mutex_);
    return resources_.erase(rid) > 0;
  }

 private:
  mutable std::mutex mutex_;
  std::uint32_t last_ = 0;
  std::map<std::uint32_t, std::shared_ptr<Resource>> resources_;
};

}  // namespace ovla::shell
