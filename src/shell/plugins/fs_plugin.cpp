/*
 * Serves the page's file commands in two stages. `file_command` builds each handler: it resolves
 * and checks every path argument against the access scopes, then queues a job on the blocking
 * pool. The job calls one of the work functions below with the checked paths and a copy of the
 * invocation, through which that function resolves or rejects. The first window also triggers a
 * background sweep of leftover temporary files.
 */
#include "shell/plugins/fs_plugin.hpp"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "shell/acl/path_scope.hpp"
#include "shell/async_runtime.hpp"
#include "shell/file_write.hpp"

namespace ovla::shell {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string home_dir() { return g_get_home_dir(); }

// The path argument, checked against the command's scopes; its error is the page's text.
Result<std::string> scoped_path(App& app, const Invocation& inv, const std::string& key) {
  const auto path = string_arg(inv, key);
  if (!path) return path;
  const AclScope scope = app.context().access.scope_of(inv.command(), inv.caller_label());
  if (Status allowed = check_path(path.value(), scope, app.runtime_scope(), home_dir()); !allowed) {
    return allowed.error();
  }
  return *normalised_path(path.value(), home_dir());
}

// `error` is an errno value; callers with a std::error_code pass its value().
std::string failure(const char* what, const std::string& path, int error) {
  return std::string("failed to ") + what + " " + path + ": " + std::strerror(error);
}

// `mtime` is in whole milliseconds: 12 s and 345678901 ns give 12000 + 345 = 12345. The caller
// supplies `symlink` because a stat() that followed the link can no longer tell.
json stat_json(const struct stat& st, bool symlink) {
  return {
      {"size", static_cast<std::uint64_t>(st.st_size)},
      {"mtime", static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000},
      {"isFile", S_ISREG(st.st_mode) != 0},
      {"isDirectory", S_ISDIR(st.st_mode) != 0},
      {"isSymlink", symlink}};
}

Result<std::vector<std::uint8_t>> read_bytes(const std::string& path) {
  g_autofree gchar* contents = nullptr;
  gsize length = 0;
  g_autoptr(GError) error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
    return Error{"failed to read " + path + ": " + (error ? error->message : "unknown error")};
  }
  // Copies by length, not up to a terminator, so zero bytes inside the file survive.
  return std::vector<std::uint8_t>(contents, contents + length);
}

// Only a JSON `true` counts. A missing key, or a string such as "true", reads as false.
bool flag(const Invocation& inv, const char* key) {
  const auto it = inv.args().find(key);
  return it != inv.args().end() && it->is_boolean() && it->get<bool>();
}

// The command's file work, given its checked paths in the order of its keys.
using FileWork = void (*)(const std::vector<std::string>& paths, Invocation& inv);

// Checks the paths of `keys` on the main thread, where the run-time scope lives, then does the
// file work on the blocking pool so a large read or write never stalls the window.
TablePlugin::Handler file_command(std::vector<std::string> keys, FileWork work) {
  return [keys = std::move(keys), work](App& app, Invocation& inv) {
    std::vector<std::string> paths;
    // All paths must pass before anything is queued, so a rename with one refused path touches
    // nothing.
    for (const auto& key : keys) {
      auto path = scoped_path(app, inv, key);
      if (!path) return inv.reject(path.error().message);
      paths.push_back(std::move(path.value()));
    }
    // The job answers through the same reply slot; the raw bytes move with it, uncopied.
    auto bytes = std::exchange(inv.bytes_arg(), std::nullopt);
    // Copied after the bytes were taken out of `inv`; copying first would duplicate the whole
    // buffer.
    Invocation job = inv;
    job.bytes_arg() = std::move(bytes);
    AsyncRuntime::instance().run_blocking(
        [work, paths = std::move(paths), job = std::move(job)]() mutable { work(paths, job); });
  };
}

void exists(const std::vector<std::string>& paths, Invocation& inv) {
  struct stat st;
  // lstat() does not follow links, so a dangling link exists. Every failure answers false,
  // including a parent folder that may not be searched.
  inv.resolve(lstat(paths[0].c_str(), &st) == 0);
}

void stat_path(const std::vector<std::string>& paths, Invocation& inv) {
  struct stat st, link;
  // lstat() tells whether the path is a link and stat() describes its target, so a link to a
  // folder reports both isDirectory and isSymlink. A dangling link is rejected here although
  // `exists` answers true for it.
  if (lstat(paths[0].c_str(), &link) != 0 || stat(paths[0].c_str(), &st) != 0) {
    return inv.reject(failure("stat", paths[0], errno));
  }
  inv.resolve(stat_json(st, S_ISLNK(link.st_mode)));
}

void make_folder(const std::vector<std::string>& paths, Invocation& inv) {
  std::error_code ec;
  // With `recursive`, missing parents are made and a folder that is already there is no error.
  // Plain mkdir() fails with EEXIST in that case.
  if (flag(inv, "recursive")) fs::create_directories(paths[0], ec);
  else if (::mkdir(paths[0].c_str(), 0755) != 0)
    ec = std::error_code(errno, std::generic_category());
  if (ec) return inv.reject(failure("create the folder", paths[0], ec.value()));
  inv.resolve(nullptr);
}

void read_folder(const std::vector<std::string>& paths, Invocation& inv) {
  std::error_code ec;
  json entries = json::array();
  // The error_code overloads keep the iterator from throwing. If a step fails, the loop ends and
  // the whole listing is rejected rather than returned in part.
  for (fs::directory_iterator it(paths[0], ec), end; !ec && it != end; it.increment(ec)) {
    const auto status = it->symlink_status();
    std::error_code target_ec;
    // Follows links, with its own error code so that one dangling link does not fail the listing;
    // such an entry is neither file nor directory, only a symlink.
    const auto target = fs::status(it->path(), target_ec);
    entries.push_back({{"name", it->path().filename().string()},
                       {"isFile", fs::is_regular_file(target)},
                       {"isDirectory", fs::is_directory(target)},
                       {"isSymlink", fs::is_symlink(status)}});
  }
  if (ec) return inv.reject(failure("read the folder", paths[0], ec.value()));
  inv.resolve(entries);
}

void read_file(const std::vector<std::string>& paths, Invocation& inv) {
  auto bytes = read_bytes(paths[0]);
  if (!bytes) return inv.reject(bytes.error().message);
  inv.resolve_bytes(std::move(bytes.value()));
}

void read_text_file(const std::vector<std::string>& paths, Invocation& inv) {
  auto bytes = read_bytes(paths[0]);
  if (!bytes) return inv.reject(bytes.error().message);
  inv.resolve(std::string(bytes.value().begin(), bytes.value().end()));
}

void write_file(const std::vector<std::string>& paths, Invocation& inv) {
  const auto& bytes = inv.bytes_arg();
  // The raw bytes arrive under a key, which has to be `data`.
  if (!bytes || bytes->first != "data") {
    return inv.reject("invalid args `data` for command `" + inv.command() +
                      "`: expected raw bytes");
  }
  const auto& data = bytes->second;
  // Without `createNew`, an existing file is replaced.
  const auto mode = flag(inv, "createNew") ? WriteMode::create_new : WriteMode::replace;
  const Status written = write_file_atomically(
      paths[0], {reinterpret_cast<const char*>(data.data()), data.size()}, mode);
  if (!written) return inv.reject(written.error().message);
  inv.resolve(nullptr);
}

void remove_path(const std::vector<std::string>& paths, Invocation& inv) {
  std::error_code ec;
  // remove_all() accepts a path that is not there. remove() returns false without an error for it,
  // which is turned into ENOENT so that the page gets a rejection.
  if (flag(inv, "recursive")) fs::remove_all(paths[0], ec);
  else if (!fs::remove(paths[0], ec) && !ec) ec = std::error_code(ENOENT, std::generic_category());
  if (ec) return inv.reject(failure("remove", paths[0], ec.value()));
  inv.resolve(nullptr);
}

void rename_path(const std::vector<std::string>& paths, Invocation& inv) {
  // rename() replaces an existing target file and cannot move between file systems, where it fails
  // with EXDEV.
  if (::rename(paths[0].c_str(), paths[1].c_str()) != 0)
    return inv.reject(failure("rename", paths[0], errno));
  inv.resolve(nullptr);
}

}  // namespace

FsPlugin::FsPlugin() {
  commands_["exists"] = file_command({"path"}, exists);
  commands_["stat"] = file_command({"path"}, stat_path);
  commands_["mkdir"] = file_command({"path"}, make_folder);
  commands_["read_dir"] = file_command({"path"}, read_folder);
  commands_["read_file"] = file_command({"path"}, read_file);
  commands_["read_text_file"] = file_command({"path"}, read_text_file);
  commands_["write_file"] = file_command({"path"}, write_file);
  commands_["remove"] = file_command({"path"}, remove_path);
  // The key order matters: `rename_path` takes paths[0] as the source and paths[1] as the target.
  commands_["rename"] = file_command({"oldPath", "newPath"}, rename_path);
}

void FsPlugin::on_window_created(App&, Window&) {
  if (swept_) return;
  // Set before the job is queued, so later windows do not start another sweep.
  swept_ = true;
  // Temporaries of writes that an earlier run did not finish (it was killed part-way).
  AsyncRuntime::instance().run_blocking(
      [folder = home_dir() + "/Ovla"] { remove_stale_temporaries(folder, true); });
}

}  // namespace ovla::shell
