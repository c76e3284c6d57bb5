#include "lib/setup_hook.hpp"

#include "shell/plugin.hpp"
#include "shell/plugins/process_plugin.hpp"
#include "store_updates/is_store_install.hpp"

namespace ovla::lib {

Status setup_hook_for(shell::App& app, const Result<bool>& store_install) {
  if (store_install.ok() && !store_install.value()) {
    if (Status added = app.register_plugin(std::make_unique<shell::NamedPlugin>("updater")); !added)
      return added;
  }
  return app.register_plugin(std::make_unique<shell::ProcessPlugin>());
}

Status setup_hook(shell::App& app) {
  return setup_hook_for(app, store_updates::is_store_install());
}

}  // namespace ovla::lib
