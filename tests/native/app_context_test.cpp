/*
 * Checks the configuration built into the shell, how start-up ends when it cannot be built, and
 * which window icons are refused. The good context is built in this process and compared field by
 * field. The broken ones are separate executables, since their failure ends the process; they are
 * spawned with stderr on a pipe so that the exit code and the message can both be read.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

#include "shell/app_context.hpp"

using namespace ovla::shell;

TEST(AppContext, HoldsTheConfiguredIdentityAndWindow) {
  auto built = build_app_context();
  ASSERT_TRUE(built.ok()) << built.error().message;
  const AppContext& c = built.value();
  EXPECT_EQ(c.product_name, "Ovla");
  EXPECT_EQ(c.version, "0.0.1-alpha-3");
  // The version is held in two places, which have to stay in step.
  EXPECT_EQ(c.package.version, c.version);
  EXPECT_EQ(c.identifier, "com.quorvant.ovla");
  ASSERT_EQ(c.windows.size(), 1u);
  const WindowConfig& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Ovla");
  EXPECT_EQ(w.url, "index.html");
  EXPECT_EQ(std::tuple(w.width, w.height, w.min_width, w.min_height),
            std::tuple(1280, 800, 480, 480));
  EXPECT_TRUE(w.resizable && w.create && w.decorations && w.drag_drop_enabled);
  EXPECT_FALSE(w.fullscreen || w.maximized || w.transparent || w.always_on_top || w.center);
  EXPECT_EQ(c.bundle_icons.size(), 5u);
  EXPECT_EQ(c.default_window_icon.width, 32);
  // Four bytes for each of 32 by 32 pixels, 4096 in all, so the icon is held decoded.
  EXPECT_EQ(c.default_window_icon.rgba.size(), 32u * 32u * 4u);
  EXPECT_EQ(c.plugin_settings["updater"]["windows"]["installMode"], "passive");
  EXPECT_EQ(c.plugin_settings["updater"]["pubkey"].get<std::string>().size(), 152u);
  EXPECT_NE(c.assets, nullptr);
}

namespace {

// exit_code stays -1 unless the child was started and exited by itself, so death by a signal
// cannot pass for an exit code.
struct ProcessRun {
  int exit_code = -1;
  std::string err;
};

ProcessRun run_capturing_stderr(const std::string& path) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  // No display on purpose: the context fails before the shell needs one.
  char* envp[] = {const_cast<char*>("HOME=/nonexistent"), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, envp);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end before reading, or read would never see the end of the
  // stream and the loop below would hang.
  close(pipe_fds[1]);
  ProcessRun run;
  char buffer[512];
  // Reading to the end before waitpid keeps a child with much to say from blocking on a full pipe.
  for (ssize_t n; (n = read(pipe_fds[0], buffer, sizeof buffer)) > 0;) run.err.append(buffer, n);
  close(pipe_fds[0]);
  int status = 0;
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.exit_code = WEXITSTATUS(status);
  return run;
}

}  // namespace

TEST(AppContext, AnUnbuildableContextEndsStartUpWith101AndOneLine) {
  std::stringstream list(OVLA_BROKEN_CONTEXT_EXECUTABLES);
  std::string exe;
  int checked = 0;
  while (std::getline(list, exe, ':')) {
    const ProcessRun run = run_capturing_stderr(exe);
    EXPECT_EQ(run.exit_code, 101) << exe;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_THAT(run.err, ::testing::HasSubstr("application context failed during creation")) << exe;
    ++checked;
  }
  // Without this count an empty or shortened list of executables would pass.
  EXPECT_EQ(checked, 2);
}

TEST(WindowIcon, RefusesMonochromeAndMissingIcons) {
  // No image data follows the header, so the refusal has to come from the header alone.
  const std::uint8_t mono_header[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0,
                                      0,    13,  'I', 'H', 'D',  'R',  0,    0,    0, 32,
                                      0,    0,   0,   32,  1,    0,    0,    0,    0};
  EXPECT_EQ(load_window_icon(mono_header).error().message, "monochrome icons are not supported");
  EXPECT_FALSE(load_window_icon({}).ok());
  const std::uint8_t garbage[] = {1, 2, 3, 4};
  EXPECT_FALSE(load_window_icon(garbage).ok());
}
