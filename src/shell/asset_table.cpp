/*
 * Finds an embedded asset for a request path, unpacks it and names its content type. resolve_asset
 * tries several spellings of the path through AssetTable::find and falls back to the page, so its
 * result is null just when the page itself is absent. The entry's bytes then go through
 * decompress_asset, and content_type_of needs them for names whose extension it does not know.
 */
#include "shell/asset_table.hpp"

#include <brotli/decode.h>

#include <array>
#include <utility>

#include "shell/asset_hash.hpp"

namespace ovla::shell {

const Asset* AssetTable::find(std::string_view key) const {
  if (slots.empty()) return nullptr;
  // The mask stands in for a modulo, so the slot count must be a power of two: with 8 slots the
  // mask is 7, and a hash ending in 0x2d lands in slot 5.
  const auto slot = asset_hash(seed, key) & (slots.size() - 1);
  const auto index = slots[slot];
  if (index < 0) return nullptr;
  const Asset& entry = entries[static_cast<std::size_t>(index)];
  // A key outside the table can also hash to a used slot, so the full comparison decides.
  return entry.key == key ? &entry : nullptr;
}

const Asset* resolve_asset(const AssetTable& table, std::string_view path) {
  static constexpr std::string_view page = "/index.html";
  if (path.empty() || path == "/") return table.find(page);
  // For "docs/" the keys tried are "/docs/", "/docs/.html" and, once the slash is dropped,
  // "/docs/index.html", then the page.
  std::string key(path);
  if (key.front() != '/') key.insert(key.begin(), '/');
  if (const Asset* hit = table.find(key)) return hit;
  if (const Asset* hit = table.find(key + ".html")) return hit;
  if (key.back() == '/') key.pop_back();
  if (const Asset* hit = table.find(key + "/index.html")) return hit;
  return table.find(page);
}

std::optional<std::vector<std::uint8_t>> decompress_asset(const Asset& asset) {
  std::vector<std::uint8_t> out(asset.size);
  // The decoder reads this as the room available and writes back the length produced; any
  // difference from the recorded size counts as failure.
  std::size_t out_size = out.size();
  const auto status = BrotliDecoderDecompress(asset.compressed.size(), asset.compressed.data(),
                                              &out_size, out.data());
  if (status != BROTLI_DECODER_RESULT_SUCCESS || out_size != asset.size) return std::nullopt;
  return out;
}

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 20> content_types{{
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".json", "application/json"},
    {".map", "application/json"},
    {".txt", "text/plain; charset=utf-8"},
    {".svg", "image/svg+xml"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".webp", "image/webp"},
    {".gif", "image/gif"},
    {".ico", "image/vnd.microsoft.icon"},
    {".ttf", "font/ttf"},
    {".otf", "font/otf"},
    {".woff", "font/woff"},
    {".woff2", "font/woff2"},
    {".wasm", "application/wasm"},
    {".webm", "video/webm"},
}};

// Judges the first 512 bytes at most: control bytes other than tab, newline and carriage return
// mean binary. Empty content counts as text.
bool looks_like_text(std::span<const std::uint8_t> bytes) {
  for (auto b : bytes.first(std::min<std::size_t>(bytes.size(), 512))) {
    if (b == 0 || (b < 0x20 && b != '\n' && b != '\r' && b != '\t')) return false;
  }
  return true;
}

}  // namespace

std::string content_type_of(std::string_view path, std::span<const std::uint8_t> bytes) {
  const auto slash = path.rfind('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The last dot of the last component counts, so "/a.b/app.min.JS" gives ".JS". OR with 0x20
  // lowers ASCII letters and leaves dots and digits as they are, so the table's extensions must be
  // lowercase.
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos) {
    const auto extension = name.substr(dot);
    for (const auto& [ext, type] : content_types) {
      if (ext.size() == extension.size() &&
          std::equal(ext.begin(), ext.end(), extension.begin(),
                     [](char a, char b) { return a == (b | 0x20); })) {
        return std::string(type);
      }
    }
  }
  return looks_like_text(bytes) ? "text/plain; charset=utf-8" : "application/octet-stream";
}

}  // namespace ovla::shell
