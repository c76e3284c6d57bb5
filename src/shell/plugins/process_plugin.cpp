/*
 * Ends or relaunches the process, saving the app's state first because nothing after a successful
 * exit or relaunch runs.
 */
#include "shell/plugins/process_plugin.hpp"

#include <cstdlib>

#include "platform/relaunch.hpp"

namespace ovla::shell {

ProcessPlugin::ProcessPlugin() {
  commands_["exit"] = [](App& app, Invocation& inv) {
    const auto code = i64_arg(inv, "code");
    if (!code) return inv.reject(code.error().message);
    app.save_state();
    std::exit(static_cast<int>(code.value()));
  };
  commands_["restart"] = [](App& app, Invocation& inv) {
    app.save_state();
    // Comes back only with a failure, which the page then receives.
    const Error failed = platform::relaunch();
    inv.reject("failed to restart: " + failed.message);
  };
}

}  // namespace ovla::shell
