#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "common/result.hpp"
#include "shell/acl/access_table.hpp"

namespace ovla::shell {

/// Wildcard match of a whole path: "*" within one component, "**" across any number of them.
bool path_pattern_matches(std::string_view pattern, std::string_view path);

/// "$HOME" at the start replaced by `home`, then normalised; null for a relative path.
std::optional<std::string> normalised_path(std::string_view path, const std::string& home);

/// The path with symlinks resolved and ".." removed; parts that do not exist yet are kept.
std::string canonical_path(const std::string& normalised);

/// The paths the user picked in a dialog: allowed exactly, for the rest of the run.
class RuntimeScope {
 public:
  void allow(const std::string& path, const std::string& home);
  bool contains(const std::string& normalised) const { return paths_.count(normalised) > 0; }

 private:
  std::set<std::string> paths_;
};

/// Whether a path holds a control character (U+0000 to U+001F or U+007F).
bool has_control_character(std::string_view path);

/// Whether a file command may touch `path`: its normalised form and its canonical form must
/// both be allowed by `scope` or the run-time scope, and neither denied. The refusal is
/// "forbidden path: " and the path as given; a path with a control character is refused
/// whatever the scope, with those characters written as "\xNN" and a reason after it.
Status check_path(std::string_view path, const AclScope& scope, const RuntimeScope& runtime,
                  const std::string& home);

}  // namespace ovla::shell
