#pragma once

#include <map>
#include <string>

#include "shell/app.hpp"
#include "shell/invocation.hpp"
#include "shell/plugin.hpp"

namespace ovla::shell {

/// A plugin whose commands are a table from name to handler.
class TablePlugin : public Plugin {
 public:
  using Handler = std::function<void(App&, Invocation&)>;

  bool handle(App& app, const std::string& command, Invocation& inv) override {
    const auto it = commands_.find(command);
    if (it == commands_.end()) return false;
    it->second(app, inv);
    return true;
  }

 protected:
  std::map<std::string, Handler> commands_;
};

}  // namespace ovla::shell
