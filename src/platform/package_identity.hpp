#pragma once

#include <cstdint>
#include <vector>

namespace ovla::platform {

/// The "no package" result: the process has no package identity.
inline constexpr std::int32_t app_model_error_no_package = 15700;

/// What the OS answers when asked for the process's package family name: a result code
/// (0 on success) and, on success, the name's UTF-16 units as the OS wrote them.
struct PackageFamilyNameAnswer {
  std::int32_t result = app_model_error_no_package;
  std::vector<std::uint16_t> units;
};

/// Asks the OS for the running process's package family name into a buffer of `capacity` units.
PackageFamilyNameAnswer current_package_family_name(std::uint32_t capacity);

}  // namespace ovla::platform
