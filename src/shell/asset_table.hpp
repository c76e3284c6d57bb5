#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovla::shell {

/// One embedded file: its URL path and its bytes as one complete Brotli stream.
struct Asset {
  std::string_view key;
  std::span<const std::uint8_t> compressed;
  std::size_t size = 0;  ///< decompressed length
};

/// The embedded web assets, looked up through a perfect hash built at compile time.
struct AssetTable {
  std::uint64_t seed = 0;
  std::span<const std::int16_t> slots;  ///< hash slot -> entry index, or -1
  std::span<const Asset> entries;

  /// The entry with exactly this key, or null; one hash and one comparison.
  const Asset* find(std::string_view key) const;
};

/// The table generated from the built page.
const AssetTable& embedded_assets();

/// The served path of a request path: "" and "/" mean the page, then the path itself,
/// with ".html", with "/index.html", and else the page again.
const Asset* resolve_asset(const AssetTable& table, std::string_view path);

/// The bytes of an entry, decompressed whole.
std::optional<std::vector<std::uint8_t>> decompress_asset(const Asset& asset);

/// The content type of a served file, from its extension and, without one, its content.
std::string content_type_of(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace ovla::shell
