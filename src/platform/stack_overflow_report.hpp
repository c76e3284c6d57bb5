#pragma once

#include <cstddef>

namespace ovla::platform {

/// Installs a handler that writes "thread 'NAME' has overflowed its stack" to standard error
/// before the process ends, running on a reserved stack of at least `reserve` bytes.
void install_stack_overflow_report(std::size_t reserve);

}  // namespace ovla::platform
