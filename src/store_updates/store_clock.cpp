/*
 * Implements the Store wait with asio's steady timer, so changes to the system's wall clock do not
 * affect it.
 */
#include "store_updates/store_clock.hpp"

#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace ovla::store_updates {

namespace {

class SteadyStoreClock : public StoreClock {
 public:
  asio::awaitable<void> sleep_for(std::chrono::milliseconds duration) override {
    // The timer lives in the coroutine frame, so one clock object can serve overlapping sleeps.
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    co_await timer.async_wait(asio::use_awaitable);
  }
};

}  // namespace

std::shared_ptr<StoreClock> steady_store_clock() {
  static const auto clock = std::make_shared<SteadyStoreClock>();
  return clock;
}

}  // namespace ovla::store_updates
