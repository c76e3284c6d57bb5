#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/request_route.hpp"
#include "shell/upload_parts.hpp"

namespace ovla::shell {

class App;
struct ParsedMessage;

/// The largest request body the bridge takes: above any file the page writes (a catalogue may
/// reach 64 MiB). A larger body is refused without being read whole.
inline constexpr std::size_t bridge_body_limit = 64u * 1024 * 1024;

/// The bootstrap sends a byte argument larger than this in parts of this size, two at a time,
/// so that neither the page nor the window stalls on one large request.
inline constexpr std::size_t bridge_part_size = 2u * 1024 * 1024;

/// The refusal of a request whose body is over `bridge_body_limit`.
std::string body_too_large_text(const std::string& command);

/// The host end of the page's message bridge: requests under `bridge_path` on the shell's
/// scheme carrying the invoke key. Product commands go to the command handler,
/// `plugin:NAME|CMD` to the plugin; every message is answered exactly once. A message without
/// the key, or from another origin, is dropped after one line on standard error. Large byte
/// arguments arrive in parts ("X-Ovla-Upload"; each but the one that completes the argument is
/// answered 202) and are read on the blocking pool, so the window keeps answering meanwhile.
class Bridge {
 public:
  explicit Bridge(App& app) : app_(app) {}
  void handle(WebKitURISchemeRequest* request, const RequestRoute& route);

 private:
  void dispatch(WebKitWebView* view, ParsedMessage message);
  /// Adds a part to its upload (on the blocking pool); false when more parts follow, and the
  /// part is answered.
  bool take_part(ParsedMessage& message);

  App& app_;
  std::mutex uploads_mutex_;
  PartedUploads uploads_{bridge_part_size, 2 * bridge_body_limit};
};

/// The parts of a `plugin:NAME|CMD` command; false for a product command.
bool split_plugin_command(const std::string& command, std::string& plugin, std::string& name);

/// How reading a request body ended.
enum class BodyRead { complete, unreadable, too_large };

/// Reads `stream` on into `body`, stopping as soon as `body` holds more than `limit` bytes
/// (too large) or the stream ends (complete).
BodyRead read_body(GInputStream* stream, std::size_t limit, std::vector<std::uint8_t>& body);

}  // namespace ovla::shell
