/*
 * Checks the access rules the shell builds for its window "main": which commands are granted,
 * which file paths and URLs their scopes admit, and how path patterns match. Command and scope
 * tests read one shared table built from the real application context, so they pin the shipped
 * configuration rather than a sample. Path tests pass check_path the command's scope, the paths
 * picked by the user and a home folder, which a temporary directory tree stands for. Most cases
 * are rows of expected answers, and refusals are also compared with their exact message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/acl/path_scope.hpp"
#include "shell/app_context.hpp"
#include "shell/plugins/opener_plugin.hpp"

namespace fs = std::filesystem;
using namespace ovla::shell;

namespace {

const AccessTable& table() {
  // Built on first use and kept for the whole run, so the returned reference stays valid across
  // tests.
  static const AppContext context = std::move(build_app_context().value());
  return context.access;
}

// A temporary home with an Ovla folder, a world file elsewhere and a symlink out of the folder.
struct Home {
  // The process id keeps test processes running at the same time out of each other's tree. Within
  // one process each Home uses the same path, so two must not be alive together.
  fs::path root = fs::temp_directory_path() / ("ovla-acl-" + std::to_string(::getpid()));
  std::string home = (root / "home").string();
  Home() {
    fs::create_directories(root / "home/Ovla/Worlds");
    fs::create_directories(root / "elsewhere");
    std::ofstream(root / "home/.bashrc") << "secret";
    std::ofstream(root / "elsewhere/trip.ovla") << "{}";
    // With an error code, a failed symlink does not throw out of the constructor.
    std::error_code ec;
    fs::create_symlink(root / "home/.bashrc", root / "home/Ovla/link", ec);
    // The link's own name ends in .ovla and its target's does not, so a check of the name alone
    // would let it pass.
    fs::create_symlink(root / "home/.bashrc", root / "home/Ovla/sneaky.ovla", ec);
  }
  ~Home() { fs::remove_all(root); }
};

}  // namespace

TEST(AccessTable, GrantsExactlyTheTableForWindowMain) {
  // The totals catch grants the rows below do not name: adding or removing a command or a scope
  // has to change these numbers too.
  EXPECT_EQ(table().granted_count(), 122u);
  EXPECT_TRUE(table().denied.empty());
  EXPECT_EQ(table().scopes.size(), 9u);
  const struct {
    const char* command;
    bool allowed;
  } cases[] = {
      {"plugin:fs|read_text_file", true},
      {"plugin:fs|write_file", true},
      {"plugin:fs|copy_file", false},
      {"plugin:fs|write_text_file", false},
      {"plugin:fs|watch", false},
      {"plugin:process|restart", true},
      {"plugin:process|exit", false},
      {"plugin:window|close", true},
      {"plugin:window|set_size", false},
      {"plugin:window|create", false},
      {"plugin:window|is_fullscreen", true},
      {"plugin:dialog|message", true},
      {"plugin:dialog|ask", false},
      {"plugin:opener|open_url", true},
      {"plugin:updater|check", true},
      {"plugin:window-state|save_window_state", true},
      {"plugin:app|version", true},
      {"plugin:app|gl_renderer", true},
      {"plugin:event|listen", true},
      {"plugin:path|resolve_directory", true},
      {"plugin:menu|new", true},
      {"plugin:nothing|here", false},
  };
  // The message is compared only on refusal, and it must repeat the command exactly as asked.
  for (const auto& c : cases) {
    const ovla::Status got = table().check(c.command, "main");
    EXPECT_EQ(got.ok(), c.allowed) << c.command;
    if (!got.ok()) {
      EXPECT_EQ(got.error().message, std::string("Command ") + c.command + " not allowed by ACL");
    }
  }
  // Grants are tied to the window label, so a label other than "main" is refused.
  EXPECT_FALSE(table().check("plugin:fs|exists", "other").ok());
}

TEST(AccessTable, FileScopesKeepToTheProductFolderAndWorldFiles) {
  Home h;
  // Starts empty, so the rows below are decided by the table's scopes alone.
  RuntimeScope picked;
  const std::string elsewhere = (h.root / "elsewhere/trip.ovla").string();
  const std::string desktop_png = h.home + "/Desktop/picture.png";
  // The same world file outside the folder is open to read_text_file but not to read_file, so
  // scopes differ by command. Ovla2 shows that the folder is not matched as a bare string prefix.
  // The ".." and symlink rows must be judged by where they lead, $HOME is expanded, and a relative
  // path is refused.
  const struct {
    const char* command;
    std::string path;
    bool allowed;
  } cases[] = {
      {"plugin:fs|read_text_file", elsewhere, true},
      {"plugin:fs|read_file", elsewhere, false},
      {"plugin:fs|write_file", elsewhere, true},
      {"plugin:fs|mkdir", h.home + "/Ovla/Worlds/Gifts", true},
      {"plugin:fs|mkdir", h.home + "/Ovla", true},
      {"plugin:fs|mkdir", h.home + "/Ovla2", false},
      {"plugin:fs|mkdir", h.home + "/Ovla2/x", false},
      {"plugin:fs|mkdir", h.home + "/Beside", false},
      {"plugin:fs|read_file", "$HOME/Ovla/Worlds/a.ovla", true},
      {"plugin:fs|read_file", h.home + "/Ovla/../.bashrc", false},
      {"plugin:fs|read_file", "$HOME/Ovla/../.bashrc", false},
      {"plugin:fs|read_file", h.home + "/Ovla/link", false},
      {"plugin:fs|read_text_file", h.home + "/Ovla/sneaky.ovla", false},
      {"plugin:fs|write_file", desktop_png, false},
      {"plugin:fs|stat", "Ovla/Worlds", false},
      {"plugin:fs|remove", h.home + "/Ovla/Worlds/x.ovla", true},
      {"plugin:fs|exists", h.home, false},
  };
  for (const auto& c : cases) {
    const ovla::Status got =
        check_path(c.path, table().scope_of(c.command, "main"), picked, h.home);
    EXPECT_EQ(got.ok(), c.allowed) << c.command << ' ' << c.path;
    if (!got.ok()) {
      EXPECT_EQ(got.error().message, "forbidden path: " + c.path);
    }
  }
  // A path the user picked in the save dialog is allowed from then on, and only that path.
  picked.allow(desktop_png, h.home);
  // The same path and command were refused in the rows above; only the pick has changed.
  EXPECT_TRUE(
      check_path(desktop_png, table().scope_of("plugin:fs|write_file", "main"), picked, h.home)
          .ok());
  EXPECT_FALSE(check_path(h.home + "/Desktop/other.png",
                          table().scope_of("plugin:fs|write_file", "main"), picked, h.home)
                   .ok());
}

TEST(AccessTable, AControlCharacterInAnyPathIsRefusedWhateverTheScope) {
  Home h;
  const RuntimeScope picked;
  const std::string worlds = h.home + "/Ovla/Worlds/";
  // The length 11 counts 6 for "a.ovla", 1 for the NUL and 4 for ".png"; without it the string
  // would stop at the NUL. The shown column holds the escaped form, two lowercase hex digits, so a
  // tab (9) appears as \x09.
  const struct {
    std::string path;
    const char* shown;
  } cases[] = {
      // A NUL would cut "a.ovla\0.png" to "a.ovla" in the system call.
      {worlds + std::string("a.ovla\0.png", 11), "a.ovla\\x00.png"},
      {worlds + "line\nbreak.ovla", "line\\x0abreak.ovla"},
      {worlds + "tab\t.ovla", "tab\\x09.ovla"},
      {worlds + "del\x7f.ovla", "del\\x7f.ovla"},
  };
  // Each of the 8 commands meets each of the 4 paths, because the refusal must not depend on the
  // command's scope.
  for (const char* command :
       {"plugin:fs|write_file", "plugin:fs|read_text_file", "plugin:fs|mkdir", "plugin:fs|remove",
        "plugin:fs|rename", "plugin:fs|exists", "plugin:fs|stat", "plugin:fs|read_dir"}) {
    for (const auto& c : cases) {
      const ovla::Status got =
          check_path(c.path, table().scope_of(command, "main"), picked, h.home);
      // ASSERT ends the test here, so error() is not read from a successful result.
      ASSERT_FALSE(got.ok()) << command << ' ' << c.shown;
      EXPECT_EQ(got.error().message, "forbidden path: " + worlds + c.shown +
                                         " (a path may not contain control characters)");
    }
  }
  // Other characters outside ASCII are names like any other.
  EXPECT_TRUE(check_path(worlds + "湖 \u00e9.ovla",
                         table().scope_of("plugin:fs|write_file", "main"), picked, h.home)
                  .ok());
}

TEST(AccessTable, PatternsMatchWithinAndAcrossComponents) {
  // A single * stays within one component, while ** crosses them and may also match none, as
  // "/c.ovla" shows. A pattern must cover the whole path, so a trailing ".png" fails, and * also
  // matches a leading dot.
  const struct {
    const char* pattern;
    const char* path;
    bool matches;
  } cases[] = {
      {"/h/Ovla", "/h/Ovla", true},
      {"/h/Ovla", "/h/Ovla/x", false},
      {"/h/Ovla/**", "/h/Ovla/x/y", true},
      {"/h/Ovla/**", "/h/Ovla2/x", false},
      {"/h/Ovla/*", "/h/Ovla/x/y", false},
      {"**/*.ovla", "/a/b/c.ovla", true},
      {"**/*.ovla", "/a/b/c.ovla.png", false},
      {"**/*.ovla", "/c.ovla", true},
      {"/h/*.png", "/h/.x.png", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(path_pattern_matches(c.pattern, c.path), c.matches) << c.pattern << ' ' << c.path;
}

TEST(AccessTable, TheOpenerOpensOnlyItsAddressScope) {
  // The scope is fetched once and applied to each address; the accepted ones use https, http,
  // mailto and tel.
  const AclScope scope = table().scope_of("plugin:opener|open_url", "main");
  for (const char* url : {"https://example.org/a?b", "http://x", "mailto:a@b.c", "tel:+123"}) {
    EXPECT_TRUE(url_allowed(url, scope)) << url;
  }
  // Local files, scripts, the ovla scheme and ftp must all be refused, even though the command
  // itself is granted.
  for (const char* url :
       {"file:///etc/passwd", "javascript:alert(1)", "ovla://localhost/", "ftp://x"}) {
    EXPECT_FALSE(url_allowed(url, scope)) << url;
  }
}
