#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/executable_path.hpp"
#include "platform/relaunch.hpp"

namespace ovla::platform {

namespace {
std::vector<std::string> command_line;
}

void remember_command_line(int argc, char** argv) { command_line.assign(argv, argv + argc); }

Error relaunch() {
  std::vector<char*> argv;
  for (auto& arg : command_line) argv.push_back(arg.data());
  argv.push_back(nullptr);
  // The path, not /proc/self/exe: after an update that names the replaced file.
  const auto& executable = starting_executable_path();
  if (!executable) return executable.error();
  execv(executable.value().c_str(), argv.data());
  return Error{std::strerror(errno)};
}

}  // namespace ovla::platform
