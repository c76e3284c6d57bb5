/*
 * Reads minisign public keys and checks signatures with libsodium. Both inputs are Base64 text
 * wrapping a whole minisign file, so they are decoded twice: once for the file, then again for the
 * lines that hold binary data. A check first settles the form and the key id, then verifies the
 * signature over the message and last the one over the trusted comment. Success is returned only
 * after both verify.
 */
#include "shell/updater/minisign.hpp"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace ovla::shell {

namespace {

constexpr std::string_view trusted_prefix = "trusted comment: ";

std::optional<std::vector<std::uint8_t>> from_base64(std::string_view text) {
  // Four characters give three bytes, and the extra 3 cover a remainder: 10 characters give a
  // buffer of 9 bytes for at most 7.
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  // Line breaks and spaces are skipped. With no end pointer given, libsodium fails on text that it
  // cannot read to its end.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), " \r\n\t", &length,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

// The views point into `text`, which must outlive them. A final line break adds no empty line, and
// Windows line ends are trimmed.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

std::optional<std::string> decoded_file(std::string_view base64_file) {
  const auto bytes = from_base64(base64_file);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

bool sodium_ready() {
  // Initialized once, even with several threads; a repeated `sodium_init` answers 1, which counts
  // as ready too.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

}  // namespace

Result<MinisignKey> parse_minisign_key(std::string_view base64_file) {
  const Error invalid{"the update verification key is not a minisign public key"};
  const auto file = decoded_file(base64_file);
  if (!file) return invalid;
  const auto lines = lines_of(*file);
  if (lines.size() < 2 || !lines[0].starts_with("untrusted comment:")) return invalid;
  const auto raw = from_base64(lines[1]);
  // 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the key.
  if (!raw || raw->size() != 42 || (*raw)[0] != 'E' || (*raw)[1] != 'd') return invalid;
  MinisignKey key;
  std::copy_n(raw->begin() + 2, 8, key.key_id.begin());
  std::copy_n(raw->begin() + 10, 32, key.key.begin());
  return key;
}

Status verify_minisign(const MinisignKey& key, std::string_view base64_signature_file,
                       std::span<const std::uint8_t> message) {
  if (!sodium_ready()) return Error{"the signature library could not start"};
  const Error malformed{"the update signature is not a minisign signature"};
  const auto file = decoded_file(base64_signature_file);
  if (!file) return malformed;
  const auto lines = lines_of(*file);
  if (lines.size() < 4 || !lines[2].starts_with(trusted_prefix)) return malformed;
  const auto signature = from_base64(lines[1]);
  const auto global = from_base64(lines[3]);
  // 74 bytes are 2 for the algorithm, 8 for the key id and 64 for the signature. The global
  // signature is a bare 64 bytes.
  if (!signature || signature->size() != 74 || !global || global->size() != 64) return malformed;
  const bool prehashed = (*signature)[0] == 'E' && (*signature)[1] == 'D';
  const bool plain = (*signature)[0] == 'E' && (*signature)[1] == 'd';
  if (!prehashed && !plain) return malformed;
  if (!std::equal(key.key_id.begin(), key.key_id.end(), signature->begin() + 2))
    return Error{"the update is signed with another key"};

  const std::uint8_t* sig = signature->data() + 10;
  std::array<std::uint8_t, crypto_generichash_BYTES_MAX> digest{};
  const std::uint8_t* signed_bytes = message.data();
  std::size_t signed_length = message.size();
  // "ED" means that the 64-byte hash was signed in place of the message; "Ed" means the message
  // itself.
  if (prehashed) {
    crypto_generichash(digest.data(), digest.size(), message.data(), message.size(), nullptr, 0);
    signed_bytes = digest.data();
    signed_length = digest.size();
  }
  const Error refused{"the update's signature does not match its package"};
  if (crypto_sign_verify_detached(sig, signed_bytes, signed_length, key.key.data()) != 0)
    return refused;

  // The global signature binds the trusted comment to the signature.
  const std::string_view comment = lines[2].substr(trusted_prefix.size());
  // Signed are the 64 raw signature bytes followed by the comment without its prefix, so a comment
  // of 5 characters gives 69 bytes.
  std::vector<std::uint8_t> bound(sig, sig + 64);
  bound.insert(bound.end(), comment.begin(), comment.end());
  if (crypto_sign_verify_detached(global->data(), bound.data(), bound.size(), key.key.data()) != 0)
    return refused;
  return success();
}

}  // namespace ovla::shell
