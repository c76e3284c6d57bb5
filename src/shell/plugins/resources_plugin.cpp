/*
 * Lets the page release a resource by its id; an id that close() does not accept is rejected by
 * number.
 */
#include "shell/plugins/resources_plugin.hpp"

namespace ovla::shell {

ResourcesPlugin::ResourcesPlugin() {
  commands_["close"] = [](App& app, Invocation& inv) {
    const auto rid = u32_arg(inv, "rid");
    if (!rid) return inv.reject(rid.error().message);
    if (!app.resources().close(rid.value()))
      return inv.reject("resource id " + std::to_string(rid.value()) + " is invalid");
    inv.resolve(nullptr);
  };
}

}  // namespace ovla::shell
