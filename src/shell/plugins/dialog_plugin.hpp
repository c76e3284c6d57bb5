#pragma once

#include <memory>

#include "shell/dialog_backend.hpp"
#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// `dialog`: save and open dialogs whose picked paths join the run-time file scope, and
/// message boxes (the page's alert and confirm).
class DialogPlugin final : public TablePlugin {
 public:
  explicit DialogPlugin(std::shared_ptr<DialogBackend> backend);
  std::string name() const override { return "dialog"; }

 private:
  std::shared_ptr<DialogBackend> backend_;
};

}  // namespace ovla::shell
