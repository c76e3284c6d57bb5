/*
 * Answers where the user's standard folders are and does path arithmetic for the page. Apart from
 * `resolve`, which may need the working directory, the arithmetic works on the text alone: it
 * neither follows links nor requires that a path exists.
 */
#include "shell/plugins/path_plugin.hpp"

#include <glib.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

namespace ovla::shell {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Built once, on first use, and shared by later calls.
const std::map<std::string, GUserDirectory>& special_dirs() {
  static const std::map<std::string, GUserDirectory> dirs{
      {"desktop", G_USER_DIRECTORY_DESKTOP},   {"document", G_USER_DIRECTORY_DOCUMENTS},
      {"download", G_USER_DIRECTORY_DOWNLOAD}, {"picture", G_USER_DIRECTORY_PICTURES},
      {"video", G_USER_DIRECTORY_VIDEOS},      {"audio", G_USER_DIRECTORY_MUSIC},
  };
  return dirs;
}

// Tells a missing key from a wrong type in the error text. One element that is not a string fails
// the whole list; an empty list passes.
Result<std::vector<std::string>> paths_arg(const Invocation& inv) {
  const auto it = inv.args().find("paths");
  if (it == inv.args().end())
    return Error{"command " + inv.command() + " missing required key paths"};
  if (!it->is_array() ||
      !std::all_of(it->begin(), it->end(), [](const json& p) { return p.is_string(); })) {
    return Error{"invalid args `paths` for command `" + inv.command() +
                 "`: expected a sequence of strings"};
  }
  return it->get<std::vector<std::string>>();
}

// An absolute part discards what came before it: `a`, `/b` gives `/b`. Dots are folded at the end:
// `/a`, `b`, `../c` becomes `/a/b/../c` and then `/a/c`.
std::string joined(const std::vector<std::string>& parts) {
  fs::path out;
  for (const auto& p : parts) out /= p;
  return out.lexically_normal().string();
}

}  // namespace

PathPlugin::PathPlugin() {
  commands_["resolve_directory"] = [](App& app, Invocation& inv) {
    const auto directory = string_arg(inv, "directory");
    if (!directory) return inv.reject(directory.error().message);
    const std::string& d = directory.value();
    if (d == "home") return inv.resolve(std::string(g_get_home_dir()));
    if (d == "appConfig")
      return inv.resolve((fs::path(g_get_user_config_dir()) / app.context().identifier).string());
    if (d == "appData")
      return inv.resolve((fs::path(g_get_user_data_dir()) / app.context().identifier).string());
    if (d == "temp") return inv.resolve(std::string(g_get_tmp_dir()));
    const auto it = special_dirs().find(d);
    // GLib returns null for a special folder that is not configured, so that case gets the same
    // rejection as an unknown name.
    const char* dir = it == special_dirs().end() ? nullptr : g_get_user_special_dir(it->second);
    if (!dir) return inv.reject("unknown path: " + d);
    inv.resolve(std::string(dir));
  };
  commands_["join"] = [](App&, Invocation& inv) {
    const auto parts = paths_arg(inv);
    if (!parts) return inv.reject(parts.error().message);
    inv.resolve(joined(parts.value()));
  };
  commands_["resolve"] = [](App&, Invocation& inv) {
    const auto parts = paths_arg(inv);
    if (!parts) return inv.reject(parts.error().message);
    // Relative results are placed under the process's working directory.
    inv.resolve(fs::absolute(joined(parts.value())).lexically_normal().string());
  };
  // Registers a command that takes one `path` and answers fn's result. The handler copies `fn`,
  // since it outlives this constructor.
  const auto on_path = [this](const char* command, std::function<json(const fs::path&)> fn) {
    commands_[command] = [fn](App&, Invocation& inv) {
      const auto path = string_arg(inv, "path");
      if (!path) return inv.reject(path.error().message);
      inv.resolve(fn(fs::path(path.value())));
    };
  };
  on_path("normalize", [](const fs::path& p) { return p.lexically_normal().string(); });
  // A trailing slash means an empty last name: `a/b/` has basename `` and dirname `a/b`.
  on_path("basename", [](const fs::path& p) { return p.filename().string(); });
  on_path("dirname", [](const fs::path& p) { return p.parent_path().string(); });
  on_path("extname", [](const fs::path& p) {
    const auto ext = p.extension().string();
    // Drops the dot: `a.tar.gz` gives `gz`. A name such as `.profile` has no extension, and
    // substr(1) on the empty string would throw.
    return ext.empty() ? ext : ext.substr(1);
  });
  on_path("is_absolute", [](const fs::path& p) { return p.is_absolute(); });
}

}  // namespace ovla::shell
