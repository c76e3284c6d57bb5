#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ovla::platform {

/// Overwrites `size` bytes at `data` with zeros in a way the compiler cannot drop.
void secure_zero(void* data, std::size_t size);

/// Zeroes every byte `text` holds, its spare capacity included, and empties it.
void wipe(std::string& text);

/// A fixed-size buffer for secret material, zeroed before its memory is released. Never grows
/// (growing would leave copies behind) and is never copied implicitly.
template <class T>
class SecretBuffer {
 public:
  SecretBuffer() = default;
  /// `count` zero elements.
  explicit SecretBuffer(std::size_t count)
      : data_(count ? new T[count]() : nullptr), count_(count) {}
  SecretBuffer(const T* data, std::size_t count) : SecretBuffer(count) {
    for (std::size_t i = 0; i < count; ++i) data_[i] = data[i];
  }
  ~SecretBuffer() { clear(); }
  SecretBuffer(SecretBuffer&& other) noexcept
      : data_(std::move(other.data_)), count_(other.count_) {
    other.count_ = 0;
  }
  SecretBuffer& operator=(SecretBuffer&& other) noexcept {
    if (this != &other) {
      clear();
      data_ = std::move(other.data_);
      count_ = other.count_;
      other.count_ = 0;
    }
    return *this;
  }
  SecretBuffer(const SecretBuffer&) = delete;
  SecretBuffer& operator=(const SecretBuffer&) = delete;

  /// An explicit copy.
  SecretBuffer copy() const { return SecretBuffer(data_.get(), count_); }

  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

  /// Zeroes and releases the contents.
  void clear() {
    if (data_) secure_zero(data_.get(), count_ * sizeof(T));
    data_.reset();
    count_ = 0;
  }

 private:
  std::unique_ptr<T[]> data_;
  std::size_t count_ = 0;
};

using SecretBytes = SecretBuffer<std::uint8_t>;

}  // namespace ovla::platform
