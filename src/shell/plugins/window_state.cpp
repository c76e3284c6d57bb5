/*
 * Keeps one state record per window label, fills it from window callbacks and stores all records
 * as one JSON file. On creation a window gets its saved state applied according to the flags, and
 * then callbacks keep its record current. The file is written when a window closes and on the save
 * command, and it is read afresh for each window created and each restore command. Reading is
 * lenient: broken text gives no states, and a bad member gives its fallback.
 */
#include "shell/plugins/window_state.hpp"

#include <glib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/app.hpp"
#include "shell/file_write.hpp"
#include "shell/invocation.hpp"
#include "shell/window.hpp"

namespace ovla::shell {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A missing member or one of the wrong type gives the fallback. A number with a fraction, such as
// 12.5, is not an integer and falls back too.
template <class T>
T field(const json& object, const char* key, T fallback) {
  const auto it = object.find(key);
  if (it == object.end()) return fallback;
  if constexpr (std::is_same_v<T, bool>)
    return it->is_boolean() ? it->template get<bool>() : fallback;
  else return it->is_number_integer() ? it->template get<T>() : fallback;
}

}  // namespace

std::map<std::string, WindowState> parse_window_states(const std::string& text) {
  std::map<std::string, WindowState> states;
  // The false argument makes bad JSON a discarded value instead of an exception. That value is not
  // an object, so the map stays empty.
  const json doc = json::parse(text, nullptr, false);
  if (!doc.is_object()) return states;
  for (const auto& [label, v] : doc.items()) {
    if (!v.is_object()) continue;
    WindowState s;
    s.width = field(v, "width", 0);
    s.height = field(v, "height", 0);
    // Zero is a valid coordinate, so a flag tells a saved place from an absent one. Both
    // coordinates must be integers.
    s.has_position = v.contains("x") && v.contains("y") && v["x"].is_number_integer() &&
                     v["y"].is_number_integer();
    s.x = field(v, "x", 0);
    s.y = field(v, "y", 0);
    s.maximized = field(v, "maximized", false);
    s.visible = field(v, "visible", true);
    s.decorated = field(v, "decorated", true);
    s.fullscreen = field(v, "fullscreen", false);
    states[label] = s;
  }
  return states;
}

std::string serialize_window_states(const std::map<std::string, WindowState>& states) {
  json doc = json::object();
  for (const auto& [label, s] : states) {
    doc[label] = {{"width", s.width},
                  {"height", s.height},
                  {"x", s.x},
                  {"y", s.y},
                  {"maximized", s.maximized},
                  {"visible", s.visible},
                  {"decorated", s.decorated},
                  {"fullscreen", s.fullscreen}};
  }
  return doc.dump(2);
}

std::string WindowStatePlugin::state_path(const App& app) const {
  return (fs::path(g_get_user_config_dir()) / app.context().identifier / filename_).string();
}

std::map<std::string, WindowState> WindowStatePlugin::read_saved(const App& app) const {
  std::ifstream in(state_path(app), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return parse_window_states(text.str());
}

void WindowStatePlugin::on_window_created(App& app, Window& window) {
  const auto saved = read_saved(app);
  // References to std::map elements stay valid when other windows are added, so the callbacks
  // below can hold this address. Erasing the entry while the window lives would leave them
  // dangling.
  auto& state = states_[window.label()];
  // Gives the record a usable size even if it is saved before the first configure callback.
  const WindowSize opens_with = window.default_size();
  state.width = opens_with.width;
  state.height = opens_with.height;

  if (const auto it = saved.find(window.label()); it != saved.end()) {
    const WindowState& s = it->second;
    // A size read as 0, for instance from a missing member, leaves the default size in place.
    if ((flags_ & state_size) && s.width > 0 && s.height > 0) {
      window.set_default_size({s.width, s.height});
      state.width = s.width;
      state.height = s.height;
    }
    if ((flags_ & state_position) && s.has_position) {
      window.move({s.x, s.y});
      state.x = s.x;
      state.y = s.y;
      state.has_position = true;
    }
    if ((flags_ & state_decorations)) window.set_decorated(s.decorated);
    if ((flags_ & state_maximized) && s.maximized) window.maximize();
    if ((flags_ & state_fullscreen) && s.fullscreen) window.set_fullscreen(true);
  }
  // Size and place are kept only while the window is neither maximized nor full screen.
  window.on_configured = [w = &window, tracked = &state] {
    // If a window of 800 by 600 is maximized, the record keeps 800 by 600 once `on_state_changed`
    // has set the flag, so that size can return later.
    if (tracked->maximized || tracked->fullscreen) return;
    const WindowSize size = w->size();
    const WindowPosition position = w->position();
    tracked->width = size.width;
    tracked->height = size.height;
    tracked->x = position.x;
    tracked->y = position.y;
    tracked->has_position = true;
  };
  window.on_state_changed = [tracked = &state](bool maximized, bool fullscreen) {
    tracked->maximized = maximized;
    tracked->fullscreen = fullscreen;
  };
}

void WindowStatePlugin::on_window_closing(App& app, Window& window) {
  auto& state = states_[window.label()];
  // No callback tracks decorations, so they are read from the window just before saving.
  state.decorated = window.decorated();
  state.visible = true;
  (void)save(app);
}

// Writes the whole map, so a window closed earlier in this run keeps its last record in the file.
Status WindowStatePlugin::save(const App& app) {
  const std::string path = state_path(app);
  // The shell's own file: its per-application folder is made on first use.
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  return write_file_atomically(path, serialize_window_states(states_));
}

bool WindowStatePlugin::handle(App& app, const std::string& command, Invocation& inv) {
  if (command == "filename") {
    inv.resolve(filename_);
  } else if (command == "save_window_state") {
    for (const auto& [label, state] : states_) {
      // A label whose window is gone keeps its recorded value. The index never inserts here, since
      // the label comes from this same map.
      if (Window* w = app.window(label)) states_[label].decorated = w->decorated();
    }
    const Status saved = save(app);
    if (saved) inv.resolve(nullptr);
    else inv.reject(saved.error().message);
  } else if (command == "restore_state") {
    const auto label = string_arg(inv, "label");
    // Returns true even on a rejection, because false means that the command is not one of this
    // plugin's.
    if (!label) return inv.reject(label.error().message), true;
    Window* w = app.window(label.value());
    if (!w) return inv.reject("window " + label.value() + " not found"), true;
    // Restores what was last saved to the file, not the record in memory, and applies just size
    // and position.
    const auto saved = read_saved(app);
    if (const auto it = saved.find(label.value()); it != saved.end() && it->second.width > 0) {
      const WindowState& s = it->second;
      if (flags_ & state_size) w->resize({s.width, s.height});
      if ((flags_ & state_position) && s.has_position) w->move({s.x, s.y});
    }
    inv.resolve(nullptr);
  } else {
    return false;
  }
  return true;
}

}  // namespace ovla::shell
