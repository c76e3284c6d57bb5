#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace ovla::shell {

/// 16 bytes as 20 printable characters (Z85): safe in a script literal and a header.
std::string z85_encode(std::span<const std::uint8_t, 16> bytes);

/// A fresh per-run invoke key from the system's random source.
std::string make_invoke_key();

/// Compares two keys in time that does not depend on where they differ.
bool keys_equal(const std::string& a, const std::string& b);

}  // namespace ovla::shell
