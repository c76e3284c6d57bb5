/*
 * Builder gathers plugins, handlers and state, build() moves them into an App, and run() turns
 * that App into a live GTK application. run() makes the Runtime, connects the URI scheme to the
 * bridge, opens the configured windows, runs the start-up hook and then blocks in gtk_main(). The
 * loop ends when the last window leaves the map or when the timer started by a termination signal
 * fires. Window lookups go through runtime_, so they answer null before run() has made it. Plugins
 * follow windows through on_window_created and on_window_closing, the core ones ahead of the
 * product's.
 */
#include "shell/app.hpp"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <map>

#include "platform/executable_path.hpp"
#include "shell/asset_protocol.hpp"
#include "shell/bridge.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/invoke_key.hpp"
#include "shell/main_loop.hpp"
#include "shell/media/media_plugins.hpp"
#include "shell/plugins/app_info_plugin.hpp"
#include "shell/plugins/event_plugin.hpp"
#include "shell/plugins/path_plugin.hpp"
#include "shell/plugins/resources_plugin.hpp"
#include "shell/plugins/window_plugin.hpp"
#include "shell/window.hpp"

namespace ovla::shell {

extern const char bootstrap_template[];  // bootstrap.js, embedded at build time

std::string bootstrap_script_with_key(const std::string& invoke_key) {
  std::string script = bootstrap_template;
  const std::pair<std::string_view, std::string> fills[] = {
      {"@INVOKE_KEY@", invoke_key},
      {"@BODY_LIMIT@", std::to_string(bridge_body_limit)},
      {"@PART_SIZE@", std::to_string(bridge_part_size)},
  };
  // A marker is replaced at its first occurrence, and one the template lacks is skipped without an
  // error, so a renamed marker in the script would leave its value out unnoticed.
  for (const auto& [marker, value] : fills) {
    if (const auto at = script.find(marker); at != std::string::npos)
      script.replace(at, marker.size(), value);
  }
  return script;
}

// Everything that exists only while the event loop runs.
struct App::Runtime {
  // Members are destroyed in reverse order, so the web context, which the others were built on,
  // has to stay first.
  GObjectPtr<WebKitWebContext> web_context;
  std::unique_ptr<AssetProtocol> assets;
  std::unique_ptr<Bridge> bridge;
  std::map<std::string, std::unique_ptr<Window>, std::less<>> windows;
  std::string origin = std::string(shell_scheme) + "://" + shell_host;

  // The windows go before the web context they were made in.
  ~Runtime() { windows.clear(); }
};

App::~App() = default;

// Answers the same text before run() as during it, so callers need not know whether the runtime
// exists.
const std::string& App::origin() const {
  static const std::string fallback = std::string(shell_scheme) + "://" + shell_host;
  return runtime_ ? runtime_->origin : fallback;
}

Status App::register_plugin(std::unique_ptr<Plugin> plugin) {
  // The lookup covers the core plugins too, so a plugin registered here cannot take the name of
  // one of those.
  if (this->plugin(plugin->name()))
    return Error{"plugin " + plugin->name() + " is already registered"};
  // run() announces a window to the plugins known at that moment. A plugin added later, such as
  // from the start-up hook, is told here about the windows already open. It joins the list after
  // that, so plugin() does not find it yet during these calls.
  if (runtime_) {
    for (auto& [label, window] : runtime_->windows) plugin->on_window_created(*this, *window);
  }
  plugins_.push_back(std::move(plugin));
  return success();
}

// Lists the product's plugins and leaves out the core ones.
std::vector<std::string> App::plugin_names() const {
  std::vector<std::string> names;
  for (const auto& p : plugins_) names.push_back(p->name());
  return names;
}

Plugin* App::plugin(std::string_view name) const {
  // The core list is searched first, so a core plugin wins over a product plugin of the same name.
  for (const auto* list : {&core_plugins_, &plugins_}) {
    const auto it =
        std::find_if(list->begin(), list->end(), [&](const auto& p) { return p->name() == name; });
    if (it != list->end()) return it->get();
  }
  return nullptr;
}

void App::notify_closing(Window& window) {
  each_plugin([&](Plugin& p) { p.on_window_closing(*this, window); });
}

// Reuses the closing notice without closing anything, so a plugin can get on_window_closing for a
// window that stays open, and again when that window really closes.
void App::save_state() {
  if (!runtime_) return;
  for (auto& [label, window] : runtime_->windows) notify_closing(*window);
}

Window* App::window(std::string_view label) const {
  if (!runtime_) return nullptr;
  // The map's std::less<> comparator lets a string_view be looked up without building a
  // std::string.
  const auto it = runtime_->windows.find(label);
  return it == runtime_->windows.end() ? nullptr : it->second.get();
}

// Compares addresses over all open windows, which ties a web view back to the label that access
// checks use.
Window* App::window_of(const void* web_view) const {
  if (!runtime_ || !web_view) return nullptr;
  for (const auto& [label, window] : runtime_->windows) {
    if (window->web_view() == web_view) return window.get();
  }
  return nullptr;
}

Status App::check_access(const std::string& command, const Window* window) const {
  if (!window) return Error{not_a_webview_window};
  return context_.access.check(command, window->label());
}

namespace {

WebKitWebContext* make_web_context(const AppContext& context) {
  // The web process reads the plugin path when it starts its media framework.
  if (const auto& executable = platform::starting_executable_path())
    add_media_plugin_path(executable.value());
  // Page storage (settings, checkpoints, captures) lives in the per-application folders.
  g_autofree gchar* data_dir =
      g_build_filename(g_get_user_data_dir(), context.identifier.c_str(), nullptr);
  g_autofree gchar* cache_dir =
      g_build_filename(g_get_user_cache_dir(), context.identifier.c_str(), nullptr);
  // The context keeps its own reference to the data manager, so this one can be dropped on return.
  // The new context's reference passes to the caller, which stores it in Runtime.
  g_autoptr(WebKitWebsiteDataManager) data = webkit_website_data_manager_new(
      "base-data-directory", data_dir, "base-cache-directory", cache_dir, nullptr);
  WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(data);
  webkit_web_context_set_cache_model(web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return web_context;
}

// Hands the automation session the existing view of window "main" instead of creating one, and
// null when that window is not open.
WebKitWebView* automation_web_view(WebKitAutomationSession*, gpointer data) {
  Window* main = static_cast<App*>(data)->window("main");
  return main ? main->web_view() : nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  const auto& context = static_cast<App*>(data)->context();
  g_autoptr(WebKitApplicationInfo) info = webkit_application_info_new();
  webkit_application_info_set_name(info, context.product_name.c_str());
  webkit_automation_session_set_application_info(session, info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(automation_web_view), data);
}

}  // namespace

Status App::run() {
  if (!gtk_init_check(nullptr, nullptr)) {
    return Error{
        "Ovla needs a graphical display, and none could be opened (is DISPLAY or WAYLAND_DISPLAY "
        "set?)"};
  }
  mark_main_thread();
  g_set_prgname(context_.identifier.c_str());
  g_set_application_name(context_.product_name.c_str());

  runtime_ = std::make_unique<Runtime>();
  runtime_->web_context.reset(make_web_context(context_));
  WebKitWebContext* web_context = runtime_->web_context.get();
  runtime_->assets = std::make_unique<AssetProtocol>(web_context, *context_.assets);
  runtime_->bridge = std::make_unique<Bridge>(*this);
  // The handler holds a plain pointer to the bridge, which is sound because Runtime owns both
  // objects. It is set before any window loads, since a command request without a handler is
  // answered with 404.
  runtime_->assets->set_ipc_handler(
      [bridge = runtime_->bridge.get()](WebKitURISchemeRequest* request,
                                        const RequestRoute& route) {
        bridge->handle(request, route);
      });
  webkit_web_context_set_automation_allowed(web_context, options_.automation);
  if (options_.automation) {
    g_signal_connect(web_context, "automation-started", G_CALLBACK(on_automation_started), this);
  }

  const WebViewSetup setup{web_context, runtime_->origin, bootstrap_script_, options_.automation};
  for (const auto& config : context_.windows) {
    if (!config.create) continue;
    auto window = std::make_unique<Window>(config, setup, context_.default_window_icon);
    Window* raw = window.get();
    // Moving the unique_ptr into the map below does not move the Window itself, so the raw pointer
    // stays valid in this callback.
    raw->on_close_request = [this, raw] {
      notify_closing(*raw);
      return true;
    };
    raw->on_destroyed = [this, label = config.label] {
      // extract() takes the entry out of the map without destroying the Window, whose own callback
      // is still running. The emptiness test then sees just the windows that remain. A map node is
      // move-only, so the shared_ptr makes the posted lambda copyable.
      auto node = runtime_->windows.extract(label);
      if (runtime_->windows.empty()) gtk_main_quit();
      // The Window is released after its destroy handler has returned.
      if (node) post_to_main([held = std::make_shared<decltype(node)>(std::move(node))] {});
    };
    // Plugins see the window before its page starts to load, but window() does not find it yet. It
    // enters the map before show_and_load(), so that the page's first requests can be matched to
    // it by window_of().
    each_plugin([&](Plugin& p) { p.on_window_created(*this, *raw); });
    runtime_->windows.emplace(config.label, std::move(window));
    raw->show_and_load();
  }
  // Without a window nothing would ever call gtk_main_quit() from on_destroyed, so the loop is not
  // entered.
  if (runtime_->windows.empty()) return Error{"the configuration creates no window"};

  // The hook runs with the windows in place but before the main loop, so a failure here returns
  // without ever entering gtk_main().
  if (setup_hook_) {
    if (Status hooked = setup_hook_(*this); !hooked)
      return Error{"Failed to setup app: " + hooked.error().message};
  }
  // A termination signal gives the page a moment to flush its checkpoint, then quits.
  for (const int signal : {SIGTERM, SIGINT}) {
    // GLib calls this from the main loop and not inside the signal handler itself, so it may
    // allocate, call plugins and use GTK. Returning G_SOURCE_REMOVE makes each of the two sources
    // fire once.
    g_unix_signal_add(
        signal,
        +[](gpointer data) -> gboolean {
          auto* app = static_cast<App*>(data);
          app->save_state();
          if (auto* events = static_cast<EventPlugin*>(app->plugin("event"))) {
            for (auto& [label, window] : app->runtime_->windows)
              events->emit("app:terminating", label, nullptr);
          }
          // The loop keeps running for these 1500 ms, so the pages can react to the event and have
          // their commands served. If the last window closes sooner, on_destroyed quits earlier.
          g_timeout_add(
              1500,
              +[](gpointer) -> gboolean {
                gtk_main_quit();
                return G_SOURCE_REMOVE;
              },
              nullptr);
          return G_SOURCE_REMOVE;
        },
        this);
  }
  gtk_main();
  return success();
}

// Members are initialised in their declaration order, so invoke_key_ must stay declared before
// bootstrap_script_, which is made from it.
Builder::Builder(LaunchOptions options)
    : options_(options),
      invoke_key_(make_invoke_key()),
      bootstrap_script_(bootstrap_script_with_key(invoke_key_)) {}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
  command_handler_ = std::move(handler);
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_hook_ = std::move(hook);
  return *this;
}

std::vector<std::string> Builder::plugin_names() const {
  std::vector<std::string> names;
  for (const auto& p : plugins_) names.push_back(p->name());
  return names;
}

std::unique_ptr<App> Builder::build(AppContext context) {
  // App's constructor is private and open to Builder as a friend, so std::make_unique cannot be
  // used here.
  std::unique_ptr<App> app(new App());
  app->context_ = std::move(context);
  app->options_ = options_;
  app->invoke_key_ = std::move(invoke_key_);
  app->bootstrap_script_ = std::move(bootstrap_script_);
  app->plugins_ = std::move(plugins_);
  app->state_ = std::move(state_);
  app->command_handler_ = std::move(command_handler_);
  app->setup_hook_ = std::move(setup_hook_);
  // each_plugin() visits the core plugins in this order.
  app->core_plugins_.push_back(std::make_unique<AppInfoPlugin>());
  app->core_plugins_.push_back(std::make_unique<EventPlugin>());
  app->core_plugins_.push_back(std::make_unique<PathPlugin>());
  app->core_plugins_.push_back(std::make_unique<ResourcesPlugin>());
  app->core_plugins_.push_back(std::make_unique<WindowPlugin>());
  return app;
}

}  // namespace ovla::shell
