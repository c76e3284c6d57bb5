#pragma once

#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// File access within the access table's path scopes: exists, mkdir, read_dir, read_file,
/// read_text_file, remove, rename, stat, write_file. Paths are checked on the main thread and
/// the file work runs on the blocking pool. Writes replace the file through a temporary file in
/// the same folder (with `createNew`, only where no file is yet; a taken path is refused with
/// "file exists: " and the path); when the first window opens, stale temporaries under
/// "$HOME/Ovla" go.
class FsPlugin final : public TablePlugin {
 public:
  FsPlugin();
  std::string name() const override { return "fs"; }
  void on_window_created(App& app, Window& window) override;

 private:
  bool swept_ = false;
};

}  // namespace ovla::shell
