#pragma once

#include <mutex>
#include <type_traits>
#include <utility>

#include "common/result.hpp"

namespace ovla::store_updates {

/// What every use of a poisoned lock answers.
inline constexpr char poisoned_lock_text[] = "poisoned lock: another task failed inside";

template <class T>
struct is_result : std::false_type {};
template <class T, class E>
struct is_result<Result<T, E>> : std::true_type {};

/// A value behind a mutex that remembers a task failing while it held the lock: an exception
/// escaping the locked work poisons it, and every later use answers `poisoned_lock_text`.
template <class T>
class Guarded {
 public:
  Guarded() = default;
  Guarded(Guarded&& other) {
    std::lock_guard lock(other.mutex_);
    value_ = std::move(other.value_);
    poisoned_ = other.poisoned_;
  }

  /// Runs `work(value)` under the lock. Answers its result (a Result is passed through as it
  /// is, nothing else is wrapped in one), or the poisoned text without running it.
  template <class F>
  auto with(F&& work) {
    using R = std::invoke_result_t<F, T&>;
    using Answer = std::conditional_t<std::is_void_v<R>, Status,
                                      std::conditional_t<is_result<R>::value, R, Result<R>>>;
    std::lock_guard lock(mutex_);
    if (poisoned_) return Answer(Error{poisoned_lock_text});
    try {
      if constexpr (std::is_void_v<R>) {
        work(value_);
        return Answer(Unit{});
      } else {
        return Answer(work(value_));
      }
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

  bool poisoned() const {
    std::lock_guard lock(mutex_);
    return poisoned_;
  }

 private:
  mutable std::mutex mutex_;
  T value_{};
  bool poisoned_ = false;
};

}  // namespace ovla::store_updates
