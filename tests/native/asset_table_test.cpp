/*
 * Checks how a request path finds an embedded asset, whether the embedded bytes equal the built
 * files, and how a content type is chosen. The lookup rules are tried on a SmallTable, which has
 * keys but no data, while the embedded table is compared with the files under OVLA_DIST_DIR.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/asset_hash.hpp"
#include "shell/asset_table.hpp"

namespace fs = std::filesystem;
using namespace ovla::shell;

namespace {

std::vector<std::uint8_t> file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small table built the way the generator builds one; data stays empty, keys matter.
struct SmallTable {
  std::vector<Asset> entries;
  std::vector<std::int16_t> slots;
  AssetTable table;

  // Tries seeds 0, 1, 2 and so on until each key has a slot of its own. The search ends only if
  // such a seed exists, so the keys must be distinct and at most 16.
  explicit SmallTable(std::vector<std::string_view> keys) {
    for (auto k : keys) entries.push_back({k, {}, 0});
    for (std::uint64_t seed = 0;; ++seed) {
      slots.assign(16, -1);
      bool clash = false;
      for (std::size_t i = 0; i < entries.size() && !clash; ++i) {
        auto& slot = slots[asset_hash(seed, entries[i].key) & 15];
        // The slot is tested before it is overwritten, with -1 meaning free. An index stored on a
        // clash does not matter, as the next seed starts with cleared slots.
        clash = slot >= 0;
        slot = static_cast<std::int16_t>(i);
      }
      if (!clash) {
        table = AssetTable{seed, slots, entries};
        return;
      }
    }
  }
};

}  // namespace

TEST(AssetResolution, FollowsTheFiveSteps) {
  SmallTable t({"/index.html", "/about.html", "/docs/index.html", "/assets/app.js"});
  // After the exact path come the fallbacks: /about gains .html, /docs gains /index.html, and what
  // matches nothing gets the page. /ASSETS/app.js is among those, since case counts.
  const struct {
    std::string_view request, served;
  } cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/assets/app.js", "/assets/app.js"},
      {"/about", "/about.html"},
      {"/docs", "/docs/index.html"},
      {"/docs/", "/docs/index.html"},
      {"/missing/file.png", "/index.html"},
      {"/ASSETS/app.js", "/index.html"},
  };
  for (const auto& c : cases) {
    const Asset* hit = resolve_asset(t.table, c.request);
    ASSERT_NE(hit, nullptr) << c.request;
    EXPECT_EQ(hit->key, c.served) << c.request;
  }
}

TEST(AssetResolution, LookupIsExact) {
  SmallTable t({"/index.html", "/a.js"});
  EXPECT_NE(t.table.find("/a.js"), nullptr);
  // A key that is absent can hash to a slot in use, so find has to compare the whole key.
  EXPECT_EQ(t.table.find("/a.j"), nullptr);
  EXPECT_EQ(t.table.find("/a.jsx"), nullptr);
  EXPECT_EQ(t.table.find(""), nullptr);
}

TEST(EmbeddedAssets, ServedBytesEqualTheBuiltFiles) {
  const fs::path dist = OVLA_DIST_DIR;
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const std::string key = "/" + fs::relative(entry.path(), dist).generic_string();
    const Asset* asset = embedded_assets().find(key);
    ASSERT_NE(asset, nullptr) << key;
    const auto bytes = decompress_asset(*asset);
    ASSERT_TRUE(bytes.has_value()) << key;
    EXPECT_EQ(*bytes, file_bytes(entry.path())) << key;
  }
  // The loop shows that each built file is embedded; equal counts then show that the table holds
  // nothing more.
  EXPECT_EQ(files, embedded_assets().entries.size());
}

TEST(EmbeddedAssets, TheTwoSvgIconsShareOneBlob) {
  const Asset* favicon = embedded_assets().find("/favicon.svg");
  const Asset* logo = embedded_assets().find("/ovla.svg");
  ASSERT_NE(favicon, nullptr);
  ASSERT_NE(logo, nullptr);
  // Equal addresses, not just equal contents, show that the data is stored once under two keys.
  EXPECT_EQ(favicon->compressed.data(), logo->compressed.data());
  EXPECT_EQ(decompress_asset(*favicon), decompress_asset(*logo));
}

TEST(EmbeddedAssets, TheRootAndUnknownPathsServeThePage) {
  const Asset* page = resolve_asset(embedded_assets(), "/");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->key, "/index.html");
  EXPECT_EQ(resolve_asset(embedded_assets(), "/worlds/anything")->key, "/index.html");
}

TEST(ContentType, ByExtensionThenContent) {
  const std::vector<std::uint8_t> text{'h', 'i', '\n'};
  const std::vector<std::uint8_t> binary{0x00, 0xff, 0x10};
  // A known extension decides, whatever its case. /LICENSE and /blob have none, so their bytes
  // decide between plain text and an octet stream.
  const struct {
    std::string_view path;
    const std::vector<std::uint8_t>& bytes;
    std::string_view type;
  } cases[] = {
      {"/index.html", text, "text/html; charset=utf-8"},
      {"/assets/index-x.js", text, "text/javascript; charset=utf-8"},
      {"/assets/index-x.CSS", text, "text/css; charset=utf-8"},
      {"/favicon.svg", text, "image/svg+xml"},
      {"/favicon.ico", binary, "image/vnd.microsoft.icon"},
      {"/assets/Allura-Regular-x.ttf", binary, "font/ttf"},
      {"/licenses/Allura-OFL.txt", text, "text/plain; charset=utf-8"},
      {"/LICENSE", text, "text/plain; charset=utf-8"},
      {"/blob", binary, "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(content_type_of(c.path, c.bytes), c.type) << c.path;
}
