#pragma once

#include <cstdint>
#include <vector>

#include "common/result.hpp"

namespace ovla::platform {

/// The "no package" result: the process has no package identity.
inline constexpr std::int32_t app_model_error_no_package = 15700;

/// A failed package-identity call: the OS's result code.
struct PackageIdentityError {
  std::int32_t code = app_model_error_no_package;
};

/// What the OS answers when asked for the process's package family name: the name's UTF-16
/// units as the OS wrote them, or its result code.
using PackageFamilyNameAnswer = Result<std::vector<std::uint16_t>, PackageIdentityError>;

/// Asks the OS for the running process's package family name into a buffer of `capacity` units.
PackageFamilyNameAnswer current_package_family_name(std::uint32_t capacity);

}  // namespace ovla::platform
