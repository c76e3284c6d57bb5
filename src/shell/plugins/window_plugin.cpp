/*
 * Serves the page's window commands and decides what a close request does. Each command goes into
 * the table through one adapter that finds the calling window first. When a window is created, its
 * callbacks are set so that close requests and resizes reach the page as events, with the event
 * plugin looked up at each call. A close request may be asked of the page, and a timer closes the
 * window if a silent page does not wake.
 */
#include "shell/plugins/window_plugin.hpp"

#include "shell/plugins/event_plugin.hpp"
#include "shell/window.hpp"

#include <chrono>
#include <iostream>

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

/// How long a page that does not answer may take to wake and answer a close request.
constexpr std::chrono::milliseconds page_wake_grace{5000};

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
    // Answered before the close, because closing can take away the page that waits for this
    // answer.
    inv.resolve(nullptr);
    w.request_close();
  });
  on_window(commands_["destroy"], [](App& app, Window& w, Invocation& inv) {
    inv.resolve(nullptr);
    // The page is not asked here. The app is told while the window still exists.
    app.notify_closing(w);
    w.close_now();
  });
}

CloseAnswer answer_close(bool page_listens, bool page_responsive, bool asked_on_hold) {
  // A listening but silent page gives `ask_page_on_hold` the first time; asked again with
  // `asked_on_hold` true, the same page gives `close`.
  if (!page_listens || (asked_on_hold && !page_responsive)) return CloseAnswer::close;
  return page_responsive ? CloseAnswer::ask_page : CloseAnswer::ask_page_on_hold;
}

void WindowPlugin::on_window_created(App& app, Window& window) {
  Window* w = &window;
  window.on_close_request = [&app, w] {
    EventPlugin* ev = events(app);
    const bool listens =
        ev && w->page_alive() && ev->has_listener("window:close-requested", w->label());
    // The pending timer set below doubles as the mark that a silent page was already asked.
    const CloseAnswer answer = answer_close(listens, w->page_responsive(), w->has_pending());
    if (answer == CloseAnswer::close) {
      // Drops the wake timer, so it does not close the window a second time.
      w->cancel_pending();
      app.notify_closing(*w);
      return true;
    }
    ev->emit("window:close-requested", w->label(), nullptr);
    if (answer == CloseAnswer::ask_page_on_hold) {
      w->after(page_wake_grace, [&app, w] {
        // A page that woke within the grace time decides for itself.
        if (w->page_responsive()) return;
        std::cerr << "ovla: the page did not answer a close request; closing the window\n";
        app.notify_closing(*w);
        w->close_now();
      });
    }
    return false;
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
