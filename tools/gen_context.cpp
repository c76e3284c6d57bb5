// Turns the shell configuration into build_app_context: straight-line code that fills the
// application context with constants, the bundle icons' bytes and the embedded asset table.
//
// The access table is resolved here too: every capability file in the configuration's
// capabilities/ folder, against the shell's stock permission catalogue.
//
// usage: gen_context CONFIG.json CATALOGUE.json OUTPUT.cpp
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "generator_io.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string literal(const std::string& text) { return json(text).dump(); }

struct Grant {
  std::string command;  // "plugin:NAME|CMD"
  std::vector<std::string> windows;
  int scope = 0;  // 0: unscoped
};

struct Resolved {
  std::vector<Grant> grants;
  std::map<int, json> scopes;  // id -> {"allow": [...], "deny": [...]}
  std::map<std::string, json> plugin_scopes;
};

std::string command_of(std::string permission) {
  std::replace(permission.begin(), permission.end(), '-', '_');
  return permission;
}

// The commands one permission identifier grants ("fs:allow-exists", "dialog:default",
// "core:default", "core:window:allow-close"), with the plugin whose default scope it brings.
std::vector<std::string> resolve_permission(const json& catalogue, const std::string& id,
                                            Resolved& out) {
  std::vector<std::string> commands;
  auto grant_from = [&](const std::string& plugin, const json& spec, const std::string& perm) {
    auto add = [&](const std::string& allow) {
      std::string cmd = command_of(allow.substr(6));
      if (spec.contains("aliases") && spec["aliases"].contains(cmd)) cmd = spec["aliases"][cmd];
      const auto& known = spec.at("commands");
      if (std::find(known.begin(), known.end(), cmd) == known.end()) {
        throw std::runtime_error("permission " + id + " names no command of " + plugin);
      }
      const std::string full = "plugin:" + plugin + "|" + cmd;
      if (std::find(commands.begin(), commands.end(), full) == commands.end())
        commands.push_back(full);
    };
    if (perm == "default") {
      for (const auto& allow : spec.at("default")) add(allow);
      if (spec.contains("defaultScope")) out.plugin_scopes[plugin] = spec["defaultScope"];
    } else if (perm.rfind("allow-", 0) == 0) {
      add(perm);
    } else {
      throw std::runtime_error("unknown permission " + id);
    }
  };
  const auto colon = id.find(':');
  if (colon == std::string::npos) throw std::runtime_error("unknown permission " + id);
  const std::string owner = id.substr(0, colon), rest = id.substr(colon + 1);
  if (owner == "core") {
    const auto& core = catalogue.at("core");
    if (rest == "default") {
      for (const auto& [module, spec] : core.items()) grant_from(module, spec, "default");
    } else {
      const auto inner = rest.find(':');
      const std::string module = rest.substr(0, inner);
      if (!core.contains(module) || inner == std::string::npos)
        throw std::runtime_error("unknown permission " + id);
      grant_from(module, core[module], rest.substr(inner + 1));
    }
  } else {
    const auto& plugins = catalogue.at("plugins");
    if (!plugins.contains(owner)) throw std::runtime_error("unknown permission " + id);
    grant_from(owner, plugins[owner], rest);
  }
  return commands;
}

Resolved resolve_capabilities(const json& catalogue, const std::vector<json>& capabilities) {
  Resolved out;
  int next_scope = 1;
  for (const auto& capability : capabilities) {
    const auto windows = capability.at("windows").get<std::vector<std::string>>();
    for (const auto& permission : capability.at("permissions")) {
      if (permission.is_string()) {
        for (auto& cmd : resolve_permission(catalogue, permission, out))
          out.grants.push_back({cmd, windows, 0});
        continue;
      }
      const int scope = next_scope++;
      out.scopes[scope] = {{"allow", permission.value("allow", json::array())},
                           {"deny", permission.value("deny", json::array())}};
      for (const auto& id : permission.at("permissions")) {
        for (auto& cmd : resolve_permission(catalogue, id, out))
          out.grants.push_back({cmd, windows, scope});
      }
    }
  }
  return out;
}

void write_bytes(std::ostream& out, const std::string& name, const std::string& bytes) {
  out << "constexpr std::uint8_t " << name << "[] = {0,";  // never empty
  write_byte_list(out, bytes);
  out << "};\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: gen_context CONFIG.json CATALOGUE.json OUTPUT.cpp\n";
    return 2;
  }
  const fs::path config_path = argv[1];
  const fs::path config_dir = config_path.parent_path();
  json config;
  json catalogue;
  Resolved access;
  try {
    config = json::parse(read_all(config_path));
    catalogue = json::parse(read_all(argv[2]));
    std::vector<json> capabilities;
    std::vector<fs::path> files;
    if (fs::is_directory(config_dir / "capabilities")) {
      for (const auto& entry : fs::directory_iterator(config_dir / "capabilities"))
        files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    for (const auto& file : files) capabilities.push_back(json::parse(read_all(file)));
    access = resolve_capabilities(catalogue, capabilities);
  } catch (const std::exception& e) {
    std::cerr << "gen_context: " << config_path.string() << ": " << e.what() << '\n';
    return 1;
  }

  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out << "// Generated by tools/gen_context from " << config_path.filename().string()
      << ". Do not edit.\n#include \"shell/app_context.hpp\"\n\nnamespace ovla::shell {\nnamespace "
         "{\n";

  const auto& icons = config.at("bundle").at("icon");
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const fs::path file = config_dir / icons[i].get<std::string>();
    if (!fs::is_regular_file(file)) {
      std::cerr << "gen_context: bundle icon " << file.string() << " is missing\n";
      return 1;
    }
    write_bytes(out, "icon_" + std::to_string(i), read_all(file));
  }
  // The default window icon stands in for the executable's icon resource: a missing file
  // builds, and fails when the context is built, as a missing resource would.
  const fs::path window_icon =
      config_dir / config.at("bundle").at("defaultWindowIcon").get<std::string>();
  const bool has_window_icon = fs::is_regular_file(window_icon);
  write_bytes(out, "window_icon", has_window_icon ? read_all(window_icon) : std::string());
  out << "constexpr char catalogue[] = " << literal(catalogue.dump()) << ";\n";
  out << "constexpr char plugin_settings[] = " << literal(config.at("plugins").dump()) << ";\n"
      << "}  // namespace\n\nResult<AppContext> build_app_context() {\n  AppContext c;\n";

  out << "  c.product_name = " << literal(config.at("productName")) << ";\n"
      << "  c.version = " << literal(config.at("version")) << ";\n"
      << "  c.identifier = " << literal(config.at("identifier")) << ";\n"
      << "  c.store_package_family_name = " << literal(config.at("storePackageFamilyName")) << ";\n"
      << "  c.dev_url = " << literal(config.at("build").at("devUrl")) << ";\n";

  for (const auto& w : config.at("app").at("windows")) {
    out << "  {\n    WindowConfig w;\n"
        << "    w.label = " << literal(w.at("label")) << ";\n"
        << "    w.url = " << literal(w.at("url")) << ";\n"
        << "    w.title = " << literal(w.at("title")) << ";\n";
    for (const auto& [key, field] : {std::pair{"width", "width"},
                                     {"height", "height"},
                                     {"minWidth", "min_width"},
                                     {"minHeight", "min_height"}}) {
      out << "    w." << field << " = " << w.at(key).get<int>() << ";\n";
    }
    for (const auto& [key, field] : {std::pair{"create", "create"},
                                     {"resizable", "resizable"},
                                     {"maximizable", "maximizable"},
                                     {"minimizable", "minimizable"},
                                     {"closable", "closable"},
                                     {"focus", "focus"},
                                     {"visible", "visible"},
                                     {"decorations", "decorations"},
                                     {"shadow", "shadow"},
                                     {"dragDropEnabled", "drag_drop_enabled"},
                                     {"center", "center"},
                                     {"fullscreen", "fullscreen"},
                                     {"maximized", "maximized"},
                                     {"transparent", "transparent"},
                                     {"alwaysOnTop", "always_on_top"}}) {
      out << "    w." << field << " = " << (w.at(key).get<bool>() ? "true" : "false") << ";\n";
    }
    out << "    c.windows.push_back(std::move(w));\n  }\n";
  }
  for (std::size_t i = 0; i < icons.size(); ++i) {
    out << "  c.bundle_icons.push_back({" << literal(icons[i]) << ", std::span(icon_" << i
        << ").subspan(1)});\n";
  }
  const auto& pkg = config.at("package");
  out << "  c.package = {" << literal(pkg.at("name")) << ", c.version, "
      << literal(pkg.at("authors")) << ", " << literal(pkg.at("description")) << "};\n"
      << "  c.plugin_settings = nlohmann::json::parse(plugin_settings);\n"
      << "  c.assets = &embedded_assets();\n";
  for (const auto& g : access.grants) {
    out << "  c.access.allowed[" << literal(g.command) << "].push_back({{";
    for (const auto& w : g.windows) out << literal(w) << ',';
    out << "}, " << (g.scope ? std::to_string(g.scope) : "std::nullopt") << "});\n";
  }
  auto scope_code = [](const json& scope) {
    return "AclScope{nlohmann::json::parse(" + literal(scope.at("allow").dump()) +
           ").get<std::vector<nlohmann::json>>(), " + "nlohmann::json::parse(" +
           literal(scope.at("deny").dump()) + ").get<std::vector<nlohmann::json>>()}";
  };
  for (const auto& [id, scope] : access.scopes)
    out << "  c.access.scopes[" << id << "] = " << scope_code(scope) << ";\n";
  for (const auto& [plugin, scope] : access.plugin_scopes) {
    json full = {{"allow", scope.value("allow", json::array())},
                 {"deny", scope.value("deny", json::array())}};
    out << "  c.access.plugin_scopes[" << literal(plugin) << "] = " << scope_code(full) << ";\n";
  }
  out << "  c.access.catalogue = catalogue;\n"
      << "  auto icon = load_window_icon(std::span(window_icon).subspan(1));\n"
      << "  if (!icon) return icon.error();\n"
      << "  c.default_window_icon = std::move(icon.value());\n"
      << "  return c;\n}\n\n}  // namespace ovla::shell\n";
  return out ? 0 : 1;
}
