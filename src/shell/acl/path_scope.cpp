/*
 * Decides whether a file path lies within a command's scope. check_path refuses control
 * characters, normalises the path as text, then resolves symbolic links, and tests both spellings
 * against the deny patterns, the paths allowed at run time and the allow patterns. Patterns are
 * matched component by component, with a leading $HOME replaced first.
 */
#include "shell/acl/path_scope.hpp"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace ovla::shell {

namespace fs = std::filesystem;

namespace {

// Empty parts are dropped, so "/a//b/" gives "a" and "b", and "/" gives an empty list.
std::vector<std::string> components(std::string_view path) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    const auto end = path.find('/', start);
    const auto part =
        path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (!part.empty()) parts.emplace_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

bool match_from(const std::vector<std::string>& pattern, std::size_t p,
                const std::vector<std::string>& path, std::size_t i) {
  if (p == pattern.size()) return i == path.size();
  if (pattern[p] == "**") {
    for (std::size_t skip = i; skip <= path.size(); ++skip) {
      if (match_from(pattern, p + 1, path, skip)) return true;
    }
    return false;
  }
  return i < path.size() && fnmatch(pattern[p].c_str(), path[i].c_str(), 0) == 0 &&
         match_from(pattern, p + 1, path, i + 1);
}

std::string expand_home(std::string_view pattern, const std::string& home) {
  static constexpr std::string_view var = "$HOME";
  // The variable must be a whole component, so "$HOMER/x" stays as it is.
  if (pattern.substr(0, var.size()) == var &&
      (pattern.size() == var.size() || pattern[var.size()] == '/')) {
    return home + std::string(pattern.substr(var.size()));
  }
  return std::string(pattern);
}

bool any_matches(const std::vector<nlohmann::json>& values, const std::string& path,
                 const std::string& home, const std::string& canonical_home) {
  for (const auto& value : values) {
    const auto it = value.find("path");
    // Entries without a string "path" match nothing, in deny lists as in allow lists.
    if (it == value.end() || !it->is_string()) continue;
    const std::string pattern = it->get<std::string>();
    // The candidate may be a resolved path, so the pattern is tried with the home directory as
    // given and with its links resolved.
    if (path_pattern_matches(expand_home(pattern, home), path) ||
        path_pattern_matches(expand_home(pattern, canonical_home), path)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool path_pattern_matches(std::string_view pattern, std::string_view path) {
  if (pattern.empty() || path.empty()) return false;
  // A relative pattern such as "**/*.ovla" is anchored anywhere; an absolute one at the root.
  if ((pattern.front() == '/') != (path.front() == '/') && pattern.substr(0, 2) != "**")
    return false;
  return match_from(components(pattern), 0, components(path), 0);
}

std::optional<std::string> normalised_path(std::string_view path, const std::string& home) {
  const std::string expanded = expand_home(path, home);
  if (expanded.empty() || expanded.front() != '/') return std::nullopt;
  // Works on the text alone: "/home/u/Ovla/../x" becomes "/home/u/x" without touching the disk. A
  // trailing slash survives this step and is removed below.
  std::string out = fs::path(expanded).lexically_normal().string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string canonical_path(const std::string& normalised) {
  std::error_code ec;
  // Resolves links in the part of the path that exists and keeps the rest, so a file yet to be
  // created can be checked too. On an error the normalised path stands.
  const auto canonical = fs::weakly_canonical(normalised, ec);
  if (ec) return normalised;
  std::string out = canonical.string();
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

void RuntimeScope::allow(const std::string& path, const std::string& home) {
  // A path that is not absolute after expansion is dropped silently. Both spellings are stored
  // because check_path requires both to be allowed.
  if (const auto normal = normalised_path(path, home)) {
    paths_.insert(*normal);
    paths_.insert(canonical_path(*normal));
  }
}

bool has_control_character(std::string_view path) {
  return std::any_of(path.begin(), path.end(),
                     [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

Status check_path(std::string_view path, const AclScope& scope, const RuntimeScope& runtime,
                  const std::string& home) {
  if (has_control_character(path)) {
    // A NUL would cut the path short in every system call; shown escaped so the text stays
    // readable.
    std::string shown;
    for (const unsigned char c : path) {
      if (c < 0x20 || c == 0x7f) {
        static constexpr char hex[] = "0123456789abcdef";
        // Writes the high and low half of the byte as hex digits: a line feed, 0x0a, is shown as
        // \x0a.
        shown += {'\\', 'x', hex[c >> 4], hex[c & 15]};
      } else {
        shown += static_cast<char>(c);
      }
    }
    return Error{"forbidden path: " + shown + " (a path may not contain control characters)"};
  }
  const Error refused{"forbidden path: " + std::string(path)};
  const auto normal = normalised_path(path, home);
  if (!normal) return refused;
  const std::string canonical = canonical_path(*normal);
  const std::string canonical_home = canonical_path(home);
  // Both spellings must pass: a link inside an allowed folder that points outside is allowed as
  // written but refused once resolved. Deny is tested first, so it also overrides paths allowed at
  // run time.
  for (const auto& candidate : {*normal, canonical}) {
    if (any_matches(scope.deny, candidate, home, canonical_home)) return refused;
    if (!runtime.contains(candidate) && !any_matches(scope.allow, candidate, home, canonical_home))
      return refused;
  }
  return success();
}

}  // namespace ovla::shell
