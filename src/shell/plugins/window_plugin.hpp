#pragma once

#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// `window`: full screen, maximize, minimize, close (asks the page first) and destroy.
class WindowPlugin final : public TablePlugin {
 public:
  WindowPlugin();
  std::string name() const override { return "window"; }
  void on_window_created(App& app, Window& window) override;
};

}  // namespace ovla::shell
