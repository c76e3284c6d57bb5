#pragma once

#include <string>

namespace ovla::shell {

class App;
class Invocation;
class Window;

/// A part of the shell that the builder or the start-up hook adds; it may watch windows
/// and, once the bridge routes `plugin:NAME|CMD` to it, answer the page's commands.
class Plugin {
 public:
  virtual ~Plugin() = default;
  /// The name the page uses in `plugin:NAME|CMD`.
  virtual std::string name() const = 0;
  /// Called on the main thread after a window is made and before it is shown.
  virtual void on_window_created(App&, Window&) {}
  /// Called on the main thread when a window is about to close.
  virtual void on_window_closing(App&, Window&) {}
  /// Answers `plugin:NAME|command` (the access table has allowed it); false when the plugin
  /// has no such command. Called on the main thread; may answer later from any thread.
  virtual bool handle(App&, const std::string& /*command*/, Invocation&) { return false; }
};

/// A plugin with no behaviour of its own yet: it only holds its place in the order.
class NamedPlugin final : public Plugin {
 public:
  explicit NamedPlugin(std::string name) : name_(std::move(name)) {}
  std::string name() const override { return name_; }

 private:
  std::string name_;
};

}  // namespace ovla::shell
