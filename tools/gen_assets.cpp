// Turns the built page folder into the compiled asset table: every file Brotli-compressed,
// equal files stored once, looked up by a perfect hash. Fails when index.html, a module or a
// style sheet names a file that is not in the folder.
//
// usage: gen_assets DIST_DIR OUTPUT.cpp
#include <brotli/encode.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "shell/asset_hash.hpp"

namespace fs = std::filesystem;

namespace {

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::uint8_t> compress(const std::string& bytes) {
  std::size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  std::vector<std::uint8_t> out(size ? size : 16);
  size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()),
                             &size, out.data())) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

bool has_extension(const std::string& key, std::initializer_list<const char*> exts) {
  return std::any_of(exts.begin(), exts.end(), [&](const char* e) {
    const std::string ext(e);
    return key.size() >= ext.size() && key.compare(key.size() - ext.size(), ext.size(), ext) == 0;
  });
}

// The asset names a page file refers to, as keys of the table.
std::vector<std::string> references_of(const std::string& key, const std::string& text) {
  static const std::string file_types = R"((?:js|mjs|css|ttf|otf|woff2?|png|jpe?g|svg|ico|webp|txt|wasm))";
  static const std::regex html_ref(R"((?:src|href)\s*=\s*["'](/[^"'/][^"']*)["'])");
  static const std::regex code_ref("[\"'`((]((?:\\./|\\.\\./|/assets/|assets/)[A-Za-z0-9_.@\\-/]+\\." +
                                   file_types + ")[\"'`)]");
  const std::string dir = key.substr(0, key.rfind('/') + 1);
  std::vector<std::string> refs;
  const auto& pattern = has_extension(key, {".html"}) ? html_ref : code_ref;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
       ++it) {
    std::string ref = (*it)[1].str();
    if (ref.rfind("assets/", 0) == 0) ref = "/" + ref;
    else if (ref.front() != '/') ref = fs::path(dir + ref).lexically_normal().generic_string();
    refs.push_back(ref);
  }
  return refs;
}

void write_bytes(std::ostream& out, const std::vector<std::uint8_t>& bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    out << static_cast<unsigned>(bytes[i]) << ',';
    if (i % 40 == 39) out << '\n';
  }
}

std::string escaped(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: gen_assets DIST_DIR OUTPUT.cpp\n";
    return 2;
  }
  const fs::path dist = argv[1];
  if (!fs::is_regular_file(dist / "index.html")) {
    std::cerr << "gen_assets: " << dist.string() << "/index.html is missing; build the page first (npm run build)\n";
    return 1;
  }

  std::map<std::string, std::string> files;  // key -> bytes, in key order for stable output
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    files["/" + fs::relative(entry.path(), dist).generic_string()] = read_all(entry.path());
  }

  int missing = 0;
  for (const auto& [key, bytes] : files) {
    if (!has_extension(key, {".html", ".js", ".mjs", ".css"})) continue;
    for (const auto& ref : references_of(key, bytes)) {
      if (!files.count(ref)) {
        std::cerr << "gen_assets: " << key << " names " << ref << ", which the page build did not produce\n";
        ++missing;
      }
    }
  }
  if (missing) return 1;

  // Equal files share one compressed blob.
  std::map<std::string, std::size_t> blob_of_content;
  std::vector<std::vector<std::uint8_t>> blobs;
  std::vector<std::pair<std::string, std::size_t>> entries;  // key, blob
  for (const auto& [key, bytes] : files) {
    auto [it, fresh] = blob_of_content.try_emplace(bytes, blobs.size());
    if (fresh) blobs.push_back(compress(bytes));
    entries.emplace_back(key, it->second);
  }

  std::size_t slots = 8;
  while (slots < entries.size() * 2) slots *= 2;
  std::uint64_t seed = 0;
  std::vector<int> table;
  for (;; ++seed) {
    table.assign(slots, -1);
    bool clash = false;
    for (std::size_t i = 0; i < entries.size() && !clash; ++i) {
      auto& slot = table[ovla::shell::asset_hash(seed, entries[i].first) & (slots - 1)];
      clash = slot >= 0;
      slot = static_cast<int>(i);
    }
    if (!clash) break;
  }

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out << "// Generated by tools/gen_assets from the built page. Do not edit.\n"
      << "#include \"shell/asset_table.hpp\"\n\nnamespace ovla::shell {\nnamespace {\n";
  for (std::size_t b = 0; b < blobs.size(); ++b) {
    out << "constexpr std::uint8_t blob_" << b << "[] = {\n";
    write_bytes(out, blobs[b]);
    out << "};\n";
  }
  out << "constexpr Asset entries[] = {\n";
  for (const auto& [key, blob] : entries) {
    out << "  {\"" << escaped(key) << "\", blob_" << blob << ", " << files[key].size() << "},\n";
  }
  out << "};\nconstexpr std::int16_t slots[] = {";
  for (int s : table) out << s << ',';
  out << "};\n}  // namespace\n\nconst AssetTable& embedded_assets() {\n"
      << "  static const AssetTable table{" << seed << "ULL, slots, entries};\n  return table;\n}\n\n"
      << "}  // namespace ovla::shell\n";
  return out ? 0 : 1;
}
