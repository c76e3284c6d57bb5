#pragma once

#include <cstdint>
#include <string_view>

namespace ovla {

/// Where an FNV-1a 64-bit hash starts.
inline constexpr std::uint64_t fnv1a_64_offset_basis = 0xcbf29ce484222325ULL;

/// FNV-1a 64-bit over the bytes of `bytes`, started from `basis`.
constexpr std::uint64_t fnv1a_64(std::string_view bytes,
                                 std::uint64_t basis = fnv1a_64_offset_basis) {
  std::uint64_t hash = basis;
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace ovla
