#pragma once

#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// `app`: the product's name, version and identifier from the context.
class AppInfoPlugin final : public TablePlugin {
 public:
  AppInfoPlugin();
  std::string name() const override { return "app"; }
};

}  // namespace ovla::shell
