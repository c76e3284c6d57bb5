#include "shell/plugins/window_plugin.hpp"

#include "shell/plugins/event_plugin.hpp"
#include "shell/window.hpp"

namespace ovla::shell {

namespace {

void on_window(TablePlugin::Handler& slot, std::function<void(App&, Window&, Invocation&)> fn) {
  slot = [fn](App& app, Invocation& inv) {
    const auto window = inv.caller();
    if (!window) return inv.reject(window.error().message);
    fn(app, *window.value(), inv);
  };
}

EventPlugin* events(App& app) { return static_cast<EventPlugin*>(app.plugin("event")); }

}  // namespace

WindowPlugin::WindowPlugin() {
  on_window(commands_["is_fullscreen"],
            [](App&, Window& w, Invocation& inv) { inv.resolve(w.is_fullscreen()); });
  on_window(commands_["set_fullscreen"], [](App&, Window& w, Invocation& inv) {
    const auto value = bool_arg(inv, "value");
    if (!value) return inv.reject(value.error().message);
    w.set_fullscreen(value.value());
    inv.resolve(nullptr);
  });
  on_window(commands_["maximize"], [](App&, Window& w, Invocation& inv) {
    w.maximize();
    inv.resolve(nullptr);
  });
  on_window(commands_["minimize"], [](App&, Window& w, Invocation& inv) {
    w.minimize();
    inv.resolve(nullptr);
  });
  on_window(commands_["close"], [](App&, Window& w, Invocation& inv) {
    inv.resolve(nullptr);
    w.request_close();
  });
  on_window(commands_["destroy"], [](App& app, Window& w, Invocation& inv) {
    inv.resolve(nullptr);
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
    app.notify_closing(*w);
    return true;
  };
  window.on_resized = [&app, w](int width, int height) {
    if (EventPlugin* ev = events(app))
      ev->emit("window:resized", w->label(), {{"width", width}, {"height", height}});
  };
  window.on_page_gone = [&app, w] {
    if (EventPlugin* ev = events(app)) ev->forget_window(w->label());
  };
}

}  // namespace ovla::shell
