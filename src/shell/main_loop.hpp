#pragma once

#include <functional>

namespace ovla::shell {

/// Runs `work` on the GTK main thread at its next turn; callable from any thread.
void post_to_main(std::function<void()> work);

/// True on the thread that runs the GTK main loop.
bool on_main_thread();

/// Records the calling thread as the main thread; called once by the shell before its loop.
void mark_main_thread();

}  // namespace ovla::shell
