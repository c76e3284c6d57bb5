#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <functional>
#include <string>

#include "shell/app_context.hpp"

namespace ovla::shell {

/// What a window needs from the shell to make its web view.
struct WebViewSetup {
  WebKitWebContext* context = nullptr;
  std::string origin;  ///< the shell's own origin, e.g. "ovla://localhost"
  std::string bootstrap_script;
  bool automation = false;
};

/// A size or a place on screen, in logical pixels.
struct WindowSize {
  int width = 0;
  int height = 0;
};
struct WindowPosition {
  int x = 0;
  int y = 0;
};

/// One top-level window with its web view; lives on the main thread. Plugins and commands
/// reach the toolkit only through it.
class Window {
 public:
  Window(const WindowConfig& config, const WebViewSetup& setup, const RgbaImage& icon);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const { return label_; }
  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return web_view_; }
  /// False after the web process ended until the page has loaded again.
  bool page_alive() const { return page_alive_; }

  /// Whether the web process answers; a hung page cannot decide about a close.
  bool page_responsive() const;
  bool is_fullscreen() const { return fullscreen_; }

  void set_fullscreen(bool fullscreen);
  void maximize();
  void minimize();
  /// Opens the web inspector of the page.
  void show_inspector();

  WindowSize size() const;
  WindowPosition position() const;
  /// The size the window opens with.
  WindowSize default_size() const;
  void set_default_size(WindowSize size);
  void resize(WindowSize size);
  void move(WindowPosition position);
  bool decorated() const;
  void set_decorated(bool decorated);

  /// Shows the window and loads the page.
  void show_and_load();
  /// Asks to close as the user's close button does.
  void request_close();
  /// Closes at once, asking nobody.
  void close_now();
  /// Runs `fn` once after `delay`, unless the window is gone or `cancel_pending` runs first; a
  /// later call replaces it.
  void after(std::chrono::milliseconds delay, std::function<void()> fn);
  bool has_pending() const { return pending_source_ != 0; }
  void cancel_pending();
  /// Called when the window's size changed, in logical pixels.
  std::function<void(int, int)> on_resized;
  /// Called after every move or resize, once `on_resized` has run.
  std::function<void()> on_configured;
  /// Called when the window is maximized, made full screen or back, with the new states.
  std::function<void(bool maximized, bool fullscreen)> on_state_changed;
  /// Called when the page went away (reloaded or its process ended).
  std::function<void()> on_page_gone;
  /// Called once the GTK window is gone.
  std::function<void()> on_destroyed;
  /// Called when the user asks to close; return false to keep the window open.
  std::function<bool()> on_close_request;

 private:
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                   gpointer);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                        gpointer);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent, gpointer);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer);
  static gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer);
  static gboolean on_state(GtkWidget*, GdkEventWindowState*, gpointer);
  static void on_destroy(GtkWidget*, gpointer);

  bool allowed_navigation(const char* uri) const;

  std::string label_;
  std::string origin_;
  std::string start_url_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
  bool page_alive_ = true;
  bool fullscreen_ = false;
  int width_ = 0, height_ = 0;
  gint64 last_crash_reload_ = 0;
  guint pending_source_ = 0;
  std::function<void()> pending_;
};

}  // namespace ovla::shell
