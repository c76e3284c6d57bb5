#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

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
  execv("/proc/self/exe", argv.data());
  return Error{std::strerror(errno)};
}

}  // namespace ovla::platform
