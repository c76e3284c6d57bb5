#include "shell/plugins/dialog_plugin.hpp"

#include <fnmatch.h>
#include <gtk/gtk.h>

#include "shell/window.hpp"

namespace ovla::shell {

using nlohmann::json;

namespace {

class GtkDialogBackend final : public DialogBackend {
 public:
  void pick_file(GtkWindow* parent, const FileDialogRequest& request,
                 std::function<void(std::optional<std::string>)> done) override {
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        request.title.empty() ? nullptr : request.title.c_str(), parent,
        request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr);
    GtkFileChooser* fc = GTK_FILE_CHOOSER(chooser);
    gtk_file_chooser_set_do_overwrite_confirmation(fc, TRUE);
    if (!request.default_path.empty()) {
      if (g_path_is_absolute(request.default_path.c_str())) {
        gchar* dir = g_path_get_dirname(request.default_path.c_str());
        gchar* base = g_path_get_basename(request.default_path.c_str());
        gtk_file_chooser_set_current_folder(fc, dir);
        if (request.save) gtk_file_chooser_set_current_name(fc, base);
        g_free(dir);
        g_free(base);
      } else if (request.save) {
        gtk_file_chooser_set_current_name(fc, request.default_path.c_str());
      }
    }
    for (const auto& [name, extensions] : request.filters) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, name.c_str());
      for (const auto& ext : extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
      gtk_file_chooser_add_filter(fc, filter);
    }
    auto* callback = new std::function<void(std::optional<std::string>)>(std::move(done));
    g_signal_connect(chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
                       auto* cb = static_cast<std::function<void(std::optional<std::string>)>*>(data);
                       std::optional<std::string> picked;
                       if (response == GTK_RESPONSE_ACCEPT) {
                         gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
                         if (file) picked = file;
                         g_free(file);
                       }
                       (*cb)(picked);
                       delete cb;
                       g_object_unref(dialog);
                     }),
                     callback);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  }

  void message(GtkWindow* parent, const std::string& title, const std::string& text, bool ask,
               std::function<void(bool)> done) override {
    GtkWidget* dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, ask ? GTK_MESSAGE_QUESTION : GTK_MESSAGE_INFO,
                                               ask ? GTK_BUTTONS_OK_CANCEL : GTK_BUTTONS_OK, "%s", text.c_str());
    if (!title.empty()) gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    auto* callback = new std::function<void(bool)>(std::move(done));
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog* d, gint response, gpointer data) {
                       auto* cb = static_cast<std::function<void(bool)>*>(data);
                       (*cb)(response == GTK_RESPONSE_OK);
                       delete cb;
                       gtk_widget_destroy(GTK_WIDGET(d));
                     }),
                     callback);
    gtk_widget_show(dialog);
  }
};

class DesktopUrlOpener final : public UrlOpener {
 public:
  Status open(const std::string& url) override {
    GError* error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return success();
    std::string message = std::string("failed to open ") + url + ": " + (error ? error->message : "no handler");
    if (error) g_error_free(error);
    return Error{message};
  }
};

Result<FileDialogRequest> request_of(const Invocation& inv, bool save) {
  FileDialogRequest request;
  request.save = save;
  const json& args = inv.args();
  if (const auto title = optional_string_arg(inv, "title"); title && title.value()) request.title = *title.value();
  const auto path = optional_string_arg(inv, "defaultPath");
  if (!path) return path.error();
  if (path.value()) request.default_path = *path.value();
  if (const auto it = args.find("filters"); it != args.end() && it->is_array()) {
    for (const auto& f : *it) {
      if (!f.is_object() || !f.value("name", json()).is_string() || !f.value("extensions", json()).is_array()) {
        return Error{"invalid args `filters` for command `" + inv.command() + "`: expected [{name, extensions}]"};
      }
      std::vector<std::string> extensions;
      for (const auto& e : f["extensions"]) {
        if (e.is_string()) extensions.push_back(e.get<std::string>());
      }
      request.filters.emplace_back(f["name"].get<std::string>(), std::move(extensions));
    }
  }
  return request;
}

GtkWindow* parent_of(const Invocation& inv) { return inv.window() ? inv.window()->gtk_window() : nullptr; }

}  // namespace

std::unique_ptr<DialogBackend> gtk_dialog_backend() { return std::make_unique<GtkDialogBackend>(); }
std::unique_ptr<UrlOpener> desktop_url_opener() { return std::make_unique<DesktopUrlOpener>(); }

DialogPlugin::DialogPlugin(std::shared_ptr<DialogBackend> backend) : backend_(std::move(backend)) {
  for (const bool save : {true, false}) {
    commands_[save ? "save" : "open"] = [this, save](App& app, Invocation& inv) {
      const auto request = request_of(inv, save);
      if (!request) return inv.reject(request.error().message);
      if (inv.args().value("directory", json(false)) == json(true) || inv.args().value("multiple", json(false)) == json(true)) {
        return inv.reject("this shell's dialog picks one file");
      }
      App* running = &app;
      backend_->pick_file(parent_of(inv), request.value(), [running, reply = inv.reply()](std::optional<std::string> picked) {
        if (picked) running->runtime_scope().allow(*picked, g_get_home_dir());
        reply.answer(Reply::of(picked ? json(*picked) : json(nullptr)));
      });
    };
  }
  commands_["message"] = [this](App&, Invocation& inv) {
    const auto text = string_arg(inv, "message");
    if (!text) return inv.reject(text.error().message);
    const auto title = optional_string_arg(inv, "title");
    const bool ask = inv.args().value("kind", json("")) == json("confirm");
    backend_->message(parent_of(inv), title && title.value() ? *title.value() : "", text.value(), ask,
                      [reply = inv.reply()](bool ok) { reply.answer(Reply::of(ok)); });
  };
}

bool url_allowed(const std::string& url, const AclScope& scope) {
  auto matches = [&](const std::vector<json>& values) {
    return std::any_of(values.begin(), values.end(), [&](const json& v) {
      const auto it = v.find("url");
      return it != v.end() && it->is_string() && fnmatch(it->get<std::string>().c_str(), url.c_str(), 0) == 0;
    });
  };
  return !matches(scope.deny) && matches(scope.allow);
}

OpenerPlugin::OpenerPlugin(std::shared_ptr<UrlOpener> opener) : opener_(std::move(opener)) {
  commands_["open_url"] = [this](App& app, Invocation& inv) {
    const auto url = string_arg(inv, "url");
    if (!url) return inv.reject(url.error().message);
    const std::string label = inv.window() ? inv.window()->label() : "";
    if (!url_allowed(url.value(), app.context().access.scope_of(inv.command(), label))) {
      return inv.reject("Not allowed to open url " + url.value());
    }
    const Status opened = opener_->open(url.value());
    if (!opened) return inv.reject(opened.error().message);
    inv.resolve(nullptr);
  };
}

}  // namespace ovla::shell
