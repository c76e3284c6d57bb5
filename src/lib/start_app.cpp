/*
 * Assembles the shell, builds the application context, runs the main loop and ends the process.
 * The plugins, the store-update state, the command dispatcher and the setup hook are given to the
 * builder first; the context is needed only when the builder makes the app. A failure on the way
 * goes through `fatal`, which prints its text and exits.
 */
#include "lib/start_app.hpp"

#include <pthread.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

#include "lib/dispatch_command.hpp"
#include "lib/setup_hook.hpp"
#include "shell/plugins/dialog_plugin.hpp"
#include "shell/plugins/fs_plugin.hpp"
#include "shell/plugins/opener_plugin.hpp"
#include "shell/plugins/window_state.hpp"
#include "store_updates/store_updates.hpp"

namespace ovla::lib {

namespace {

[[noreturn]] void fatal(const std::string& message, int code = 101) {
  std::cerr << message << '\n';
  std::exit(code);
}

// The context is one very large generated routine: it runs on a thread with an 8 MiB stack.
Result<shell::AppContext> build_context_on_its_thread() {
  constexpr std::size_t stack_size = 8 * 1024 * 1024;
  // The job lives on this function's stack and the thread writes into it, so the join below must
  // come before the return. The optional is there because a Result cannot be default-constructed.
  struct Job {
    std::optional<Result<shell::AppContext>> result;
  } job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_size);
  pthread_t thread;
  const int created = pthread_create(
      &thread, &attr,
      [](void* data) -> void* {
        pthread_setname_np(pthread_self(), "app-context");
        static_cast<Job*>(data)->result.emplace(shell::build_app_context());
        return nullptr;
      },
      &job);
  pthread_attr_destroy(&attr);
  if (created != 0)
    fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(created));
  pthread_join(thread, nullptr);
  return std::move(*job.result);
}

}  // namespace

shell::Builder assemble_shell(shell::LaunchOptions options) {
  // A backend given in the options takes precedence; the desktop one is created only when none was
  // given.
  auto dialogs = options.dialogs ? options.dialogs : std::shared_ptr(shell::gtk_dialog_backend());
  auto opener = options.opener ? options.opener : std::shared_ptr(shell::desktop_url_opener());
  shell::Builder builder(options);
  builder.plugin(std::make_unique<shell::WindowStatePlugin>(shell::state_all, ".window-state.json"))
      .plugin(std::make_unique<shell::OpenerPlugin>(opener))
      .plugin(std::make_unique<shell::DialogPlugin>(dialogs))
      .plugin(std::make_unique<shell::FsPlugin>());
  // The Store commands later look this state up by its type, so it has to be managed before the
  // app runs.
  if (!builder.manage(store_updates::StoreUpdates{}))
    fatal("the store-update state is already managed");
  builder.invoke_handler(dispatch_command).setup(setup_hook);
  return builder;
}

void start_app(shell::LaunchOptions options) {
  shell::Builder builder = assemble_shell(options);
  auto context = build_context_on_its_thread();
  if (!context)
    fatal("the generated application context failed during creation: " + context.error().message);
  auto app = builder.build(std::move(context.value()));
  if (Status ran = app->run(); !ran) fatal(ran.error().message);
  // The loop ended with the last window: the process ends here, without tearing the web
  // views down one by one.
  std::fflush(nullptr);
  // _exit runs no exit handlers and flushes no stdio buffers, which is why the streams are flushed
  // just before it.
  _exit(0);
}

}  // namespace ovla::lib
