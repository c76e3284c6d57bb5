#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "shell/acl/access_table.hpp"
#include "shell/asset_table.hpp"

namespace ovla::shell {

/// One window the configuration describes.
struct WindowConfig {
  std::string label;
  std::string url;
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool create = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool focus = true;
  bool visible = true;
  bool decorations = true;
  bool shadow = true;
  bool drag_drop_enabled = true;
  bool center = false;
  bool fullscreen = false;
  bool maximized = false;
  bool transparent = false;
  bool always_on_top = false;
};

/// A bundle icon: its configured path and bytes.
struct BundleIcon {
  std::string path;
  std::span<const std::uint8_t> bytes;
};

/// Pixels of the default window icon, 32-bit RGBA, row after row.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

/// What the app plugin reports.
struct PackageInfo {
  std::string name;
  std::string version;
  std::string authors;
  std::string description;
};

/// The compiled-in configuration the shell runs with; built once, owned by the shell.
struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;
  std::string store_package_family_name;
  std::string dev_url;
  std::vector<WindowConfig> windows;
  std::vector<BundleIcon> bundle_icons;
  RgbaImage default_window_icon;
  nlohmann::json plugin_settings = nlohmann::json::object();
  PackageInfo package;
  const AssetTable* assets = nullptr;
  AccessTable access;
};

/// Builds the context; generated from config/ at build time. Fails only on the window icon.
Result<AppContext> build_app_context();

/// Decodes the bundled PNG that stands in for the executable's icon resource.
Result<RgbaImage> load_window_icon(std::span<const std::uint8_t> png);

}  // namespace ovla::shell
