#pragma once

#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// `path`: the home folder and path arithmetic.
class PathPlugin final : public TablePlugin {
 public:
  PathPlugin();
  std::string name() const override { return "path"; }
};

}  // namespace ovla::shell
