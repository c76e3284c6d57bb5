#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"
#include "platform/package_identity.hpp"

namespace ovla::store_updates {

/// The package family name of the product's Store package (a build setting).
std::string_view expected_package_family_name();

/// Decodes UTF-16 units strictly; a lone surrogate is an error.
Result<std::string> decode_utf16_strict(const std::vector<std::uint16_t>& units);

/// Whether a package-identity answer names the expected Store package (compared exactly).
Result<bool> is_store_answer(const platform::PackageFamilyNameAnswer& answer,
                             std::string_view expected);

/// Whether this process runs as the product's Store package; no state, any thread.
Result<bool> is_store_install();

}  // namespace ovla::store_updates
