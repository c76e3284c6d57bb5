#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace ovla::shell {

/// Allowed and denied values of a scope: JSON objects such as {"path": "$HOME/Ovla/**"}.
struct AclScope {
  std::vector<nlohmann::json> allow;
  std::vector<nlohmann::json> deny;
};

/// One grant of a command: the window patterns it applies to and, optionally, its scope.
struct AclEntry {
  std::vector<std::string> windows;
  std::optional<int> scope;
};

/// The resolved access table of the capability files, compiled into the context.
struct AccessTable {
  std::map<std::string, std::vector<AclEntry>> allowed;  ///< "plugin:NAME|CMD" -> grants
  std::map<std::string, std::vector<AclEntry>> denied;
  std::map<int, AclScope> scopes;
  std::map<std::string, AclScope> plugin_scopes;  ///< plugin name -> scope for all its commands
  std::string catalogue;                          ///< the stock permission catalogue (JSON)

  /// Whether `window` may run `command`; the refusal text is the page's error.
  Status check(const std::string& command, const std::string& window) const;
  /// The union of the command's scopes for `window`, with the plugin-wide scope.
  AclScope scope_of(const std::string& command, const std::string& window) const;
  /// How many commands are granted.
  std::size_t granted_count() const { return allowed.size(); }
};

}  // namespace ovla::shell
