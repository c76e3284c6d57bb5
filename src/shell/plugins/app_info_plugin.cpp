/*
 * Fills the command table with handlers that answer from the app's context, and one that passes
 * the renderer probe's result on.
 */
#include "shell/plugins/app_info_plugin.hpp"

namespace ovla::shell {

AppInfoPlugin::AppInfoPlugin(std::shared_ptr<GlRendererProbe> renderer)
    : renderer_(std::move(renderer)) {
  commands_["name"] = [](App& app, Invocation& inv) { inv.resolve(app.context().package.name); };
  commands_["version"] = [](App& app, Invocation& inv) {
    inv.resolve(app.context().package.version);
  };
  commands_["identifier"] = [](App& app, Invocation& inv) {
    inv.resolve(app.context().identifier);
  };
  // The name, or null when the host cannot tell.
  commands_["gl_renderer"] = [renderer = renderer_](App&, Invocation& inv) {
    // The reply slot is copied because the name may arrive on the probe's thread, after this
    // handler has returned.
    renderer->when_known([reply = inv.reply()](const std::optional<std::string>& name) {
      reply.answer(Reply::of(name ? nlohmann::json(*name) : nlohmann::json(nullptr)));
    });
  };
}

}  // namespace ovla::shell
