#include "shell/main_loop.hpp"

#include <glib.h>

#include <atomic>
#include <thread>

#include "common/thread_handoff.hpp"

namespace ovla::shell {

namespace {
std::atomic<std::thread::id> main_thread_id{};
}

void post_to_main(std::function<void()> work) {
  auto* boxed = new std::function<void()>(std::move(work));
  // The source queue's lock is GLib's own: the work and what it captured pass to the main
  // thread through it.
  handoff_release(boxed);
  // Always through a source: invoking directly would run on a worker that happens to
  // acquire the default context.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        handoff_acquire(data);
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      boxed,
      [](gpointer data) {
        handoff_acquire(data);
        delete static_cast<std::function<void()>*>(data);
      });
}

bool on_main_thread() { return main_thread_id.load() == std::this_thread::get_id(); }

void mark_main_thread() { main_thread_id.store(std::this_thread::get_id()); }

}  // namespace ovla::shell
