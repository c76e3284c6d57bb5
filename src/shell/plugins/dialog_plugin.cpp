/*
 * Turns the page's `open`, `save` and `message` commands into backend dialogs and answers from the
 * backend's callbacks. Open and save share one handler: the arguments become a FileDialogRequest,
 * the backend shows it, and a picked path joins the run-time file scope before the page receives
 * it.
 */
#include "shell/plugins/dialog_plugin.hpp"

#include <glib.h>

namespace ovla::shell {

using nlohmann::json;

namespace {

// A `title` of the wrong type is dropped and the dialog still opens, while a bad `defaultPath`
// fails the command.
Result<FileDialogRequest> request_of(const Invocation& inv, bool save) {
  FileDialogRequest request;
  request.save = save;
  const json& args = inv.args();
  if (const auto title = optional_string_arg(inv, "title"); title && title.value())
    request.title = *title.value();
  const auto path = optional_string_arg(inv, "defaultPath");
  if (!path) return path.error();
  if (path.value()) request.default_path = *path.value();
  if (const auto it = args.find("filters"); it != args.end() && it->is_array()) {
    for (const auto& f : *it) {
      // The object test comes first because value() throws on other JSON types. A missing key
      // reads as null and so fails like a mistyped one.
      if (!f.is_object() || !f.value("name", json()).is_string() ||
          !f.value("extensions", json()).is_array()) {
        return Error{"invalid args `filters` for command `" + inv.command() +
                     "`: expected [{name, extensions}]"};
      }
      std::vector<std::string> extensions;
      // Entries that are not strings are skipped: `["png", 7]` gives just `png`.
      for (const auto& e : f["extensions"]) {
        if (e.is_string()) extensions.push_back(e.get<std::string>());
      }
      request.filters.emplace_back(f["name"].get<std::string>(), std::move(extensions));
    }
  }
  return request;
}

}  // namespace

DialogPlugin::DialogPlugin(std::shared_ptr<DialogBackend> backend) : backend_(std::move(backend)) {
  for (const bool save : {true, false}) {
    commands_[save ? "save" : "open"] = [this, save](App& app, Invocation& inv) {
      const auto request = request_of(inv, save);
      if (!request) return inv.reject(request.error().message);
      if (inv.args().value("directory", json(false)) == json(true) ||
          inv.args().value("multiple", json(false)) == json(true)) {
        return inv.reject("this shell's dialog picks one file");
      }
      App* running = &app;
      // The callback holds its own copy of the reply and a plain pointer to the app, so the app
      // must outlive the dialog. The path is allowed before the answer goes out, so a file command
      // sent in response finds it in scope. No pick answers null.
      backend_->pick_file(inv.window(), request.value(),
                          [running, reply = inv.reply()](std::optional<std::string> picked) {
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
    backend_->message(inv.window(), title && title.value() ? *title.value() : "", text.value(), ask,
                      [reply = inv.reply()](bool ok) { reply.answer(Reply::of(ok)); });
  };
}

}  // namespace ovla::shell
