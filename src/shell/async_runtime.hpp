#pragma once

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/channel.hpp>
#include <asio/this_coro.hpp>
#include <asio/thread_pool.hpp>
#include <asio/use_awaitable.hpp>

#include <functional>
#include <memory>
#include <utility>

#include "shell/main_loop.hpp"

namespace ovla::shell {

/// The shell's multi-threaded async run time for the asynchronous commands. Tasks are
/// coroutines: waiting (for the main thread, a timer, the Store) frees the worker thread, so a
/// waiting task never holds up the others.
class AsyncRuntime {
 public:
  /// The process's run time, started on first use.
  static AsyncRuntime& instance();

  asio::thread_pool::executor_type executor() { return pool_.get_executor(); }

  /// Starts a detached task; `task` is a callable returning `asio::awaitable<void>`.
  template <class Task>
  void spawn(Task&& task) {
    asio::co_spawn(pool_, std::forward<Task>(task), asio::detached);
  }

  /// Waits for every task to finish and stops the workers (tests).
  void join() { pool_.join(); }

 private:
  AsyncRuntime();
  asio::thread_pool pool_;
};

/// Runs `work` on the GTK main thread and awaits its single answer over a bounded channel of
/// capacity one.
template <class T>
asio::awaitable<T> run_on_main(std::function<T()> work) {
  auto executor = co_await asio::this_coro::executor;
  using Channel = asio::experimental::channel<void(asio::error_code, T)>;
  auto answer = std::make_shared<Channel>(executor, 1);
  post_to_main([answer, work = std::move(work)]() mutable { answer->try_send(asio::error_code{}, work()); });
  co_return co_await answer->async_receive(asio::use_awaitable);
}

}  // namespace ovla::shell
