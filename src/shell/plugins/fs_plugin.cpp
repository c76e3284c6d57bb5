#include "shell/plugins/fs_plugin.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "shell/acl/path_scope.hpp"
#include "shell/file_write.hpp"
#include "shell/window.hpp"

namespace ovla::shell {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

std::string home_dir() { return g_get_home_dir(); }

// The path argument, checked against the command's scopes; its error is the page's text.
Result<std::string> scoped_path(App& app, const Invocation& inv, const std::string& key) {
  const auto path = string_arg(inv, key);
  if (!path) return path;
  const std::string label = inv.window() ? inv.window()->label() : "";
  const AclScope scope = app.context().access.scope_of(inv.command(), label);
  if (Status allowed = check_path(path.value(), scope, app.runtime_scope(), home_dir()); !allowed) {
    return Error{allowed.error()};
  }
  return *normalised_path(path.value(), home_dir());
}

std::string failure(const char* what, const std::string& path, int error) {
  return std::string("failed to ") + what + " " + path + ": " + std::strerror(error);
}

json stat_json(const struct stat& st, bool symlink) {
  return {{"size", static_cast<std::uint64_t>(st.st_size)},
          {"mtime", static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000},
          {"isFile", S_ISREG(st.st_mode) != 0},
          {"isDirectory", S_ISDIR(st.st_mode) != 0},
          {"isSymlink", symlink}};
}

Result<std::vector<std::uint8_t>> read_bytes(const std::string& path) {
  gchar* contents = nullptr;
  gsize length = 0;
  GError* error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &error)) {
    const std::string message = "failed to read " + path + ": " + (error ? error->message : "unknown error");
    if (error) g_error_free(error);
    return Error{message};
  }
  std::vector<std::uint8_t> bytes(contents, contents + length);
  g_free(contents);
  return bytes;
}

bool flag(const Invocation& inv, const char* key) {
  const auto it = inv.args().find(key);
  return it != inv.args().end() && it->is_boolean() && it->get<bool>();
}

#define OVLA_PATH_OR_RETURN(var, key)            \
  const auto var = scoped_path(app, inv, key);   \
  if (!var) return inv.reject(var.error())

}  // namespace

FsPlugin::FsPlugin() {
  commands_["exists"] = [](App& app, Invocation& inv) {
    OVLA_PATH_OR_RETURN(path, "path");
    struct stat st;
    inv.resolve(lstat(path.value().c_str(), &st) == 0);
  };
  commands_["stat"] = [](App& app, Invocation& inv) {
    OVLA_PATH_OR_RETURN(path, "path");
    struct stat st, link;
    if (lstat(path.value().c_str(), &link) != 0 || stat(path.value().c_str(), &st) != 0) {
      return inv.reject(failure("stat", path.value(), errno));
    }
    inv.resolve(stat_json(st, S_ISLNK(link.st_mode)));
  };
  commands_["mkdir"] = [](App& app, Invocation& inv) {
    OVLA_PATH_OR_RETURN(path, "path");
    const bool recursive = flag(inv, "recursive");
    std::error_code ec;
    if (recursive) fs::create_directories(path.value(), ec);
    else if (::mkdir(path.value().c_str(), 0755) != 0) ec = std::error_code(errno, std::generic_category());
    if (ec) return inv.reject(failure("create the folder", path.value(), ec.value()));
    inv.resolve(nullptr);
  };
  commands_["read_dir"] = [](App& app, Invocation& inv) {
    OVLA_PATH_OR_RETURN(path, "path");
    std::error_code ec;
    json entries = json::array();
    for (fs::directory_iterator it(path.value(), ec), end; !ec && it != end; it.increment(ec)) {
      const auto status = it->symlink_status();
      std::error_code target_ec;
      const auto target = fs::status(it->path(), target_ec);
      entries.push_back({{"name", it->path().filename().string()},
                         {"isFile", fs::is_regular_file(target)},
                         {"isDirectory", fs::is_directory(target)},
                         {"isSymlink", fs::is_symlink(status)}});
    }
    if (ec) return inv.reject(failure("read the folder", path.value(), ec.value()));
    inv.resolve(entries);
  };
  commands_["read_file"] = [](App& app, Invocation& inv) {
    OVLA_PATH_OR_RETURN(path, "path");
    auto bytes = read_bytes(path.value());
    if (!bytes) return inv.reject(bytes.error());
    inv.resolve_bytes(std::move(bytes.value()));
  };
  commands_["read_text_file"] = [](App& app, Invocation& inv) {
    OVLA_PATH_OR_RETURN(path, "path");
    auto bytes = read_bytes(path.value());
    if (!bytes) return inv.reject(bytes.error());
    inv.resolve(std::string(bytes.value().begin(), bytes.value().end()));
  };
  commands_["write_file"] = [](App& app, Invocation& inv) {
    OVLA_PATH_OR_RETURN(path, "path");
    auto& bytes = inv.bytes_arg();
    if (!bytes || bytes->first != "data") {
      return inv.reject("invalid args `data` for command `" + inv.command() + "`: expected raw bytes");
    }
    const auto& data = bytes->second;
    const Status written = write_file_atomically(path.value(), {reinterpret_cast<const char*>(data.data()), data.size()});
    if (!written) return inv.reject(written.error());
    inv.resolve(nullptr);
  };
  commands_["remove"] = [](App& app, Invocation& inv) {
    OVLA_PATH_OR_RETURN(path, "path");
    std::error_code ec;
    if (flag(inv, "recursive")) fs::remove_all(path.value(), ec);
    else if (!fs::remove(path.value(), ec) && !ec) ec = std::error_code(ENOENT, std::generic_category());
    if (ec) return inv.reject(failure("remove", path.value(), ec.value()));
    inv.resolve(nullptr);
  };
  commands_["rename"] = [](App& app, Invocation& inv) {
    OVLA_PATH_OR_RETURN(from, "oldPath");
    OVLA_PATH_OR_RETURN(to, "newPath");
    if (::rename(from.value().c_str(), to.value().c_str()) != 0) return inv.reject(failure("rename", from.value(), errno));
    inv.resolve(nullptr);
  };
}

}  // namespace ovla::shell
