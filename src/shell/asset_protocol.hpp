#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "shell/asset_table.hpp"
#include "shell/request_route.hpp"

namespace ovla::shell {

/// The shell's own scheme and host; the page's origin is "ovla://localhost".
inline constexpr const char* shell_scheme = "ovla";
inline constexpr const char* shell_host = "localhost";

/// Serves the embedded assets under the shell's scheme; every request under `bridge_path` goes
/// to the bridge with its command name. Registered once on the web context, before any window
/// loads.
class AssetProtocol {
 public:
  using IpcHandler = std::function<void(WebKitURISchemeRequest*, const RequestRoute&)>;

  AssetProtocol(WebKitWebContext* context, const AssetTable& assets);
  void set_ipc_handler(IpcHandler handler) { ipc_handler_ = std::move(handler); }

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer data);
  void serve(WebKitURISchemeRequest* request);

  const AssetTable& assets_;
  IpcHandler ipc_handler_;
};

/// Bytes for a response body, taken over without a copy.
GBytes* bytes_owning(std::vector<std::uint8_t> bytes);

/// Answers a scheme request with a status, a content type and bytes.
void finish_request(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                    GBytes* body, SoupMessageHeaders* extra_headers = nullptr);

}  // namespace ovla::shell
