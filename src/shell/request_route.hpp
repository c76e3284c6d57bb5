#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ovla::shell {

/// The path under which every request is a bridge command.
inline constexpr std::string_view bridge_path = "/__ipc/";

/// Where a request of the shell's scheme goes, decided on its decoded path.
struct RequestRoute {
  enum class Kind { asset, command, not_found } kind = Kind::not_found;
  /// asset: the decoded path to look up; command: the command name after `bridge_path`,
  /// decoded, or as sent when it cannot be decoded (`readable` false).
  std::string target;
  bool readable = true;
};

/// Strict percent-decoding: null for an escape that is not "%" and two hexadecimal digits, or
/// for a result holding a control character (U+0000 to U+001F, U+007F).
std::optional<std::string> percent_decoded(std::string_view text);

/// The route of a request path as it arrives (percent-encoded). A path under `bridge_path`,
/// before or after decoding, is always a command, so an encoded name such as "..%2Findex.html"
/// is a command name too; a path that cannot be decoded elsewhere is not found.
RequestRoute route_request(std::string_view raw_path);

}  // namespace ovla::shell
