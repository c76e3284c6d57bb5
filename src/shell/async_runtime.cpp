/*
 * Gives tasks at least four threads, even where hardware_concurrency() reports 0, and blocking
 * calls four of their own.
 */
#include "shell/async_runtime.hpp"

#include <algorithm>
#include <thread>

namespace ovla::shell {

AsyncRuntime::AsyncRuntime()
    : pool_(std::max(4u, std::thread::hardware_concurrency())), blocking_(4) {}

AsyncRuntime& AsyncRuntime::instance() {
  static AsyncRuntime runtime;
  return runtime;
}

}  // namespace ovla::shell
