/*
 * Registers the plugins that depend on how the app was installed. The install-kind answer decides
 * whether an updater is built from the configuration and registered, and the process plugin
 * follows in either case unless the updater step failed.
 */
#include "lib/setup_hook.hpp"

#include "platform/executable_path.hpp"
#include "shell/plugin.hpp"
#include "shell/plugins/process_plugin.hpp"
#include "shell/plugins/updater_plugin.hpp"
#include "store_updates/is_store_install.hpp"

namespace ovla::lib {

namespace {

// The self-updater from the configuration; an install replaces the executable that started.
Result<shell::Updater> updater_from(const shell::App& app) {
  const auto executable = platform::starting_executable_path();
  if (!executable) return executable.error();
  const auto& context = app.context();
  auto settings =
      shell::updater_settings(context.plugin_settings, context.version, executable.value());
  if (!settings) return settings.error();
  // A feed from the launch options replaces the endpoints, public key and CA file together; other
  // settings stay as configured. This has to happen before Updater::create takes the settings.
  if (const auto& feed = app.launch_options().update_feed) {
    settings.value().endpoints = {feed->endpoint};
    settings.value().pubkey = feed->pubkey;
    settings.value().extra_ca_file = feed->certificate_file;
  }
  return shell::Updater::create(std::move(settings.value()));
}

}  // namespace

Status setup_hook_for(shell::App& app, const Result<bool>& store_install) {
  // Just a definite "not the Store" registers the updater: false gives both plugins, while true or
  // an error gives the process plugin alone.
  if (store_install.ok() && !store_install.value()) {
    auto updater = updater_from(app);
    if (!updater) return updater.error();
    if (Status added =
            app.register_plugin(std::make_unique<shell::UpdaterPlugin>(std::move(updater.value())));
        !added)
      return added;
  }
  return app.register_plugin(std::make_unique<shell::ProcessPlugin>());
}

Status setup_hook(shell::App& app) {
  return setup_hook_for(app, store_updates::is_store_install());
}

}  // namespace ovla::lib
