#include "shell/bridge.hpp"

#include <algorithm>
#include <iostream>
#include <memory>

#include "shell/app.hpp"
#include "shell/asset_protocol.hpp"
#include "shell/async_runtime.hpp"
#include "shell/gobject_ptr.hpp"
#include "shell/invocation.hpp"
#include "shell/invoke_key.hpp"
#include "shell/main_loop.hpp"
#include "shell/upload_parts.hpp"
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
  return "request too large: the bridge accepts at most " +
         std::to_string(bridge_body_limit >> 20) + " MiB (" + std::to_string(bridge_body_limit) +
         " bytes) for " + command;
}

BodyRead read_body(GInputStream* stream, std::size_t limit, std::vector<std::uint8_t>& body) {
  constexpr std::size_t step = std::size_t{1} << 20;
  for (;;) {
    const std::size_t at = body.size();
    if (at > limit) return BodyRead::too_large;
    const std::size_t room = std::min(step, limit + 1 - at);
    body.resize(at + room);
    gsize got = 0;
    const bool read =
        g_input_stream_read_all(stream, body.data() + at, room, &got, nullptr, nullptr);
    body.resize(at + got);
    if (!read) return BodyRead::unreadable;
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
  std::optional<UploadPart> part;      ///< the bytes are one part of the argument
  std::optional<std::string> refusal;  ///< answered instead of running the command
};

namespace {

// Bodies up to this size are read and parsed at once on the main thread, keeping the order of
// small calls; larger ones on the blocking pool.
constexpr std::size_t read_inline_up_to = 1u << 20;

std::string not_found_text(const std::string& command) {
  return "Command " + command + " not found";
}

void drop(WebKitURISchemeRequest* request, const char* why) {
  std::cerr << "ovla: dropped a bridge message: " << why << '\n';
  g_autoptr(GError) error =
      g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, "dropped");
  webkit_uri_scheme_request_finish_error(request, error);
}

std::string unescaped(const char* text) {
  if (!text) return {};
  g_autofree gchar* raw = g_uri_unescape_string(text, nullptr);
  return raw ? raw : "";
}

// What the main thread takes from the request; the body may still be partly unread.
struct RawMessage {
  std::string command;
  ReplySlot reply;
  GObjectPtr<GInputStream> body;  ///< held while unread
  std::vector<std::uint8_t> bytes;
  BodyRead read = BodyRead::complete;
  std::size_t limit = bridge_body_limit;
  std::optional<std::string> bytes_key;
  std::string args_header;
  std::optional<UploadPart> part;
};

// Reads the body up to `limit`; stops early, leaving the rest for later, when it holds more than
// `up_to` bytes. Runs on any thread.
void read_message_body(RawMessage& raw, std::size_t up_to) {
  if (!raw.body) return;
  raw.read = read_body(raw.body.get(), std::min(up_to, raw.limit), raw.bytes);
  if (raw.read == BodyRead::too_large && up_to < raw.limit) return;
  raw.body.reset();
}

// Reads the rest of the body and parses the arguments; runs on any thread.
ParsedMessage parse_message(RawMessage raw) {
  read_message_body(raw, raw.limit);
  ParsedMessage message{std::move(raw.command), std::move(raw.reply)};
  message.part = std::move(raw.part);
  if (raw.read == BodyRead::too_large) message.refusal = body_too_large_text(message.command);
  if (raw.read == BodyRead::unreadable)
    message.refusal = "the request for " + message.command + " could not be read";
  if (message.refusal) return message;
  if (raw.bytes_key) {
    message.args = nlohmann::json::parse(raw.args_header, nullptr, false);
    message.bytes_arg.emplace(std::move(*raw.bytes_key), std::move(raw.bytes));
  } else if (!raw.bytes.empty()) {
    message.args = nlohmann::json::parse(raw.bytes.begin(), raw.bytes.end(), nullptr, false);
  }
  if (message.args.is_discarded() || !message.args.is_object()) {
    message.refusal = "invalid args for command " + message.command + ": expected a JSON object";
  }
  return message;
}

// Sends one reply back to the page on the main thread; the request is held until then.
ReplySlot reply_to(WebKitURISchemeRequest* request) {
  return ReplySlot([held = main_thread_ref(request)](Reply reply) {
    post_to_main([held, reply = std::move(reply)]() mutable {
      g_autoptr(GBytes) body = nullptr;
      int status = 200;
      std::string type = "application/json";
      if (reply.kind == Reply::Kind::part_received) {
        status = 202;  // the command's own answer comes with its last part
        body = g_bytes_new_static("", 0);
      } else if (reply.kind == Reply::Kind::bytes) {
        body = bytes_owning(std::move(reply.bytes));
        type = "application/octet-stream";
      } else {
        const std::string text =
            to_json_text(reply.kind == Reply::Kind::error ? json(reply.error) : reply.value);
        if (reply.kind == Reply::Kind::error) status = 400;
        body = g_bytes_new(text.data(), text.size());
      }
      finish_request(held.get(), status, type, body);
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
  if (!key || !keys_equal(key, app_.invoke_key()))
    return drop(request, "it does not carry this run's invoke key");
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (!method || std::string_view(method) != "POST") return drop(request, "it is not a POST");

  RawMessage raw{route.target, reply_to(request)};
  const auto refuse = [&raw](std::string text) {
    raw.reply.answer(Reply::failure(std::move(text)));
  };
  if (!route.readable) return refuse(not_found_text(raw.command));
  if (const char* bytes_key = soup_message_headers_get_one(headers, "X-Ovla-Bytes-Key")) {
    raw.bytes_key = bytes_key;
    raw.args_header = unescaped(soup_message_headers_get_one(headers, "X-Ovla-Args"));
  }
  if (const char* upload = soup_message_headers_get_one(headers, "X-Ovla-Upload")) {
    raw.part = parse_upload_part(upload);
    if (!raw.part || !raw.bytes_key)
      return refuse("invalid upload part for command " + raw.command);
    // The whole size is known from the first part: an upload over the limit is refused unread.
    if (raw.part->total > bridge_body_limit) return refuse(body_too_large_text(raw.command));
    raw.limit = raw.part->total - raw.part->offset;
  }
  raw.body.reset(webkit_uri_scheme_request_get_http_body(request));
  // A JSON body is read here, in order with the other calls, as long as it stays small; bytes
  // and a large body are read and parsed on the blocking pool.
  if (!raw.bytes_key) read_message_body(raw, read_inline_up_to);
  if (!raw.body) return dispatch(view, parse_message(std::move(raw)));

  AsyncRuntime::instance().run_blocking(
      [this, view = main_thread_ref(view), raw = std::move(raw)]() mutable {
        auto message = std::make_shared<ParsedMessage>(parse_message(std::move(raw)));
        // Parts are put together here, off the main thread; only a whole argument goes on.
        if (!take_part(*message)) return;
        post_to_main([this, view, message] { dispatch(view.get(), std::move(*message)); });
      });
}

bool Bridge::take_part(ParsedMessage& message) {
  if (!message.part || message.refusal) return true;
  std::lock_guard lock(uploads_mutex_);
  auto whole = uploads_.add(message.command, *message.part, std::move(message.bytes_arg->second));
  if (!whole) {
    message.refusal = whole.error().message;
    return true;
  }
  if (!whole.value()) {
    message.reply.answer(Reply::part_received());
    return false;
  }
  message.bytes_arg->second = std::move(*whole.value());
  return true;
}

void Bridge::dispatch(WebKitWebView* view, ParsedMessage message) {
  Window* window = app_.window_of(view);
  Invocation invocation(message.command, std::move(message.args), window, std::move(message.reply));
  invocation.bytes_arg() = std::move(message.bytes_arg);
  if (message.refusal) return invocation.reject(*message.refusal);

  const std::string& command = invocation.command();
  std::string plugin_name, plugin_command;
  if (split_plugin_command(command, plugin_name, plugin_command)) {
    if (Status allowed = app_.check_access(command, window); !allowed)
      return invocation.reject(allowed.error().message);
    Plugin* plugin = app_.plugin(plugin_name);
    if (!plugin) return invocation.reject("plugin " + plugin_name + " not found");
    if (!plugin->handle(app_, plugin_command, invocation))
      invocation.reject(not_found_text(command));
    return;
  }
  const auto& handler = app_.command_handler();
  if (!handler || !handler(app_, invocation)) invocation.reject(not_found_text(command));
}

}  // namespace ovla::shell
