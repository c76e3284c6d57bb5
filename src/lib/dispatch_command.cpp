/*
 * Routes a page command, by exact name, to the function that runs it. The table near the end pairs
 * each name with a function that reads its own arguments and answers through the invocation or its
 * reply slot. The account commands answer from a credential-store callback and the two Store tasks
 * from a coroutine, so their answers can come after dispatch_command has returned; the other
 * commands answer before they return.
 */
#include "lib/dispatch_command.hpp"

#include <array>
#include <string_view>

#include "lib/account_token.hpp"
#include "shell/async_runtime.hpp"
#include "shell/window.hpp"
#include "store_updates/is_store_install.hpp"
#include "store_updates/store_commands.hpp"

namespace ovla::lib {

using nlohmann::json;
using shell::App;
using shell::Invocation;

std::string greet(const std::string& name) {
  return "Hello, " + name + "! You've been greeted from Ovla.";
}

namespace {

void answer(const shell::ReplySlot& reply, Result<json> result) {
  reply.answer(result ? shell::Reply::of(std::move(result.value()))
                      : shell::Reply::failure(result.error().message));
}

void run_greet(App&, Invocation& inv) {
  const auto name = shell::string_arg(inv, "name");
  if (!name) return inv.reject(name.error().message);
  inv.resolve(greet(name.value()));
}

void run_inspect_app(App&, Invocation& inv) {
  const auto window = inv.caller();
  if (!window) return inv.reject(window.error().message);
  window.value()->show_inspector();
  inv.resolve(nullptr);
}

void run_updates_managed_by_store(App&, Invocation& inv) {
  const auto store = store_updates::is_store_install();
  answer(inv.reply(), store ? Result<json>(json(store.value())) : Result<json>(store.error()));
}

// The account commands answer from the credential store's callback, which may come later on
// the main loop; only the reply slot is kept, never the arguments with the token.
CommandDone answer_later(const Invocation& inv) {
  return [reply = inv.reply()](Result<json> result) { answer(reply, std::move(result)); };
}

void run_account_token_save(App&, Invocation& inv) {
  auto token = shell::string_arg(inv, "token");
  if (!token) return inv.reject(token.error().message);
  // The environment is a temporary that ends with this statement, though the answer may come
  // later. That works because account_token_save copies the store pointer into its entry and keeps
  // no reference to the environment.
  account_token_save(system_account_environment(), std::move(token.value()), answer_later(inv));
  // A moved-from string has unspecified content, so whatever the move left behind is wiped as
  // well.
  platform::wipe(token.value());
}

void run_account_token_load(App&, Invocation& inv) {
  account_token_load(system_account_environment(), answer_later(inv));
}

void run_account_token_delete(App&, Invocation& inv) {
  account_token_delete(system_account_environment(), answer_later(inv));
}

store_updates::StoreEnvironment store_environment(App& app) {
  return store_updates::system_store_environment(app.state().get<store_updates::StoreUpdates>());
}

// The asynchronous commands: a detached task on the run time reads its own arguments and answers
// through the invocation's reply when it ends.
template <auto command>
void spawn_store_task(App& app, Invocation& inv) {
  // The task owns its environment and a copy of the invocation, because `app` and `inv` are
  // references that belong to the caller and the task may outlast this call.
  shell::AsyncRuntime::instance().spawn(
      [env = store_environment(app), inv]() -> asio::awaitable<void> {
        answer(inv.reply(), co_await command(env, inv));
      });
}

void run_dismiss_store_update(App& app, Invocation& inv) {
  // The window is not used further; the call just has to come from one. The first failing check
  // decides the error text: window, then id, then state.
  if (const auto window = store_updates::calling_native_window(inv); !window)
    return inv.reject(window.error().message);
  const auto id = shell::u32_arg(inv, "id");
  if (!id) return inv.reject(id.error().message);
  auto* updates = app.state().get<store_updates::StoreUpdates>();
  if (!updates) return inv.reject("the Store update state is not managed");
  answer(inv.reply(), store_updates::dismiss_store_update(*updates, id.value()));
}

// These two wrappers give the store functions the one signature that spawn_store_task calls. They
// are not coroutines themselves but pass on the awaitable they receive.
asio::awaitable<Result<json>> check_command(store_updates::StoreEnvironment env, Invocation inv) {
  return store_updates::check_store_updates(std::move(env), std::move(inv));
}
asio::awaitable<Result<json>> step_command(store_updates::StoreEnvironment env, Invocation inv) {
  return store_updates::store_update_step(std::move(env), std::move(inv));
}

struct Command {
  std::string_view name;
  void (*run)(App&, Invocation&);
};

// The size must match the number of rows: with fewer rows than the size, the leftover entries
// would have an empty name and a null `run`.
constexpr std::array<Command, 9> commands{{
    {"greet", run_greet},
    {"inspect_app", run_inspect_app},
    {"account_token_save", run_account_token_save},
    {"account_token_load", run_account_token_load},
    {"account_token_delete", run_account_token_delete},
    {"updates_managed_by_store", run_updates_managed_by_store},
    {"check_store_updates", spawn_store_task<check_command>},
    {"store_update_step", spawn_store_task<step_command>},
    {"dismiss_store_update", run_dismiss_store_update},
}};

}  // namespace

bool dispatch_command(App& app, Invocation& invocation) {
  for (const auto& command : commands) {
    if (command.name == invocation.command()) {
      // True means that the name was known, even if the command rejected its arguments or has yet
      // to answer.
      command.run(app, invocation);
      return true;
    }
  }
  return false;
}

}  // namespace ovla::lib
