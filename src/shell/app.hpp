#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "shell/acl/path_scope.hpp"
#include "shell/app_context.hpp"
#include "shell/managed_state.hpp"
#include "shell/plugin.hpp"
#include "shell/resource_table.hpp"

namespace ovla::shell {

class App;
class Window;

class DialogBackend;
class UrlOpener;

/// How the executable was started.
struct LaunchOptions {
  /// Lets a WebDriver session drive window `main`'s web view.
  bool automation = false;
  /// Stand-ins for the native dialogs and the link opener; only the test executable sets them.
  std::shared_ptr<DialogBackend> dialogs;
  std::shared_ptr<UrlOpener> opener;
  /// A local update feed with its own key and certificate; only the test executable sets it.
  struct UpdateFeedStandIn {
    std::string endpoint;
    std::string pubkey;
    std::string certificate_file;
  };
  std::optional<UpdateFeedStandIn> update_feed;
};

/// The product's start-up hook: runs once on the main thread after window `main` exists.
using SetupHook = std::function<Status(App&)>;

/// A product command from the page; answers whether it was handled.
class Invocation;
using CommandHandler = std::function<bool(App&, Invocation&)>;

/// The running shell: windows, web views, plugins and managed state.
class App {
 public:
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Opens the configured windows, runs the start-up hook and the event loop until the last
  /// window closes. Fails when there is no display, a window cannot be made or the hook fails.
  Status run();

  /// Adds a plugin while the app runs (the start-up hook's registrations); refuses a name twice.
  Status register_plugin(std::unique_ptr<Plugin> plugin);

  std::vector<std::string> plugin_names() const;
  Plugin* plugin(std::string_view name) const;
  Window* window(std::string_view label) const;
  /// The window whose web view this is, or null.
  Window* window_of(const void* web_view) const;
  /// Whether the calling window may run a `plugin:` command; the refusal is the page's error text.
  Status check_access(const std::string& command, const Window* window) const;
  const AppContext& context() const { return context_; }
  const LaunchOptions& launch_options() const { return options_; }
  ManagedState& state() { return state_; }
  const std::string& invoke_key() const { return invoke_key_; }
  const std::string& origin() const;
  const CommandHandler& command_handler() const { return command_handler_; }
  /// Paths the user picked in a dialog, which file commands may touch for the rest of the run.
  RuntimeScope& runtime_scope() { return runtime_scope_; }
  /// What commands handed the page by id until it closes them.
  ResourceTable& resources() { return resources_; }
  /// Tells every plugin that `window` closes (the window-state plugin saves then).
  void notify_closing(Window& window);
  /// Saves what plugins keep across runs, before the process ends or restarts.
  void save_state();

 private:
  friend class Builder;
  App() = default;
  struct Runtime;

  AppContext context_;
  LaunchOptions options_;
  std::string invoke_key_;
  std::string bootstrap_script_;
  std::vector<std::unique_ptr<Plugin>> plugins_;  ///< added by the product, in order
  std::vector<std::unique_ptr<Plugin>>
      core_plugins_;  ///< the shell's own: app, event, path, resources, window
  ManagedState state_;
  CommandHandler command_handler_;
  SetupHook setup_hook_;
  RuntimeScope runtime_scope_;
  ResourceTable resources_;
  std::unique_ptr<Runtime> runtime_;

  template <class F>
  void each_plugin(F&& f) {
    for (auto& p : core_plugins_) f(*p);
    for (auto& p : plugins_) f(*p);
  }
};

/// Assembles the shell: the invoke key and bootstrap script first, then what the product adds.
class Builder {
 public:
  explicit Builder(LaunchOptions options = {});

  Builder& plugin(std::unique_ptr<Plugin> plugin);
  /// Registers a managed value; false when one of that type is already registered.
  template <class T>
  bool manage(T value) {
    return state_.manage(std::move(value));
  }
  Builder& invoke_handler(CommandHandler handler);
  Builder& setup(SetupHook hook);

  std::vector<std::string> plugin_names() const;
  const std::string& invoke_key() const { return invoke_key_; }
  const std::string& bootstrap_script() const { return bootstrap_script_; }
  const ManagedState& state() const { return state_; }

  /// The app, owning the context and everything added; the builder is spent.
  std::unique_ptr<App> build(AppContext context);

 private:
  LaunchOptions options_;
  std::string invoke_key_;
  std::string bootstrap_script_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  ManagedState state_;
  CommandHandler command_handler_;
  SetupHook setup_hook_;
};

/// The page's bootstrap script with the invoke key written in.
std::string bootstrap_script_with_key(const std::string& invoke_key);

}  // namespace ovla::shell
