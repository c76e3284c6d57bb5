#pragma once

#include <webkit2/webkit2.h>

#include <string>

namespace ovla::shell {

class App;

/// The host end of the page's message bridge: requests to "/__ipc/<command>" on the shell's
/// scheme carrying the invoke key. Product commands go to the command handler, `plugin:NAME|CMD`
/// to the plugin; every message is answered exactly once. A message without the key, or from
/// another origin, is dropped after one line on standard error.
class Bridge {
 public:
  explicit Bridge(App& app) : app_(app) {}
  void handle(WebKitURISchemeRequest* request);

 private:
  App& app_;
};

/// The parts of a `plugin:NAME|CMD` command; false for a product command.
bool split_plugin_command(const std::string& command, std::string& plugin, std::string& name);

}  // namespace ovla::shell
