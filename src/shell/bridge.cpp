#include "shell/bridge.hpp"

#include <iostream>

#include "shell/app.hpp"
#include "shell/asset_protocol.hpp"
#include "shell/invocation.hpp"
#include "shell/invoke_key.hpp"
#include "shell/main_loop.hpp"
#include "shell/window.hpp"

namespace ovla::shell {

using nlohmann::json;

bool split_plugin_command(const std::string& command, std::string& plugin, std::string& name) {
  static constexpr std::string_view prefix = "plugin:";
  if (command.rfind(prefix, 0) != 0) return false;
  const auto bar = command.find('|', prefix.size());
  if (bar == std::string::npos) return false;
  plugin = command.substr(prefix.size(), bar - prefix.size());
  name = command.substr(bar + 1);
  return true;
}

namespace {

constexpr std::size_t max_body = 512u * 1024 * 1024;

void drop(WebKitURISchemeRequest* request, const char* why) {
  std::cerr << "ovla: dropped a bridge message: " << why << '\n';
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "dropped");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

bool read_body(WebKitURISchemeRequest* request, std::vector<std::uint8_t>& body) {
  GInputStream* stream = webkit_uri_scheme_request_get_http_body(request);
  if (!stream) return true;
  std::uint8_t chunk[64 * 1024];
  for (;;) {
    gsize got = 0;
    if (!g_input_stream_read_all(stream, chunk, sizeof chunk, &got, nullptr, nullptr)) {
      g_object_unref(stream);
      return false;
    }
    body.insert(body.end(), chunk, chunk + got);
    if (got < sizeof chunk || body.size() > max_body) break;
  }
  g_object_unref(stream);
  return body.size() <= max_body;
}

std::string unescaped(const char* text) {
  if (!text) return {};
  gchar* raw = g_uri_unescape_string(text, nullptr);
  std::string out = raw ? raw : "";
  g_free(raw);
  return out;
}

// Sends one reply back to the page on the main thread; the request is held until then.
ReplySlot reply_to(WebKitURISchemeRequest* request) {
  g_object_ref(request);
  std::shared_ptr<WebKitURISchemeRequest> held(request, [](WebKitURISchemeRequest* r) {
    post_to_main([r] { g_object_unref(r); });
  });
  return ReplySlot([held](Reply reply) {
    post_to_main([held, reply = std::move(reply)]() mutable {
      GBytes* body = nullptr;
      int status = 200;
      std::string type = "application/json";
      if (reply.kind == Reply::Kind::bytes) {
        auto* owned = new std::vector<std::uint8_t>(std::move(reply.bytes));
        body = g_bytes_new_with_free_func(owned->data(), owned->size(),
                                          [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, owned);
        type = "application/octet-stream";
      } else {
        const std::string text = to_json_text(reply.kind == Reply::Kind::error ? json(reply.error) : reply.value);
        if (reply.kind == Reply::Kind::error) status = 400;
        body = g_bytes_new(text.data(), text.size());
      }
      finish_request(held.get(), status, type, body);
      g_bytes_unref(body);
    });
  });
}

}  // namespace

void Bridge::handle(WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  const char* page = view ? webkit_web_view_get_uri(view) : nullptr;
  const std::string& origin = app_.origin();
  if (!page || std::string_view(page).substr(0, origin.size() + 1) != origin + "/") {
    return drop(request, "it does not come from the shell's origin");
  }
  SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request);
  const char* key = headers ? soup_message_headers_get_one(headers, "X-Ovla-Invoke-Key") : nullptr;
  if (!key || !keys_equal(key, app_.invoke_key())) return drop(request, "it does not carry this run's invoke key");
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (!method || std::string_view(method) != "POST") return drop(request, "it is not a POST");

  const std::string path = webkit_uri_scheme_request_get_path(request);
  const std::string command = unescaped(path.c_str() + std::string_view("/__ipc/").size());
  std::vector<std::uint8_t> body;
  if (!read_body(request, body)) return drop(request, "its body cannot be read");

  json args = json::object();
  std::optional<std::pair<std::string, std::vector<std::uint8_t>>> bytes_arg;
  if (const char* bytes_key = soup_message_headers_get_one(headers, "X-Ovla-Bytes-Key")) {
    args = json::parse(unescaped(soup_message_headers_get_one(headers, "X-Ovla-Args")), nullptr, false);
    bytes_arg.emplace(bytes_key, std::move(body));
  } else if (!body.empty()) {
    args = json::parse(body.begin(), body.end(), nullptr, false);
  }

  Window* window = app_.window_of(view);
  Invocation invocation(command, std::move(args), window, reply_to(request));
  invocation.bytes_arg() = std::move(bytes_arg);
  if (invocation.args().is_discarded() || !invocation.args().is_object()) {
    return invocation.reject("invalid args for command " + command + ": expected a JSON object");
  }

  std::string plugin_name, plugin_command;
  if (split_plugin_command(command, plugin_name, plugin_command)) {
    if (Status allowed = app_.check_access(command, window); !allowed) return invocation.reject(allowed.error());
    Plugin* plugin = app_.plugin(plugin_name);
    if (!plugin) return invocation.reject("plugin " + plugin_name + " not found");
    if (!plugin->handle(app_, plugin_command, invocation)) invocation.reject("Command " + command + " not found");
    return;
  }
  const auto& handler = app_.command_handler();
  if (!handler || !handler(app_, invocation)) invocation.reject("Command " + command + " not found");
}

}  // namespace ovla::shell
