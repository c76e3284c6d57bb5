#pragma once

#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// `resources`: `close {rid}` releases what a command handed the page.
class ResourcesPlugin final : public TablePlugin {
 public:
  ResourcesPlugin();
  std::string name() const override { return "resources"; }
};

}  // namespace ovla::shell
