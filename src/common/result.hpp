#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace ovla {

/// The error of every fallible step that reaches the page: one human-readable text.
struct Error {
  std::string message;
};

/// A value or the error of the step that could not give one; never an exception. `E` is
/// `Error` wherever the failure is already text; a backend answers its own error record (a
/// code) for its caller to put into words.
template <class T, class E = Error>
class [[nodiscard]] Result {
  static_assert(!std::is_same_v<T, E>, "a value and an error of one type cannot be told apart");

 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() { return std::get<0>(state_); }
  const T& value() const { return std::get<0>(state_); }
  const E& error() const { return std::get<1>(state_); }

 private:
  std::variant<T, E> state_;
};

/// Success without a value.
struct Unit {};
using Status = Result<Unit>;
inline Status success() { return Unit{}; }

}  // namespace ovla
