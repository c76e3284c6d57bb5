#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "shell/request_route.hpp"

namespace ovla::shell {

class App;
struct ParsedMessage;

/// The largest request body the bridge takes: above any file the page writes (a catalogue may
/// reach 64 MiB). A larger body is refused without being read whole.
inline constexpr std::size_t bridge_body_limit = 64u * 1024 * 1024;

/// The refusal of a request whose body is over `bridge_body_limit`.
std::string body_too_large_text(const std::string& command);

/// The host end of the page's message bridge: requests under `bridge_path` on the shell's
/// scheme carrying the invoke key. Product commands go to the command handler,
/// `plugin:NAME|CMD` to the plugin; every message is answered exactly once. A message without
/// the key, or from another origin, is dropped after one line on standard error. A large body
/// is read and parsed on the blocking pool, so the window keeps answering meanwhile.
class Bridge {
 public:
  explicit Bridge(App& app) : app_(app) {}
  void handle(WebKitURISchemeRequest* request, const RequestRoute& route);

 private:
  void dispatch(WebKitWebView* view, ParsedMessage message);
  App& app_;
};

/// The parts of a `plugin:NAME|CMD` command; false for a product command.
bool split_plugin_command(const std::string& command, std::string& plugin, std::string& name);

/// How reading a request body ended.
enum class BodyRead { complete, unreadable, too_large };

/// Reads `stream` into `body`, stopping as soon as it holds more than `limit` bytes. `length`,
/// when known, sizes the buffer at once.
BodyRead read_body(GInputStream* stream, std::optional<std::size_t> length, std::size_t limit,
                   std::vector<std::uint8_t>& body);

}  // namespace ovla::shell
