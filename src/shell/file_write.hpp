#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace ovla::shell {

/// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a failed
/// write leaves the old file whole. The folder must exist: nothing but the file is created. A
/// replaced file keeps its mode, and its owner where the process may set it; a new file gets
/// 0644. A link to a file replaces the linked file and stays. Stale temporaries of the same
/// target are removed first.
Status write_file_atomically(const std::string& path, std::string_view bytes);

/// The same, with `check` run on the finished temporary file before it replaces `path`; a
/// refusal removes the temporary and leaves `path` untouched.
using WrittenFileCheck = std::function<Status(const std::string& temporary)>;
Status write_file_atomically(const std::string& path, std::string_view bytes,
                             const WrittenFileCheck& check);

/// How a finished write meets a file already at its path: replaces it, or leaves it be and
/// fails with `file_exists_text(path)`, so a new file never takes another one's place.
enum class WriteMode { replace, create_new };
Status write_file_atomically(const std::string& path, std::string_view bytes, WriteMode mode);

/// The refusal of a `create_new` write whose path is taken: "file exists: " and the path.
std::string file_exists_text(const std::string& path);

/// The name of a write's temporary file beside `file_name`, without its six random
/// characters: "." + the name (cut so the whole name fits) + ".ovla-partial-".
std::string temporary_prefix(std::string_view file_name);

/// Whether `name` is a temporary file name that `write_file_atomically` makes.
bool is_temporary_name(std::string_view name);

/// Removes the temporary files that writes killed part-way left in `folder` (and its
/// subfolders, when `recursive`): only names this product makes, regular files of this user
/// last changed before this process started and not held by a running write. Answers how many
/// were removed; errors are skipped.
std::size_t remove_stale_temporaries(const std::string& folder, bool recursive);

}  // namespace ovla::shell
