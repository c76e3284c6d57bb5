/*
 * Shows native GTK file choosers and message boxes without blocking. Each method builds its
 * dialog, moves the caller's callback to the heap, connects it to the "response" signal and
 * returns once the dialog is shown. The answer comes later from the GTK main loop, and the
 * response handler then frees both callback and dialog.
 */
#include <gtk/gtk.h>

#include "shell/dialog_backend.hpp"
#include "shell/window.hpp"

namespace ovla::shell {

namespace {

// A null parent is allowed and gives a dialog tied to no window.
GtkWindow* gtk_parent(Window* parent) { return parent ? parent->gtk_window() : nullptr; }

class GtkDialogBackend final : public DialogBackend {
 public:
  using Picked = std::function<void(std::optional<std::string>)>;
  using Confirmed = std::function<void(bool)>;

  void pick_file(Window* parent, const FileDialogRequest& request, Picked done) override {
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        request.title.empty() ? nullptr : request.title.c_str(), gtk_parent(parent),
        request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr,
        nullptr);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
    if (!request.default_path.empty()) {
      // An absolute path is split: "/home/u/a.txt" opens folder "/home/u" and, when saving,
      // suggests "a.txt". A relative path has no folder to show, so it serves just as the
      // suggested name when saving and is ignored when opening.
      if (g_path_is_absolute(request.default_path.c_str())) {
        g_autofree gchar* dir = g_path_get_dirname(request.default_path.c_str());
        g_autofree gchar* base = g_path_get_basename(request.default_path.c_str());
        gtk_file_chooser_set_current_folder(fc, dir);
        if (request.save) gtk_file_chooser_set_current_name(fc, base);
      } else if (request.save) {
        gtk_file_chooser_set_current_name(fc, request.default_path.c_str());
      }
    }
    for (const auto& [name, extensions] : request.filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, name.c_str());
      // Extensions come without their dot: "png" becomes the pattern "*.png".
      for (const auto& ext : extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
      gtk_file_chooser_add_filter(fc, filter);
    }
    // The chooser's own reference and the callback go to the response handler, which runs once.
    g_signal_connect(
        chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
          g_autoptr(GtkNativeDialog) owned = dialog;
          const std::unique_ptr<Picked> picked_done(static_cast<Picked*>(data));
          std::optional<std::string> picked;
          // Cancelling or closing the chooser leaves `picked` empty, as does an accepted choice
          // that has no local file name.
          if (response == GTK_RESPONSE_ACCEPT) {
            g_autofree gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
            if (file) picked = file;
          }
          (*picked_done)(picked);
        }),
        new Picked(std::move(done)));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }

  void message(Window* parent, const std::string& title, const std::string& text, bool ask,
               Confirmed done) override {
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    GtkWidget* dialog = gtk_message_dialog_new(
        gtk_parent(parent), GTK_DIALOG_MODAL, ask ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
        ask ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", text.c_str());
    if (!title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    g_signal_connect(dialog, "response",
                     G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                       // Takes the callback back from the signal's data, so it is freed when the
                       // handler ends. Closing the box by Escape or its frame gives another
                       // response than OK and so counts as false.
                       const std::unique_ptr<Confirmed> confirmed(static_cast<Confirmed*>(data));
                       (*confirmed)(response == GTK_RESPONSE_OK);
                       gtk_widget_destroy(GTK_WIDGET(d));
                     }),
                     new Confirmed(std::move(done)));
    gtk_widget_show(dialog);
  }
};

}  // namespace

std::unique_ptr<DialogBackend> gtk_dialog_backend() { return std::make_unique<GtkDialogBackend>(); }

}  // namespace ovla::shell
