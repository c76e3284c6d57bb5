#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace ovla::shell {

/// The renderer's name as the graphics driver gives it (GL_RENDERER, such as
/// "llvmpipe (LLVM 15.0.6, 256 bits)"), read from a small offscreen EGL context; nothing when
/// no context can be made. The web view hides this name from the page.
std::optional<std::string> read_gl_renderer();

/// The renderer's name read once, on a thread of its own so that the window never waits for
/// the driver to load; whoever asks before it is known is answered when it is.
class GlRendererProbe {
 public:
  using Read = std::function<std::optional<std::string>()>;
  using Answer = std::function<void(const std::optional<std::string>&)>;

  explicit GlRendererProbe(Read read = read_gl_renderer) : read_(std::move(read)) {}
  GlRendererProbe(const GlRendererProbe&) = delete;
  GlRendererProbe& operator=(const GlRendererProbe&) = delete;
  /// Waits for a reading under way.
  ~GlRendererProbe();

  /// Starts the reading; later calls do nothing.
  void start();
  /// Calls `answer` with the name once it is known: at once when it is, else from the reading's
  /// thread. Starts the reading if nothing has.
  void when_known(Answer answer);

 private:
  Read read_;
  std::mutex mutex_;
  std::thread thread_;
  bool started_ = false;
  std::optional<std::optional<std::string>> known_;
  std::vector<Answer> waiting_;
};

}  // namespace ovla::shell
