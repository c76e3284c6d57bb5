/*
 * Reads the OpenGL ES renderer's name from a throwaway context that needs no window, and shares
 * one such reading among many askers. The probe runs its reader on a separate thread, launched by
 * the first start alone. Callers that ask early wait in a list under the same mutex as the result;
 * later ones are answered at once on their own thread.
 */
#include "shell/gl_renderer.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstring>

namespace ovla::shell {

namespace {

bool has_client_extension(const char* name) {
  const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (!extensions) return false;
  const std::size_t length = std::strlen(name);
  // Only a whole space-separated word counts: a longer name that merely begins with the wanted one
  // has another character at `at[length]`, so the search moves on.
  for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
    const bool starts = at == extensions || at[-1] == ' ';
    if (starts && (at[length] == ' ' || at[length] == '\0')) return true;
  }
  return false;
}

// Mesa's display without a window system, as the web process draws when it has no GPU device;
// elsewhere the driver's default display.
EGLDisplay offscreen_display() {
  if (has_client_extension("EGL_MESA_platform_surfaceless")) {
    if (EGLDisplay display =
            eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        display != EGL_NO_DISPLAY)
      return display;
  }
  return eglGetDisplay(EGL_DEFAULT_DISPLAY);
}

std::optional<std::string> renderer_of_current_context() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!name || !*name) return std::nullopt;
  return std::string(name);
}

}  // namespace

std::optional<std::string> read_gl_renderer() {
  const EGLDisplay display = offscreen_display();
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return std::nullopt;
  std::optional<std::string> name;
  const EGLint config_wanted[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES2_BIT, EGL_NONE};
  const EGLint context_wanted[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  // `glGetString` answers only with a context current, so a 1x1 pbuffer takes the place of a
  // window.
  const EGLint surface_size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configs = 0;
  if (eglBindAPI(EGL_OPENGL_ES_API) &&
      eglChooseConfig(display, config_wanted, &config, 1, &configs) && configs > 0) {
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, context_wanted);
    const EGLSurface surface = context == EGL_NO_CONTEXT
                                   ? EGL_NO_SURFACE
                                   : eglCreatePbufferSurface(display, config, surface_size);
    if (surface != EGL_NO_SURFACE && eglMakeCurrent(display, surface, surface, context)) {
      name = renderer_of_current_context();
      // Unbound first, since EGL puts off destroying a context or surface that is still current.
      eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    if (surface != EGL_NO_SURFACE) eglDestroySurface(display, surface);
    if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
  }
  eglTerminate(display);
  eglReleaseThread();
  return name;
}

GlRendererProbe::~GlRendererProbe() {
  // The thread uses this object's members, so destruction waits for the read and its answers to
  // end.
  if (thread_.joinable()) thread_.join();
}

void GlRendererProbe::start() {
  const std::lock_guard lock(mutex_);
  if (started_) return;
  started_ = true;
  thread_ = std::thread([this] {
    auto name = read_();
    std::vector<Answer> waiting;
    {
      const std::lock_guard lock(mutex_);
      known_ = name;
      waiting.swap(waiting_);
    }
    // Called with the lock released, so an answer may call `when_known` again without deadlock.
    for (const auto& answer : waiting) answer(name);
  });
}

void GlRendererProbe::when_known(Answer answer) {
  std::unique_lock lock(mutex_);
  if (known_) {
    const auto name = *known_;
    lock.unlock();
    return answer(name);
  }
  // Queued under the lock before the result is known, so the thread's swap will find it. The lock
  // is let go next because `start` takes it too.
  waiting_.push_back(std::move(answer));
  lock.unlock();
  start();
}

}  // namespace ovla::shell
