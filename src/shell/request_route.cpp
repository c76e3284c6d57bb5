/*
 * Turns the raw path of a request into a route: a bridge command, an asset or not found. The path
 * is decoded once, and the bridge prefix is tested on the decoded text before the raw text, so an
 * escaped prefix still leads to a command.
 */
#include "shell/request_route.hpp"

namespace ovla::shell {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7f; }

}  // namespace

std::optional<std::string> percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '%') {
      // Both digits must exist: "%2" has size 2 and fails at index 0, while "%2F" has size 3 and
      // passes.
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<unsigned char>(hi * 16 + lo);
      i += 2;
    }
    // Tested after decoding, so "%00" is refused just like a raw control byte.
    if (is_control(c)) return std::nullopt;
    out += static_cast<char>(c);
  }
  return out;
}

RequestRoute route_request(std::string_view raw_path) {
  const auto decoded = percent_decoded(raw_path);
  if (decoded && decoded->starts_with(bridge_path)) {
    return {RequestRoute::Kind::command, decoded->substr(bridge_path.size()), true};
  }
  // Decoding keeps a plain prefix, so only a name that cannot be decoded gets here.
  if (raw_path.starts_with(bridge_path)) {
    return {RequestRoute::Kind::command, std::string(raw_path.substr(bridge_path.size())), false};
  }
  if (decoded) return {RequestRoute::Kind::asset, *decoded, true};
  return {RequestRoute::Kind::not_found, {}, true};
}

}  // namespace ovla::shell
