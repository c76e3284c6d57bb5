#pragma once

#include "common/result.hpp"

namespace ovla::platform {

/// Keeps the command line the process was started with, for a relaunch; called first in main.
void remember_command_line(int argc, char** argv);

/// Replaces the process with a fresh start of its executable, with the command line it was
/// started with. Returns only when that failed, with the system's reason.
Error relaunch();

}  // namespace ovla::platform
