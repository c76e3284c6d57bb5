#pragma once

#include "shell/app.hpp"
#include "shell/invocation.hpp"

namespace ovla::lib {

/// The product's nine commands by exact name; false for any other name, which the shell then
/// refuses with "Command NAME not found". Called on the main thread.
bool dispatch_command(shell::App& app, shell::Invocation& invocation);

/// The greeting the page never calls.
std::string greet(const std::string& name);

}  // namespace ovla::lib
