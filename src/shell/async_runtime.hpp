#pragma once

#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <utility>

namespace ovla::shell {

/// The shell's multi-threaded async run time for the asynchronous commands. Tasks are
/// coroutines: waiting (for the main thread, a timer, the Store) frees the worker thread, so a
/// waiting task never holds up the others. Work for the window goes to the main thread through
/// `post_to_main` (see store_updates/main_thread_call.hpp for the awaited form).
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

  /// Runs `work` (a callable, which may be move-only) on a pool of its own for calls that block,
  /// such as file work, so they never hold up the tasks or the main thread.
  template <class Work>
  void run_blocking(Work&& work) {
    asio::post(blocking_, std::forward<Work>(work));
  }

  /// Waits for every task and blocking call to finish and stops the workers (tests).
  void join() {
    pool_.join();
    blocking_.join();
  }

 private:
  AsyncRuntime();
  asio::thread_pool pool_;
  asio::thread_pool blocking_;
};

}  // namespace ovla::shell
