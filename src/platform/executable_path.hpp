#pragma once

#include <string>

#include "common/result.hpp"

namespace ovla::platform {

/// The full path of the running executable as the OS reports it, or the system's error text.
Result<std::string> current_executable_path();

}  // namespace ovla::platform
