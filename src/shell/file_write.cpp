#include "shell/file_write.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>

namespace ovla::shell {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view temporary_marker = ".ovla-partial-";
constexpr std::size_t random_length = 6;  // mkstemp's "XXXXXX"
constexpr std::size_t name_max = 255;
// The sweep at start looks at no more entries than this, so a huge tree cannot keep it busy.
constexpr std::size_t sweep_limit = 100000;

// The coarse clock is the one file timestamps are taken from: a file written in the same tick
// as the start is not older than it.
timespec coarse_realtime_now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now;
}

// Taken while the executable starts: a temporary last changed before this belongs to an
// earlier run (or to another instance, whose running writes hold their temporaries locked).
const timespec process_started = coarse_realtime_now();

bool earlier(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

Error write_error(const std::string& path, const std::string& reason) {
  return Error{"cannot write " + path + ": " + reason};
}

// Removes `path` when it is a stale temporary of this user that no running write holds.
bool remove_if_stale(const std::string& path) {
  struct stat seen;
  if (lstat(path.c_str(), &seen) != 0 || !S_ISREG(seen.st_mode) || seen.st_uid != geteuid())
    return false;
  if (!earlier(seen.st_mtim, process_started)) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  struct stat held;
  // A running write holds its temporary locked; a killed one released the lock with its process.
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && held.st_ino == seen.st_ino &&
      held.st_dev == seen.st_dev) {
    removed = ::unlink(path.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

// Removes the stale temporaries of one target in its folder.
void remove_stale_temporaries_of(const fs::path& folder, const std::string& prefix) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() == prefix.size() + random_length && name.starts_with(prefix) &&
        is_temporary_name(name)) {
      remove_if_stale(it->path().string());
    }
  }
}

// Why `folder` cannot take a new file, or nothing.
std::optional<std::string> folder_problem(const fs::path& folder) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR)
      return "the folder " + folder.string() + " does not exist";
    return std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
  return std::nullopt;
}

bool write_all(int fd, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// The replaced file's owner (where permitted) and mode, or 0644 for a new file.
bool take_over_attributes(int fd, const std::string& path) {
  struct stat old;
  if (::stat(path.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return ::fchmod(fd, 0644) == 0;
  if (old.st_uid != geteuid() || old.st_gid != getegid()) {
    // Only a privileged process may give the file away; the group alone may still be allowed.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
      (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
  }
  return ::fchmod(fd, old.st_mode & 0777) == 0;
}

}  // namespace

std::string temporary_prefix(std::string_view file_name) {
  const std::size_t room = name_max - 1 - temporary_marker.size() - random_length;
  return "." + std::string(file_name.substr(0, room)) + std::string(temporary_marker);
}

bool is_temporary_name(std::string_view name) {
  const auto at = name.rfind(temporary_marker);
  if (name.size() < 2 || name.front() != '.' || at == std::string_view::npos || at < 2)
    return false;
  const auto tail = name.substr(at + temporary_marker.size());
  return tail.size() == random_length && std::all_of(tail.begin(), tail.end(), [](unsigned char c) {
           return std::isalnum(c) != 0;
         });
}

std::size_t remove_stale_temporaries(const std::string& folder, bool recursive) {
  std::size_t removed = 0, seen = 0;
  const auto visit = [&](const fs::directory_entry& entry) {
    std::error_code ec;
    if (entry.is_regular_file(ec) && !entry.is_symlink(ec) &&
        is_temporary_name(entry.path().filename().string())) {
      removed += remove_if_stale(entry.path().string()) ? 1 : 0;
    }
    return ++seen < sweep_limit;
  };
  std::error_code ec;
  constexpr auto options = fs::directory_options::skip_permission_denied;
  if (recursive) {
    for (fs::recursive_directory_iterator it(folder, options, ec), end;
         !ec && it != end && visit(*it); it.increment(ec)) {
    }
  } else {
    for (fs::directory_iterator it(folder, options, ec), end; !ec && it != end && visit(*it);
         it.increment(ec)) {
    }
  }
  return removed;
}

std::string file_exists_text(const std::string& path) { return "file exists: " + path; }

namespace {

// Moves the finished temporary to `path`: over a file there, or only where none is. A file
// system without the no-replace rename gets a hard link, which fails on a taken name too.
int place(const std::string& temp, const std::string& path, WriteMode mode) {
  if (mode == WriteMode::replace) return ::rename(temp.c_str(), path.c_str()) == 0 ? 0 : errno;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
  if (::link(temp.c_str(), path.c_str()) != 0) return errno;
  ::unlink(temp.c_str());
  return 0;
}

// A replacement of a link to a file replaces the linked file and keeps the link.
std::string through_link(const std::string& path) {
  struct stat link, st;
  if (lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return path;
  std::error_code ec;
  const auto resolved = fs::canonical(path, ec);
  return ec ? path : resolved.string();
}

Status write_atomically(const std::string& given, std::string_view bytes,
                        const WrittenFileCheck& check, WriteMode mode) {
  const std::string path = mode == WriteMode::replace ? through_link(given) : given;
  const fs::path target(path);
  const fs::path folder = target.parent_path();
  if (const auto problem = folder_problem(folder)) return write_error(given, *problem);
  const std::string prefix = temporary_prefix(target.filename().string());
  remove_stale_temporaries_of(folder, prefix);

  std::string temp = (folder / (prefix + "XXXXXX")).string();
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return write_error(given, std::strerror(errno));
  // Held until the file is renamed into place: a sweep never takes a running write's file.
  (void)flock(fd, LOCK_EX);
  int failure = 0;
  if (!write_all(fd, bytes) || !take_over_attributes(fd, path) || ::fsync(fd) != 0) failure = errno;
  if (::close(fd) != 0 && !failure) failure = errno;
  if (!failure && check) {
    if (Status checked = check(temp); !checked) {
      ::unlink(temp.c_str());
      return write_error(given, checked.error().message);
    }
  }
  if (!failure) failure = place(temp, path, mode);
  if (!failure) return success();
  ::unlink(temp.c_str());
  if (failure == EEXIST && mode == WriteMode::create_new) return Error{file_exists_text(given)};
  return write_error(given, std::strerror(failure));
}

}  // namespace

Status write_file_atomically(const std::string& path, std::string_view bytes) {
  return write_atomically(path, bytes, nullptr, WriteMode::replace);
}

Status write_file_atomically(const std::string& path, std::string_view bytes,
                             const WrittenFileCheck& check) {
  return write_atomically(path, bytes, check, WriteMode::replace);
}

Status write_file_atomically(const std::string& path, std::string_view bytes, WriteMode mode) {
  return write_atomically(path, bytes, nullptr, mode);
}

}  // namespace ovla::shell
