#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <gtk/gtk.h>

#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// What a file dialog asks.
struct FileDialogRequest {
  bool save = false;
  std::string title;
  std::string default_path;
  std::vector<std::pair<std::string, std::vector<std::string>>> filters;  ///< name, extensions
};

/// Shows native dialogs; the GTK backend in the product, a scripted one in tests.
class DialogBackend {
 public:
  virtual ~DialogBackend() = default;
  /// Calls `done` once with the picked path, or nothing when cancelled.
  virtual void pick_file(GtkWindow* parent, const FileDialogRequest& request,
                         std::function<void(std::optional<std::string>)> done) = 0;
  /// Shows a message; `done` gets whether the user confirmed.
  virtual void message(GtkWindow* parent, const std::string& title, const std::string& text, bool ask,
                       std::function<void(bool)> done) = 0;
};

std::unique_ptr<DialogBackend> gtk_dialog_backend();

/// `dialog`: save and open dialogs whose picked paths join the run-time file scope, and
/// message boxes (the page's alert and confirm).
class DialogPlugin final : public TablePlugin {
 public:
  explicit DialogPlugin(std::shared_ptr<DialogBackend> backend);
  std::string name() const override { return "dialog"; }

 private:
  std::shared_ptr<DialogBackend> backend_;
};

/// Opens addresses in the desktop's default handler; the product's, or a recording one in tests.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual Status open(const std::string& url) = 0;
};

std::unique_ptr<UrlOpener> desktop_url_opener();

/// `opener`: `open_url` within the plugin's address scope.
class OpenerPlugin final : public TablePlugin {
 public:
  explicit OpenerPlugin(std::shared_ptr<UrlOpener> opener);
  std::string name() const override { return "opener"; }

 private:
  std::shared_ptr<UrlOpener> opener_;
};

/// Whether an address matches an allowed `url` pattern of the scope.
bool url_allowed(const std::string& url, const AclScope& scope);

}  // namespace ovla::shell
