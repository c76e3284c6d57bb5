#include "shell/bridge.hpp"

#include <algorithm>
#include <iostream>
#include <memory>

#include "shell/app.hpp"
#include "shell/asset_protocol.hpp"
#include "shell/async_runtime.hpp"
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

std::string body_too_large_text(const std::string& command) {
  return "request too large: the bridge accepts at most " + std::to_string(bridge_body_limit >> 20) + " MiB (" +
         std::to_string(bridge_body_limit) + " bytes) for " + command;
}

BodyRead read_body(GInputStream* stream, std::optional<std::size_t> length, std::size_t limit,
                   std::vector<std::uint8_t>& body) {
  // One read of a known length (and one byte more, to see the end); else steps of 1 MiB.
  const std::size_t step = length ? *length + 1 : std::size_t{1} << 20;
  for (;;) {
    const std::size_t at = body.size();
    const std::size_t room = std::min(step, limit + 1 - at);
    body.resize(at + room);
    gsize got = 0;
    if (!g_input_stream_read_all(stream, body.data() + at, room, &got, nullptr, nullptr)) return BodyRead::unreadable;
    body.resize(at + got);
    if (body.size() > limit) return BodyRead::too_large;
    if (got < room) return BodyRead::complete;
  }
}

/// A message read and parsed, ready for its command.
struct ParsedMessage {
  std::string command;
  ReplySlot reply;
  nlohmann::json args = nlohmann::json::object();
  std::optional<std::pair<std::string, std::vector<std::uint8_t>>> bytes_arg;
  std::optional<std::string> refusal;  ///< answered instead of running the command
};

namespace {

// Bodies up to this size are read and parsed at once on the main thread, keeping the order of
// small calls; larger ones on the blocking pool.
constexpr std::size_t read_inline_up_to = 1u << 20;

std::string not_found_text(const std::string& command) { return "Command " + command + " not found"; }

void drop(WebKitURISchemeRequest* request, const char* why) {
  std::cerr << "ovla: dropped a bridge message: " << why << '\n';
  GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "dropped");
  webkit_uri_scheme_request_finish_error(request, error);
  g_error_free(error);
}

std::string unescaped(const char* text) {
  if (!text) return {};
  gchar* raw = g_uri_unescape_string(text, nullptr);
  std::string out = raw ? raw : "";
  g_free(raw);
  return out;
}

// The body's length when the stream knows it without being read (WebKit hands a memory stream).
std::optional<std::size_t> known_length(GInputStream* stream) {
  if (!G_IS_SEEKABLE(stream) || !g_seekable_can_seek(G_SEEKABLE(stream))) return std::nullopt;
  GSeekable* seekable = G_SEEKABLE(stream);
  if (!g_seekable_seek(seekable, 0, G_SEEK_END, nullptr, nullptr)) return std::nullopt;
  const goffset end = g_seekable_tell(seekable);
  if (!g_seekable_seek(seekable, 0, G_SEEK_SET, nullptr, nullptr) || end < 0) return std::nullopt;
  return static_cast<std::size_t>(end);
}

// What the main thread takes from the request before the body is read.
struct RawMessage {
  std::string command;
  ReplySlot reply;
  GInputStream* body = nullptr;  ///< owned; null without a body
  std::optional<std::size_t> length;
  std::optional<std::string> bytes_key;
  std::string args_header;
};

// Reads the body and parses the arguments; runs on any thread.
ParsedMessage parse_message(RawMessage raw) {
  ParsedMessage message{std::move(raw.command), std::move(raw.reply)};
  std::vector<std::uint8_t> body;
  const BodyRead read = raw.body ? read_body(raw.body, raw.length, bridge_body_limit, body) : BodyRead::complete;
  if (raw.body) g_object_unref(raw.body);
  if (read == BodyRead::too_large) message.refusal = body_too_large_text(message.command);
  if (read == BodyRead::unreadable) message.refusal = "the request for " + message.command + " could not be read";
  if (message.refusal) return message;
  if (raw.bytes_key) {
    message.args = nlohmann::json::parse(raw.args_header, nullptr, false);
    message.bytes_arg.emplace(std::move(*raw.bytes_key), std::move(body));
  } else if (!body.empty()) {
    message.args = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
  }
  if (message.args.is_discarded() || !message.args.is_object()) {
    message.refusal = "invalid args for command " + message.command + ": expected a JSON object";
  }
  return message;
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

void Bridge::handle(WebKitURISchemeRequest* request, const RequestRoute& route) {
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

  RawMessage raw{route.target, reply_to(request)};
  if (!route.readable) return (void)raw.reply.answer(Reply::failure(not_found_text(raw.command)));
  if (const char* bytes_key = soup_message_headers_get_one(headers, "X-Ovla-Bytes-Key")) {
    raw.bytes_key = bytes_key;
    raw.args_header = unescaped(soup_message_headers_get_one(headers, "X-Ovla-Args"));
  }
  raw.body = webkit_uri_scheme_request_get_http_body(request);
  raw.length = raw.body ? known_length(raw.body) : std::optional<std::size_t>(0);
  if (raw.length && *raw.length > bridge_body_limit) {
    g_object_unref(raw.body);
    return (void)raw.reply.answer(Reply::failure(body_too_large_text(raw.command)));
  }
  if (raw.length && *raw.length <= read_inline_up_to) return dispatch(view, parse_message(std::move(raw)));

  g_object_ref(view);
  AsyncRuntime::instance().run_blocking([this, view, raw = std::move(raw)]() mutable {
    auto message = std::make_shared<ParsedMessage>(parse_message(std::move(raw)));
    post_to_main([this, view, message] {
      dispatch(view, std::move(*message));
      g_object_unref(view);
    });
  });
}

void Bridge::dispatch(WebKitWebView* view, ParsedMessage message) {
  Window* window = app_.window_of(view);
  Invocation invocation(message.command, std::move(message.args), window, std::move(message.reply));
  invocation.bytes_arg() = std::move(message.bytes_arg);
  if (message.refusal) return invocation.reject(*message.refusal);

  const std::string& command = invocation.command();
  std::string plugin_name, plugin_command;
  if (split_plugin_command(command, plugin_name, plugin_command)) {
    if (Status allowed = app_.check_access(command, window); !allowed) return invocation.reject(allowed.error());
    Plugin* plugin = app_.plugin(plugin_name);
    if (!plugin) return invocation.reject("plugin " + plugin_name + " not found");
    if (!plugin->handle(app_, plugin_command, invocation)) invocation.reject(not_found_text(command));
    return;
  }
  const auto& handler = app_.command_handler();
  if (!handler || !handler(app_, invocation)) invocation.reject(not_found_text(command));
}

}  // namespace ovla::shell
