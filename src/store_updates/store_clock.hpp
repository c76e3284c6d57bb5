#pragma once

#include <asio/awaitable.hpp>

#include <chrono>
#include <memory>

namespace ovla::store_updates {

/// The time the Store commands wait by; tests substitute a clock they move by hand.
class StoreClock {
 public:
  virtual ~StoreClock() = default;
  /// Completes once `duration` has passed; cancellable.
  virtual asio::awaitable<void> sleep_for(std::chrono::milliseconds duration) = 0;
};

/// The steady clock of the run time's timers.
std::shared_ptr<StoreClock> steady_store_clock();

}  // namespace ovla::store_updates
