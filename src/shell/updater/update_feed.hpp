#pragma once

#include <string>
#include <string_view>

#include "common/result.hpp"

namespace ovla::shell {

/// One release the update feed offers for this system.
struct Release {
  std::string version;
  std::string notes;
  std::string date;
  std::string url;        ///< the package, over https
  std::string signature;  ///< Base64 of the package's minisign signature file
};

/// The target this build installs: the feed's key under "platforms".
inline constexpr char update_target[] = "linux-x86_64";

/// Reads the feed's JSON answer: {"version", "notes"?, "pub_date"?, "platforms": {TARGET:
/// {"url", "signature"}}}. Anything else, or a package address that is not https, is an error.
Result<Release> parse_update_feed(std::string_view text, std::string_view target);

}  // namespace ovla::shell
