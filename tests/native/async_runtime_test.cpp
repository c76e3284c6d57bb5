/*
 * Starts 16 tasks that each wait for a value made on the main thread, and checks that all are
 * answered. The test thread plays the main thread and turns the GLib loop by hand, so the posted
 * calls run only while it does.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "shell/async_runtime.hpp"
#include "shell/main_loop.hpp"
#include "store_updates/main_thread_call.hpp"

using namespace ovla::shell;

TEST(AsyncRuntime, TasksWaitingForTheMainThreadEachGetTheirOneAnswer) {
  mark_main_thread();
  std::atomic<int> answered{0};
  std::atomic<int> sum{0};
  constexpr int tasks = 16;  // more than there are workers: waiting never holds a worker
  for (int i = 0; i < tasks; ++i) {
    AsyncRuntime::instance().spawn([i, &answered, &sum]() -> asio::awaitable<void> {
      const auto got = co_await ovla::store_updates::call_on_main_thread<int>(
          post_to_main, [i]() -> ovla::Result<int> {
            EXPECT_TRUE(on_main_thread());
            return i * 2;
          });
      // Added before the count, so once the count reaches 16 the sum is final: twice 0 to 15, or
      // 240.
      sum += got.value();
      ++answered;
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (answered < tasks && std::chrono::steady_clock::now() < deadline) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(answered.load(), tasks);
  EXPECT_EQ(sum.load(), tasks * (tasks - 1));
}
