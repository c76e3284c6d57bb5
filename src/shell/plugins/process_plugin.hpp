#pragma once

#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// `process`: relaunch of the executable, and exit (which the access table refuses).
class ProcessPlugin final : public TablePlugin {
 public:
  ProcessPlugin();
  std::string name() const override { return "process"; }
};

}  // namespace ovla::shell
