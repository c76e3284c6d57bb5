#pragma once

#include <asio/experimental/concurrent_channel.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "common/result.hpp"

namespace ovla::store_updates {

/// Runs a closure on the main thread at its next turn (the shell's `post_to_main`).
using MainThreadPost = std::function<void(std::function<void()>)>;

/// The answer when the main thread drops the work unrun (its event loop has ended).
inline constexpr char update_window_closed[] = "The update window closed.";

/// Runs `work` on the main thread through `post` and awaits its single answer over a channel of
/// capacity one. Work dropped unrun answers `update_window_closed`; an exception thrown by the
/// work answers its text rather than crossing the main loop.
template <class T>
asio::awaitable<Result<T>> call_on_main_thread(const MainThreadPost& post,
                                               std::function<Result<T>()> work) {
  using Answer =
      asio::experimental::concurrent_channel<void(asio::error_code, std::optional<Result<T>>)>;
  auto answer = std::make_shared<Answer>(co_await asio::this_coro::executor, 1);
  struct Call {
    Call(std::shared_ptr<Answer> a, std::function<Result<T>()> w)
        : answer(std::move(a)), work(std::move(w)) {}
    std::shared_ptr<Answer> answer;
    std::function<Result<T>()> work;
    bool ran = false;
    ~Call() {
      if (!ran)
        answer->try_send(asio::error_code{}, std::optional<Result<T>>(Error{update_window_closed}));
    }
    void run() {
      ran = true;
      try {
        answer->try_send(asio::error_code{}, std::optional<Result<T>>(work()));
      } catch (const std::exception& failure) {
        answer->try_send(asio::error_code{}, std::optional<Result<T>>(Error{failure.what()}));
      } catch (...) {
        answer->try_send(asio::error_code{},
                         std::optional<Result<T>>(Error{"the update task failed"}));
      }
    }
  };
  auto call = std::make_shared<Call>(answer, std::move(work));
  post([call] { call->run(); });
  call.reset();
  co_return std::move(*co_await answer->async_receive(asio::use_awaitable));
}

}  // namespace ovla::store_updates
