#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ovla::shell {

class Window;

/// What a file dialog asks.
struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string default_path;
  std::vector<std::pair<std::string, std::vector<std::string>>> filters;  ///< name, extensions
};

/// Shows native dialogs over `parent` (null: no parent); the GTK backend in the product, a
/// scripted one in tests.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  /// Calls `done` once with the picked path, or nothing when cancelled.
  virtual void pick_file(Window* parent, const FileDialogRequest& request,
                         std::function<void(std::optional<std::string>)> done) = 0;
  /// Shows a message; `done` gets whether the user confirmed.
  virtual void message(Window* parent, const std::string& title, const std::string& text, bool ask,
                       std::function<void(bool)> done) = 0;
};

/// The toolkit's own file chooser and message boxes.
std::unique_ptr<DialogBackend> gtk_dialog_backend();

}  // namespace ovla::shell
