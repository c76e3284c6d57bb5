#pragma once

// Marks a hand-off between threads that goes through a library the thread sanitizer cannot see
// into (GLib's main loop): what one thread did before `handoff_release(key)` happens before what
// another does after `handoff_acquire(key)`. Without the sanitizer both are nothing.

#if defined(__SANITIZE_THREAD__)
#define OVLA_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define OVLA_THREAD_SANITIZER 1
#endif
#endif

#if defined(OVLA_THREAD_SANITIZER)
#include <sanitizer/tsan_interface.h>
#endif

namespace ovla {

inline void handoff_release([[maybe_unused]] void* key) {
#if defined(OVLA_THREAD_SANITIZER)
  __tsan_release(key);
#endif
}

inline void handoff_acquire([[maybe_unused]] void* key) {
#if defined(OVLA_THREAD_SANITIZER)
  __tsan_acquire(key);
#endif
}

}  // namespace ovla
