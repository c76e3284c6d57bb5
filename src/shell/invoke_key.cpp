/*
 * Makes the random key of a run as printable text and compares such keys. `make_invoke_key` fills
 * 16 bytes from the kernel and hands them to `z85_encode`, which gives 20 characters.
 */
#include "shell/invoke_key.hpp"

#include <sys/random.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace ovla::shell {

namespace {
// A character's position is its digit's value, so the order must stay as it is.
constexpr char z85_alphabet[] =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";
}

std::string z85_encode(std::span<const std::uint8_t, 16> bytes) {
  std::string out;
  out.reserve(20);
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    // Four bytes form one big-endian number, which five base-85 digits can hold since 85^5 exceeds
    // 2^32. Digits are filled from the last: bytes 0, 0, 0, 85 give "00010".
    std::uint32_t value = (std::uint32_t{bytes[i]} << 24) | (std::uint32_t{bytes[i + 1]} << 16) |
                          (std::uint32_t{bytes[i + 2]} << 8) | bytes[i + 3];
    char group[5];
    for (int k = 4; k >= 0; --k) {
      group[k] = z85_alphabet[value % 85];
      value /= 85;
    }
    out.append(group, 5);
  }
  return out;
}

std::string make_invoke_key() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    // The call may return fewer bytes than asked or be interrupted by a signal, hence the loop.
    // Any other failure ends the process, so no key is made from unfilled bytes.
    const ssize_t got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      std::cerr << "failed to read the system's random source: " << std::strerror(errno) << '\n';
      std::exit(101);
    }
    filled += static_cast<std::size_t>(got);
  }
  return z85_encode(bytes);
}

bool keys_equal(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  // Differences are gathered without leaving the loop early, which keeps the time the same
  // wherever they are.
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace ovla::shell
