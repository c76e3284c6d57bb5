#pragma once

#include "shell/app.hpp"

namespace ovla::lib {

/// The shell assembled with the product's choices, before the context is built.
shell::Builder assemble_shell(shell::LaunchOptions options);

/// Builds the context on its own thread, builds the shell and runs it until the last window
/// closes. Every failure on the way ends the process.
[[noreturn]] void start_app(shell::LaunchOptions options);

}  // namespace ovla::lib
