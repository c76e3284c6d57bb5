#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <string>

#include "common/result.hpp"
#include "shell/plugin.hpp"

namespace ovla::shell {

/// Which aspects of a window are remembered; the default builder keeps them all (63).
enum WindowStateFlags : unsigned {
  state_size = 1,
  state_position = 2,
  state_maximized = 4,
  state_visible = 8,
  state_decorations = 16,
  state_fullscreen = 32,
  state_all = 63,
};

/// What is remembered of one window.
struct WindowState {
  int width = 0, height = 0, x = 0, y = 0;
  bool has_position = false, maximized = false, visible = true, decorated = true,
       fullscreen = false;
};

/// Reads and writes the state file: `{"main": {"width": …, …}}`; unreadable files read as empty.
std::map<std::string, WindowState> parse_window_states(const std::string& text);
std::string serialize_window_states(const std::map<std::string, WindowState>& states);

/// Remembers each window's size, position and states in the per-application config folder
/// and restores them at the next start.
class WindowStatePlugin final : public Plugin {
 public:
  explicit WindowStatePlugin(unsigned flags = state_all,
                             std::string filename = ".window-state.json")
      : flags_(flags), filename_(std::move(filename)) {}

  std::string name() const override { return "window-state"; }
  void on_window_created(App& app, Window& window) override;
  void on_window_closing(App& app, Window& window) override;
  bool handle(App& app, const std::string& command, Invocation& inv) override;

  const std::string& filename() const { return filename_; }
  /// The state file's path for this application.
  std::string state_path(const App& app) const;
  /// Writes the current state of every tracked window, making its folder when needed.
  Status save(const App& app);

 private:
  /// What the state file holds now; empty when it cannot be read.
  std::map<std::string, WindowState> read_saved(const App& app) const;

  unsigned flags_;
  std::string filename_;
  std::map<std::string, WindowState> states_;
};

}  // namespace ovla::shell
