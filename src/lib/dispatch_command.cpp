#include "lib/dispatch_command.hpp"

#include <webkit2/webkit2.h>

#include <array>
#include <string_view>

#include "shell/window.hpp"
#include "store_updates/is_store_install.hpp"

namespace ovla::lib {

using shell::App;
using shell::Invocation;
using nlohmann::json;

std::string greet(const std::string& name) { return "Hello, " + name + "! You've been greeted from Ovla."; }

namespace {

void answer(const Invocation& inv, const Result<json>& result) {
  if (result) inv.resolve(result.value());
  else inv.reject(result.error());
}

void run_greet(App&, Invocation& inv) {
  const auto name = shell::string_arg(inv, "name");
  if (!name) return inv.reject(name.error());
  inv.resolve(greet(name.value()));
}

void run_inspect_app(App&, Invocation& inv) {
  if (!inv.window()) return inv.reject("current webview is not a WebviewWindow");
  webkit_web_inspector_show(webkit_web_view_get_inspector(inv.window()->web_view()));
  inv.resolve(nullptr);
}

void run_updates_managed_by_store(App&, Invocation& inv) {
  const auto store = store_updates::is_store_install();
  answer(inv, store ? Result<json>(json(store.value())) : Result<json>(Error{store.error()}));
}

void not_available(App&, Invocation& inv) { inv.reject("Command " + inv.command() + " is not available in this build yet"); }

struct Command {
  std::string_view name;
  void (*run)(App&, Invocation&);
};

constexpr std::array<Command, 9> commands{{
    {"greet", run_greet},
    {"inspect_app", run_inspect_app},
    {"account_token_save", not_available},
    {"account_token_load", not_available},
    {"account_token_delete", not_available},
    {"updates_managed_by_store", run_updates_managed_by_store},
    {"check_store_updates", not_available},
    {"store_update_step", not_available},
    {"dismiss_store_update", not_available},
}};

}  // namespace

bool dispatch_command(App& app, Invocation& invocation) {
  for (const auto& command : commands) {
    if (command.name == invocation.command()) {
      command.run(app, invocation);
      return true;
    }
  }
  return false;
}

}  // namespace ovla::lib
