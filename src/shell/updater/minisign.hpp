#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/result.hpp"

namespace ovla::shell {

/// An Ed25519 public key in minisign's form: its 8-byte key id and the key.
struct MinisignKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};
};

/// Reads a public key given as the Base64 text of a minisign public-key file (a comment line,
/// then the key line), as the update configuration holds it.
Result<MinisignKey> parse_minisign_key(std::string_view base64_file);

/// Checks `message` against a signature given as the Base64 text of a minisign signature file:
/// the key id must match, the signature (over the message, or over its BLAKE2b-512 hash for
/// the pre-hashed form) must verify, and so must the global signature over the trusted comment.
Status verify_minisign(const MinisignKey& key, std::string_view base64_signature_file,
                       std::span<const std::uint8_t> message);

}  // namespace ovla::shell
