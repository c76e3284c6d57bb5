#pragma once

#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// File access within the access table's path scopes: exists, mkdir, read_dir, read_file,
/// read_text_file, remove, rename, stat, write_file. Writes replace the file through a
/// temporary file in the same folder.
class FsPlugin final : public TablePlugin {
 public:
  FsPlugin();
  std::string name() const override { return "fs"; }
};

}  // namespace ovla::shell
