#pragma once

#include <memory>

#include "shell/gl_renderer.hpp"
#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// `app`: the product's name, version and identifier from the context, and the name of the
/// renderer the graphics driver draws with (read once, from the first window on).
class AppInfoPlugin final : public TablePlugin {
 public:
  explicit AppInfoPlugin(
      std::shared_ptr<GlRendererProbe> renderer = std::make_shared<GlRendererProbe>());
  std::string name() const override { return "app"; }
  void on_window_created(App&, Window&) override { renderer_->start(); }

 private:
  std::shared_ptr<GlRendererProbe> renderer_;
};

}  // namespace ovla::shell
