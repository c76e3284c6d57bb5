#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/store_context.hpp"
#include "store_updates/guarded.hpp"

namespace ovla::store_updates {

/// The 32-bit id of a pending Store update.
using StoreUpdateId = std::uint32_t;

/// The updates one check found, with the Store objects it owns until it is dismissed.
struct PendingStoreUpdate {
  std::vector<platform::StorePackageUpdateRef> updates;  ///< in the Store's order
  std::shared_ptr<platform::StoreContext> context;  ///< bound to the window; steps start with it
  std::shared_ptr<platform::StoreUpdateOperation> operation;  ///< the running step, if any
};

/// The managed state of pending Store updates. Created empty with its counter at 0.
struct StoreUpdates {
  StoreUpdates() = default;
  /// Moves the state into its place at registration.
  StoreUpdates(StoreUpdates&& other) noexcept
      : pending_updates(std::move(other.pending_updates)),
        next_update_id(other.next_update_id.load()) {}

  Guarded<std::unordered_map<StoreUpdateId, PendingStoreUpdate>> pending_updates;
  /// The next id to hand out; ids are never reused.
  std::atomic<StoreUpdateId> next_update_id{0};
};

}  // namespace ovla::store_updates
