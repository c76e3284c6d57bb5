#pragma once

#include <cstdint>
#include <string_view>

namespace ovla::shell {

/// FNV-1a over the bytes of `text`, started from a seed; the generator searches the
/// seed that makes the asset table's slots collision-free, lookup uses the same one.
constexpr std::uint64_t asset_hash(std::uint64_t seed, std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL ^ (seed * 0x9e3779b97f4a7c15ULL);
  for (char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash ^ (hash >> 29);
}

}  // namespace ovla::shell
