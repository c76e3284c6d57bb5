#pragma once

#include <string>

#include "common/result.hpp"

namespace ovla::platform {

/// The full path of the running executable as the OS reports it, or the system's error text.
Result<std::string> current_executable_path();

/// The path of the executable as the process started, read once before main: the file an
/// update replaces and a relaunch starts, even after it was replaced.
const Result<std::string>& starting_executable_path();

}  // namespace ovla::platform
