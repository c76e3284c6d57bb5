#include "shell/plugins/app_info_plugin.hpp"

namespace ovla::shell {

AppInfoPlugin::AppInfoPlugin() {
  commands_["name"] = [](App& app, Invocation& inv) { inv.resolve(app.context().package.name); };
  commands_["version"] = [](App& app, Invocation& inv) {
    inv.resolve(app.context().package.version);
  };
  commands_["identifier"] = [](App& app, Invocation& inv) {
    inv.resolve(app.context().identifier);
  };
}

}  // namespace ovla::shell
