/*
 * Implements the page's basic commands for app details, paths, events, windows and the process.
 * Each constructor fills its plugin's table with handlers that check their arguments, then resolve
 * or reject the invocation. The window plugin depends on the event plugin: it hooks each new
 * window's callbacks and forwards resizes and close requests to the listeners recorded there.
 * Restarting needs the command line to have been remembered beforehand.
 */
#include "shell/plugins/core_plugins.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <filesystem>

#include "shell/acl/path_scope.hpp"
#include "shell/plugins/window_state.hpp"
#include "shell/window.hpp"

namespace ovla::shell {

namespace fs = std::filesystem;
using nlohmann::json;

AppInfoPlugin::AppInfoPlugin() {
  commands_["name"] = [](App& app, Invocation& inv) { inv.resolve(app.context().package.name); };
  commands_["version"] = [](App& app, Invocation& inv) { inv.resolve(app.context().package.version); };
  commands_["identifier"] = [](App& app, Invocation& inv) { inv.resolve(app.context().identifier); };
}

namespace {

// Directory names whose place the user can configure; the fixed ones are handled in
// `resolve_directory` itself.
const std::map<std::string, GUserDirectory>& special_dirs() {
  static const std::map<std::string, GUserDirectory> dirs{
      {"desktop", G_USER_DIRECTORY_DESKTOP},   {"document", G_USER_DIRECTORY_DOCUMENTS},
      {"download", G_USER_DIRECTORY_DOWNLOAD}, {"picture", G_USER_DIRECTORY_PICTURES},
      {"video", G_USER_DIRECTORY_VIDEOS},      {"audio", G_USER_DIRECTORY_MUSIC},
  };
  return dirs;
}

Result<std::vector<std::string>> paths_arg(const Invocation& inv) {
  const auto it = inv.args().find("paths");
  if (it == inv.args().end()) return Error{"command " + inv.command() + " missing required key paths"};
  // One element that is not a string refuses the whole list, so the conversion below cannot throw.
  if (!it->is_array() || !std::all_of(it->begin(), it->end(), [](const json& p) { return p.is_string(); })) {
    return Error{"invalid args `paths` for command `" + inv.command() + "`: expected a sequence of strings"};
  }
  return it->get<std::vector<std::string>>();
}

// An absolute part discards what came before it: "a", "/b" gives "/b". The result is tidied by
// text alone, without looking at the disk, so "a", "..", "b" gives "b" even if "a" is a symbolic
// link.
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
    if (d == "appConfig") return inv.resolve((fs::path(g_get_user_config_dir()) / app.context().identifier).string());
    if (d == "appData") return inv.resolve((fs::path(g_get_user_data_dir()) / app.context().identifier).string());
    if (d == "temp") return inv.resolve(std::string(g_get_tmp_dir()));
    const auto it = special_dirs().find(d);
    // GLib gives null for a directory the user has not set up, so a known name without a place is
    // rejected like an unknown one.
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
    // A relative result is taken from the process's current directory, where `join` would leave it
    // relative.
    inv.resolve(fs::absolute(joined(parts.value())).lexically_normal().string());
  };
  // Registers a command that takes one "path" string and answers with what `fn` makes of it. The
  // handler keeps its own copy of `fn`; `this` is needed only while the constructor runs.
  const auto on_path = [this](const char* command, std::function<json(const fs::path&)> fn) {
    commands_[command] = [fn](App&, Invocation& inv) {
      const auto path = string_arg(inv, "path");
      if (!path) return inv.reject(path.error().message);
      inv.resolve(fn(fs::path(path.value())));
    };
  };
  on_path("normalize", [](const fs::path& p) { return p.lexically_normal().string(); });
  // A path ending in a slash has an empty file name: "/a/b/" gives "", and `dirname` gives "/a/b"
  // for it.
  on_path("basename", [](const fs::path& p) { return p.filename().string(); });
  on_path("dirname", [](const fs::path& p) { return p.parent_path().string(); });
  on_path("extname", [](const fs::path& p) {
    const auto ext = p.extension().string();
    // Drops the dot: "a.tar.gz" gives "gz". A name such as ".profile" has no extension and gives
    // an empty string.
    return ext.empty() ? ext : ext.substr(1);
  });
  on_path("is_absolute", [](const fs::path& p) { return p.is_absolute(); });
}

EventPlugin::EventPlugin() {
  commands_["listen"] = [this](App&, Invocation& inv) {
    const auto event = string_arg(inv, "event");
    if (!event) return inv.reject(event.error().message);
    auto handler = channel_arg(inv, "handler");
    if (!handler) return inv.reject(handler.error().message);
    // Ids come from one counter across all events and are the page's handle for `unlisten`. The
    // window's label is stored beside the id so that events can be aimed at one window.
    const std::uint32_t id = next_id_++;
    listeners_[event.value()].push_back({id, inv.window() ? inv.window()->label() : "", handler.value()});
    inv.resolve(id);
  };
  commands_["unlisten"] = [this](App&, Invocation& inv) {
    const auto event = string_arg(inv, "event");
    if (!event) return inv.reject(event.error().message);
    const auto id = u32_arg(inv, "eventId");
    if (!id) return inv.reject(id.error().message);
    auto& list = listeners_[event.value()];
    // An id that is not in the list removes nothing and still resolves, so a repeated `unlisten`
    // does no harm.
    std::erase_if(list, [&](const Listener& l) { return l.id == id.value(); });
    inv.resolve(nullptr);
  };
}

// Sends to the listeners of one window only, and returns whether there was at least one. Each
// message carries the listener's id, so the page can tell which registration it belongs to.
bool EventPlugin::emit(const std::string& event, const std::string& window, const json& payload) {
  bool sent = false;
  for (const auto& l : listeners_[event]) {
    if (l.window != window) continue;
    l.channel.send({{"event", event}, {"id", l.id}, {"payload", payload}});
    sent = true;
  }
  return sent;
}

// Looks up with `find` rather than `[]`, so asking about an event does not add an empty list for
// it.
bool EventPlugin::has_listener(const std::string& event, const std::string& window) const {
  const auto it = listeners_.find(event);
  return it != listeners_.end() &&
         std::any_of(it->second.begin(), it->second.end(), [&](const Listener& l) { return l.window == window; });
}

// Clears the window's listeners from every event, so nothing more is sent to channels of a page
// that is gone.
void EventPlugin::forget_window(const std::string& window) {
  for (auto& [event, list] : listeners_) std::erase_if(list, [&](const Listener& l) { return l.window == window; });
}

namespace {

Window* caller(const Invocation& inv) { return inv.window(); }

// Wraps a handler that needs a window, so that `fn` gets a valid reference and a call from
// elsewhere is rejected. The slot is written at once; the stored handler keeps a copy of `fn`, not
// of the reference.
void on_window(TablePlugin::Handler& slot, std::function<void(App&, Window&, Invocation&)> fn) {
  slot = [fn](App& app, Invocation& inv) {
    Window* window = caller(inv);
    if (!window) return inv.reject("current webview is not a WebviewWindow");
    fn(app, *window, inv);
  };
}

// The unchecked cast relies on the plugin registered as "event" being an `EventPlugin`. A null
// result stays null, and callers test for it.
EventPlugin* events(App& app) { return static_cast<EventPlugin*>(app.plugin("event")); }

}  // namespace

WindowPlugin::WindowPlugin() {
  on_window(commands_["is_fullscreen"], [](App&, Window& w, Invocation& inv) { inv.resolve(w.is_fullscreen()); });
  on_window(commands_["set_fullscreen"], [](App&, Window& w, Invocation& inv) {
    const auto value = bool_arg(inv, "value");
    if (!value) return inv.reject(value.error().message);
    // GTK passes this on to the window manager as a request, so the page may get its answer before
    // the window has changed.
    if (value.value()) gtk_window_fullscreen(w.gtk_window());
    else gtk_window_unfullscreen(w.gtk_window());
    inv.resolve(nullptr);
  });
  on_window(commands_["maximize"], [](App&, Window& w, Invocation& inv) {
    gtk_window_maximize(w.gtk_window());
    inv.resolve(nullptr);
  });
  on_window(commands_["minimize"], [](App&, Window& w, Invocation& inv) {
    gtk_window_iconify(w.gtk_window());
    inv.resolve(nullptr);
  });
  on_window(commands_["close"], [](App&, Window& w, Invocation& inv) {
    // The answer goes first, while the window that asked for it is still there.
    inv.resolve(nullptr);
    w.request_close();
  });
  on_window(commands_["destroy"], [](App& app, Window& w, Invocation& inv) {
    inv.resolve(nullptr);
    // Unlike "close", this does not ask for a close but carries it out, so the plugins are told
    // here, before the window goes.
    app.notify_closing(w);
    w.close_now();
  });
}

void WindowPlugin::on_window_created(App& app, Window& window) {
  Window* w = &window;
  // A close goes to the page when it listens and can answer; else the window closes at once.
  window.on_close_request = [&app, w] {
    EventPlugin* ev = events(app);
    const bool page_decides = ev && w->page_alive() && w->page_responsive() &&
                              ev->has_listener("window:close-requested", w->label());
    if (page_decides) {
      ev->emit("window:close-requested", w->label(), nullptr);
      return false;
    }
    // Plugins are told only on this path. When the page decides, closing is not yet certain.
    app.notify_closing(*w);
    return true;
  };
  window.on_resized = [&app, w](int width, int height) {
    if (EventPlugin* ev = events(app)) ev->emit("window:resized", w->label(), {{"width", width}, {"height", height}});
  };
  // The listeners' channels lead to the page that has gone, so they are dropped with it.
  window.on_page_gone = [&app, w] {
    if (EventPlugin* ev = events(app)) ev->forget_window(w->label());
  };
}

namespace {
std::vector<std::string> command_line;
}

// Copies the arguments, program name included, for a later restart.
void remember_command_line(int argc, char** argv) { command_line.assign(argv, argv + argc); }

ProcessPlugin::ProcessPlugin() {
  commands_["exit"] = [](App& app, Invocation& inv) {
    const auto code = i64_arg(inv, "code");
    if (!code) return inv.reject(code.error().message);
    // The state is saved first because `std::exit` does not return. For the same reason a
    // successful exit sends the page no answer.
    app.save_state();
    // The system keeps only the low eight bits for the parent process: 256 is seen as 0 and -1 as
    // 255.
    std::exit(static_cast<int>(code.value()));
  };
  commands_["restart"] = [](App& app, Invocation& inv) {
    app.save_state();
    std::vector<char*> argv;
    // These pointers lead into `command_line`, which outlives the call, and `execv` needs the null
    // entry at the end to find where the list stops.
    for (auto& arg : command_line) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // Replaces the running program with a fresh start of the same executable under the same
    // process id. It returns only on failure, so the rejection below needs no test.
    execv("/proc/self/exe", argv.data());
    inv.reject(std::string("failed to restart: ") + std::strerror(errno));
  };
}

}  // namespace ovla::shell
