#pragma once

#include <string_view>

#include "common/result.hpp"

namespace ovla::shell {

/// Orders two release names the way the product names its releases: the dotted numbers first,
/// then a release before its pre-releases, whose parts (split at dots and hyphens) compare
/// numerically where both are numbers ("0.0.1-alpha-10" is newer than "0.0.1-alpha-3").
/// Answers below, at or above zero as `a` is older than, the same as or newer than `b`; a text
/// that is not a release name is an error. A leading "v" and build metadata ("+...") are ignored.
Result<int> compare_release_versions(std::string_view a, std::string_view b);

}  // namespace ovla::shell
