#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace ovla::shell {

/// The shell's managed values: one per type, shared by every command for the process's life.
class ManagedState {
 public:
  /// Adds `value`; refused (false) when a value of the same type is already managed.
  template <class T>
  bool manage(T value) {
    return values_.try_emplace(typeid(T), std::make_shared<T>(std::move(value))).second;
  }

  /// The managed value of type T, or null.
  template <class T>
  T* get() const {
    const auto it = values_.find(typeid(T));
    return it == values_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  std::size_t size() const { return values_.size(); }

 private:
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};

}  // namespace ovla::shell
