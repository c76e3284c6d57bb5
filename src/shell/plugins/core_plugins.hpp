#pragma once

#include <map>
#include <memory>
#include <vector>

#include "shell/channel.hpp"
#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// `app`: the product's name, version and identifier from the context.
class AppInfoPlugin final : public TablePlugin {
 public:
  AppInfoPlugin();
  std::string name() const override { return "app"; }
};

/// `path`: the home folder and path arithmetic.
class PathPlugin final : public TablePlugin {
 public:
  PathPlugin();
  std::string name() const override { return "path"; }
};

/// `event`: the page's listeners of host events, reached through channels.
class EventPlugin final : public TablePlugin {
 public:
  EventPlugin();
  std::string name() const override { return "event"; }
  /// Sends `payload` to every listener of `event` in the window; false when none listens.
  bool emit(const std::string& event, const std::string& window, const nlohmann::json& payload);
  bool has_listener(const std::string& event, const std::string& window) const;
  /// A window's page went away: its listeners went with it.
  void forget_window(const std::string& window);

 private:
  struct Listener {
    std::uint32_t id;
    std::string window;
    Channel channel;
  };
  std::map<std::string, std::vector<Listener>> listeners_;
  std::uint32_t next_id_ = 1;
};

/// `window`: full screen, maximize, minimize, close (asks the page first) and destroy.
class WindowPlugin final : public TablePlugin {
 public:
  WindowPlugin();
  std::string name() const override { return "window"; }
  void on_window_created(App& app, Window& window) override;
};

/// `process`: relaunch of the executable, and exit (which the access table refuses).
class ProcessPlugin final : public TablePlugin {
 public:
  ProcessPlugin();
  std::string name() const override { return "process"; }
};

/// The command line the process was started with, for a relaunch.
void remember_command_line(int argc, char** argv);

}  // namespace ovla::shell
