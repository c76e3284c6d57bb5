/*
 * Answers from the resolved table whether a window may run a command and which scope values then
 * apply. Both questions look the command up by its exact name and match the window against each
 * entry's patterns; neither changes the table.
 */
#include "shell/acl/access_table.hpp"

#include <fnmatch.h>

#include <algorithm>

namespace ovla::shell {

namespace {

bool applies(const AclEntry& entry, const std::string& window) {
  return std::any_of(entry.windows.begin(), entry.windows.end(), [&](const std::string& pattern) {
    // Without flags, * matches any run of characters, so "main-*" covers "main-2". An entry with
    // no patterns applies to no window.
    return fnmatch(pattern.c_str(), window.c_str(), 0) == 0;
  });
}

const std::vector<AclEntry>* entries(const std::map<std::string, std::vector<AclEntry>>& table,
                                     const std::string& command) {
  const auto it = table.find(command);
  return it == table.end() ? nullptr : &it->second;
}

}  // namespace

Status AccessTable::check(const std::string& command, const std::string& window) const {
  const auto* deny = entries(denied, command);
  const auto* allow = entries(allowed, command);
  const bool refused = deny && std::any_of(deny->begin(), deny->end(),
                                           [&](const auto& e) { return applies(e, window); });
  const bool granted = allow && std::any_of(allow->begin(), allow->end(),
                                            [&](const auto& e) { return applies(e, window); });
  // A matching denial beats any grant, and a command found in neither map is refused.
  if (refused || !granted) return Error{"Command " + command + " not allowed by ACL"};
  return success();
}

// Reads only grants, not denials, so a scope returned here does not mean that check would pass.
AclScope AccessTable::scope_of(const std::string& command, const std::string& window) const {
  AclScope out;
  auto add = [&](const AclScope& scope) {
    out.allow.insert(out.allow.end(), scope.allow.begin(), scope.allow.end());
    out.deny.insert(out.deny.end(), scope.deny.begin(), scope.deny.end());
  };
  if (const auto* list = entries(allowed, command)) {
    for (const auto& entry : *list) {
      if (!entry.scope || !applies(entry, window)) continue;
      if (const auto it = scopes.find(*entry.scope); it != scopes.end()) add(it->second);
    }
  }
  const auto bar = command.find('|');
  // Skips the seven characters of "plugin:". In "plugin:fs|read" the bar is at 9, so two
  // characters are taken: "fs". A command shorter than seven characters makes substr throw.
  const auto plugin = command.substr(7, bar == std::string::npos ? std::string::npos : bar - 7);
  // Added whatever the window, even when no grant matched.
  if (const auto it = plugin_scopes.find(plugin); it != plugin_scopes.end()) add(it->second);
  return out;
}

}  // namespace ovla::shell
