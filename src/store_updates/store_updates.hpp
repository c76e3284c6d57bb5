#pragma once

#include <cstdint>
#include <mutex>

namespace ovla::store_updates {

/// The 32-bit id of a pending Store update.
using StoreUpdateId = std::uint32_t;

/// The managed state of pending Store updates: the id counter and, once the Store commands
/// land, the one pending update. Created empty with its counter at 0.
struct StoreUpdates {
  StoreUpdates() = default;
  StoreUpdates(StoreUpdates&& other) noexcept : next_id(other.next_id) {}

  std::mutex lock;
  StoreUpdateId next_id = 0;
};

}  // namespace ovla::store_updates
