#pragma once

#include <cstdint>
#include <string_view>

#include "common/fnv1a.hpp"

namespace ovla::shell {

/// FNV-1a over the bytes of `text`, started from a seed; the generator searches the
/// seed that makes the asset table's slots collision-free, lookup uses the same one.
constexpr std::uint64_t asset_hash(std::uint64_t seed, std::string_view text) {
  const std::uint64_t hash = fnv1a_64(text, fnv1a_64_offset_basis ^ (seed * 0x9e3779b97f4a7c15ULL));
  return hash ^ (hash >> 29);
}

}  // namespace ovla::shell
