#pragma once

#include <string>
#include <string_view>

#include "shell/result.hpp"

namespace ovla::shell {

/// Writes `bytes` to a temporary file beside `path` and renames it over `path`, creating the
/// folder when needed; a failed write leaves the old file whole.
Status write_file_atomically(const std::string& path, std::string_view bytes);

}  // namespace ovla::shell
