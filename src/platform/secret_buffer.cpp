/*
 * Zeroes memory through libsodium, for raw buffers and strings.
 */
#include "platform/secret_buffer.hpp"

#include <sodium.h>

namespace ovla::platform {

void secure_zero(void* data, std::size_t size) {
  if (data && size) sodium_memzero(data, size);
}

void wipe(std::string& text) {
  // Growing to capacity first brings leftovers of earlier, longer contents into the zeroed range.
  text.resize(text.capacity());
  secure_zero(text.data(), text.size());
  text.clear();
}

}  // namespace ovla::platform
