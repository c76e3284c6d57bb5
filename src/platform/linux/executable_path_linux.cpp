/*
 * Resolves the /proc/self/exe link, once during static initialisation for the start path and
 * afresh on each direct call.
 */
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/executable_path.hpp"

namespace ovla::platform {

Result<std::string> current_executable_path() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return Error{std::strerror(errno)};
    // readlink cuts a long path without an error, so a completely filled buffer counts as cut and
    // is doubled.
    if (static_cast<std::size_t>(n) < buffer.size())
      return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

namespace {
const Result<std::string> started_from = current_executable_path();
}

const Result<std::string>& starting_executable_path() { return started_from; }

}  // namespace ovla::platform
