/*
 * Builds a GTK window around one WebKit view and turns toolkit signals into the callbacks that the
 * owner sets. The constructor creates and connects everything, show_and_load starts the page, and
 * from then on the static handlers reach the object through their data pointer. Destroying the GTK
 * window sets window_ to null while the Window object may live on; most methods use window_ or the
 * view unchecked, so they need a live window.
 */
#include "shell/window.hpp"

#include <cstring>

namespace ovla::shell {

namespace {

// The pixels are copied into the GBytes, which the pixbuf keeps alive, so icon may go afterwards.
// Rows have no padding: an icon 32 wide has 128 bytes per row. The caller owns the result.
GdkPixbuf* pixbuf_of(const RgbaImage& icon) {
  if (icon.rgba.empty()) return nullptr;
  g_autoptr(GBytes) bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
  return gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, icon.width, icon.height,
                                   icon.width * 4);
}

/// Canvas streams and their recorder (Tools > Record a Video); some WebKitGTK versions ship
/// the recorder switched off.
void enable_video_recording(WebKitSettings* settings) {
  webkit_settings_set_enable_media_stream(settings, TRUE);
  g_autoptr(WebKitFeatureList) features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    // The recorder is looked up by its identifier among the features of the WebKitGTK in use; if
    // it has none by that name, nothing changes.
    if (g_strcmp0(webkit_feature_get_identifier(feature), "MediaRecorder") == 0) {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
}

}  // namespace

Window::Window(const WindowConfig& config, const WebViewSetup& setup, const RgbaImage& icon)
    : label_(config.label), origin_(setup.origin), start_url_(setup.origin + "/" + config.url) {
  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  // Runs before the page's own scripts, so they can count on it, and in the top frame only, so
  // embedded frames do not get it.
  g_autoptr(WebKitUserScript) bootstrap =
      webkit_user_script_new(setup.bootstrap_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, bootstrap);

  // These properties can be set only at construction, so the context, script manager and
  // automation flag have to be passed here.
  web_view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", setup.context, "user-content-manager", content,
      "is-controlled-by-automation", setup.automation ? TRUE : FALSE, nullptr));
  WebKitSettings* settings = webkit_web_view_get_settings(web_view_);
  webkit_settings_set_enable_developer_extras(settings, TRUE);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
  enable_video_recording(settings);

  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, config.title.c_str());
  gtk_window_set_default_size(window_, config.width, config.height);
  gtk_window_set_resizable(window_, config.resizable);
  gtk_window_set_decorated(window_, config.decorations);
  gtk_window_set_keep_above(window_, config.always_on_top);
  gtk_window_set_deletable(window_, config.closable);
  gtk_window_set_accept_focus(window_, config.focus);
  if (config.center) gtk_window_set_position(window_, GTK_WIN_POS_CENTER);
  // One positive minimum is enough to apply both values.
  if (config.min_width > 0 || config.min_height > 0) {
    GdkGeometry hints{};
    hints.min_width = config.min_width;
    hints.min_height = config.min_height;
    gtk_window_set_geometry_hints(window_, nullptr, &hints, GDK_HINT_MIN_SIZE);
    // Without a window manager only the size request keeps the window this large.
    gtk_widget_set_size_request(GTK_WIDGET(web_view_), config.min_width, config.min_height);
  }
  g_autoptr(GdkPixbuf) pixbuf = pixbuf_of(icon);
  if (pixbuf) gtk_window_set_icon(window_, pixbuf);
  if (config.maximized) gtk_window_maximize(window_);
  if (config.fullscreen) gtk_window_fullscreen(window_);
  // The container takes ownership of the view. web_view_ holds no reference of its own and must
  // not be used once the window is destroyed.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));

  // Every handler gets this as its data, which is also what the destructor uses to find and
  // disconnect them.
  g_signal_connect(web_view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(web_view_, "context-menu", G_CALLBACK(on_context_menu), this);
  g_signal_connect(web_view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated),
                   this);
  g_signal_connect(web_view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_state), this);
}

bool Window::page_responsive() const {
  return webkit_web_view_get_is_web_process_responsive(web_view_);
}

void Window::set_fullscreen(bool fullscreen) {
  if (fullscreen) gtk_window_fullscreen(window_);
  else gtk_window_unfullscreen(window_);
}

void Window::maximize() { gtk_window_maximize(window_); }

void Window::minimize() { gtk_window_iconify(window_); }

void Window::show_inspector() {
  webkit_web_inspector_show(webkit_web_view_get_inspector(web_view_));
}

WindowSize Window::size() const {
  WindowSize size;
  gtk_window_get_size(window_, &size.width, &size.height);
  return size;
}

WindowPosition Window::position() const {
  WindowPosition position;
  gtk_window_get_position(window_, &position.x, &position.y);
  return position;
}

WindowSize Window::default_size() const {
  WindowSize size;
  gtk_window_get_default_size(window_, &size.width, &size.height);
  return size;
}

void Window::set_default_size(WindowSize size) {
  gtk_window_set_default_size(window_, size.width, size.height);
}

void Window::resize(WindowSize size) { gtk_window_resize(window_, size.width, size.height); }

void Window::move(WindowPosition position) { gtk_window_move(window_, position.x, position.y); }

bool Window::decorated() const { return gtk_window_get_decorated(window_); }

void Window::set_decorated(bool decorated) { gtk_window_set_decorated(window_, decorated); }

// Destroying a widget emits no "delete-event", so on_close_request is asked once here and not
// again by on_delete.
void Window::request_close() {
  if (!on_close_request || on_close_request()) close_now();
}

// The destroy signal leads to on_destroy, which clears window_, so a second call does nothing.
void Window::close_now() {
  if (window_) gtk_widget_destroy(GTK_WIDGET(window_));
}

// There is one slot for delayed work: if a second call comes before the first has run, the first
// function is discarded and only the second runs, after its own full delay.
void Window::after(std::chrono::milliseconds delay, std::function<void()> fn) {
  cancel_pending();
  pending_ = std::move(fn);
  pending_source_ = g_timeout_add(
      static_cast<guint>(delay.count()),
      +[](gpointer data) -> gboolean {
        auto* self = static_cast<Window*>(data);
        // The state is cleared before fn runs, so fn may call after again or close the window:
        // cancel_pending then sees no source and does not remove the one now running. The local
        // copy keeps the function alive meanwhile, and self is not touched after the call.
        self->pending_source_ = 0;
        auto fn = std::move(self->pending_);
        self->pending_ = nullptr;
        if (fn) fn();
        return G_SOURCE_REMOVE;
      },
      this);
}

void Window::cancel_pending() {
  // Zero means no timer is set; GLib does not accept it as a source id.
  if (pending_source_ != 0) g_source_remove(pending_source_);
  pending_source_ = 0;
  pending_ = nullptr;
}

// GTK sends this event for moves too, so the last size is kept: moving an 800 by 600 window runs
// on_configured alone. The stored size starts at 0 by 0, so the first event with a real size
// counts as a resize. FALSE lets GTK go on handling the event.
gboolean Window::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* self = static_cast<Window*>(data);
  if (event->width != self->width_ || event->height != self->height_) {
    self->width_ = event->width;
    self->height_ = event->height;
    if (self->on_resized) self->on_resized(event->width, event->height);
  }
  if (self->on_configured) self->on_configured();
  return FALSE;
}

gboolean Window::on_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* self = static_cast<Window*>(data);
  // Stored before the callback so that is_fullscreen already agrees with the value passed. The
  // event also comes for other state changes, such as focus, so the callback can get the same
  // values again.
  self->fullscreen_ = event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN;
  if (self->on_state_changed) {
    self->on_state_changed(event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED, self->fullscreen_);
  }
  return FALSE;
}

// The timer holds a pointer to this object and has to go first. Disconnecting before the destroy
// keeps the handlers from running on an object being torn down, so on_destroyed is not called on
// this path.
Window::~Window() {
  cancel_pending();
  if (window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    g_signal_handlers_disconnect_by_data(web_view_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
}

void Window::show_and_load() {
  gtk_widget_show_all(GTK_WIDGET(window_));
  webkit_web_view_load_uri(web_view_, start_url_.c_str());
}

bool Window::allowed_navigation(const char* uri) const {
  if (!uri) return false;
  const std::string_view target(uri);
  return target == "about:blank" ||
         (target.substr(0, origin_.size()) == origin_ &&
          (target.size() == origin_.size() || target[origin_.size()] == '/'));
}

// TRUE means the decision was made here, FALSE leaves it to WebKit's default. Requests for a new
// window are ignored whatever their address; other navigations must pass allowed_navigation.
gboolean Window::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                  WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<Window*>(data);
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      auto* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (self->allowed_navigation(uri)) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

gboolean Window::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                 WebKitHitTestResult*, gpointer) {
  return TRUE;  // the page draws its own menus
}

void Window::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                       gpointer data) {
  auto* self = static_cast<Window*>(data);
  self->page_alive_ = false;
  if (self->on_page_gone) self->on_page_gone();
  // Bring the page back, but not in a loop when it dies at once again.
  const gint64 now = g_get_monotonic_time();
  // The time moves only when a reload is made. After a reload at 100 s, a crash at 104 s is left
  // alone and one at 111 s reloads again. Without a reload, page_alive_ stays false until some
  // later load commits.
  if (now - self->last_crash_reload_ > 10 * G_USEC_PER_SEC) {
    self->last_crash_reload_ = now;
    webkit_web_view_load_uri(view, self->start_url_.c_str());
  }
}

void Window::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  auto* self = static_cast<Window*>(data);
  // The start of any load counts as the old page going, including the first load and the reload
  // after a crash. on_page_gone can therefore run twice for one crash and has to bear repetition.
  if (event == WEBKIT_LOAD_STARTED && self->on_page_gone) self->on_page_gone();
  if (event == WEBKIT_LOAD_COMMITTED) self->page_alive_ = true;
}

gboolean Window::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<Window*>(data);
  const bool close = !self->on_close_request || self->on_close_request();
  // The result is inverted for GTK: TRUE stops the close, FALSE lets the default handler destroy
  // the window, which leads to on_destroy.
  return close ? FALSE : TRUE;
}

void Window::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<Window*>(data);
  self->cancel_pending();
  // Cleared before on_destroyed runs, so that callback sees a null gtk_window, and the destructor
  // later skips the widgets that are already gone.
  self->window_ = nullptr;
  if (self->on_destroyed) self->on_destroyed();
}

}  // namespace ovla::shell
