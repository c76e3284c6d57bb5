/*
 * Answers requests for the shell's scheme with embedded assets or passes them on to the bridge.
 * WebKit calls on_request, which forwards to serve(); the URI becomes a route, and the route's
 * kind selects a 404, the IPC handler or an asset. An asset is looked up, decompressed whole,
 * typed and sent through finish_request, which sets the same caching and sniffing headers on each
 * response it builds.
 */
#include "shell/asset_protocol.hpp"

#include <cstring>
#include <string_view>

namespace ovla::shell {

AssetProtocol::AssetProtocol(WebKitWebContext* context, const AssetTable& assets)
    : assets_(assets) {
  // WebKit keeps the plain `this` pointer and gets no destroy callback, so this object has to stay
  // alive as long as requests can arrive.
  webkit_web_context_register_uri_scheme(context, shell_scheme, on_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, shell_scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, shell_scheme);
}

void AssetProtocol::on_request(WebKitURISchemeRequest* request, gpointer data) {
  static_cast<AssetProtocol*>(data)->serve(request);
}

GBytes* bytes_owning(std::vector<std::uint8_t> bytes) {
  // Moving the vector to the heap keeps its buffer. The GBytes points into that buffer and deletes
  // the vector when its last reference goes.
  auto* owned = new std::vector<std::uint8_t>(std::move(bytes));
  return g_bytes_new_with_free_func(
      owned->data(), owned->size(),
      [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); }, owned);
}

void finish_request(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                    GBytes* body, SoupMessageHeaders* extra_headers) {
  // The stream takes its own reference to the body, so the caller may release its own as soon as
  // this function returns.
  g_autoptr(GInputStream) stream = g_memory_input_stream_new_from_bytes(body);
  g_autoptr(WebKitURISchemeResponse) response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  // The response takes over one reference to the headers, hence the extra ref on the caller's
  // object. The replacements below change that shared object and override any values the caller
  // gave for these three names.
  SoupMessageHeaders* headers = extra_headers
                                    ? soup_message_headers_ref(extra_headers)
                                    : soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The headers given here replace the response's own, so they carry the content type too.
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
}

namespace {

void finish_empty(WebKitURISchemeRequest* request, int status) {
  g_autoptr(GBytes) empty = g_bytes_new_static("", 0);
  finish_request(request, status, "text/plain", empty);
}

// The request's route, from its host and its path as sent.
RequestRoute route_of(const char* uri) {
  g_autofree gchar* host = nullptr;
  g_autofree gchar* path = nullptr;
  // Split without decoding or validating: the path is decoded once, by the route.
  const bool split =
      g_uri_split(uri, static_cast<GUriFlags>(G_URI_FLAGS_ENCODED | G_URI_FLAGS_PARSE_RELAXED),
                  nullptr, nullptr, &host, nullptr, &path, nullptr, nullptr, nullptr);
  RequestRoute route;
  // Another host, or a URI that does not split, never reaches route_request and keeps the default
  // route.
  if (split && host && std::strcmp(host, shell_host) == 0) route = route_request(path ? path : "");
  return route;
}

}  // namespace

void AssetProtocol::serve(WebKitURISchemeRequest* request) {
  const RequestRoute route = route_of(webkit_uri_scheme_request_get_uri(request));
  if (route.kind == RequestRoute::Kind::not_found) return finish_empty(request, 404);
  if (route.kind == RequestRoute::Kind::command) {
    if (!ipc_handler_) return finish_empty(request, 404);
    return ipc_handler_(request, route);
  }
  const std::string& path = route.target;

  const Asset* asset = resolve_asset(assets_, path);
  // A missing entry and a failed decompression both end as an empty optional, and the request then
  // fails with an error instead of an HTTP status.
  auto bytes = asset ? decompress_asset(*asset) : std::nullopt;
  if (!bytes) {
    g_autoptr(GError) error =
        g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found");
    webkit_uri_scheme_request_finish_error(request, error);
    return;
  }
  // The type comes from the key that was found, not the requested path: "/" resolves to
  // "/index.html" and so gets the HTML type. It must be worked out before the bytes are moved
  // away.
  const std::string type = content_type_of(asset->key, *bytes);
  g_autoptr(GBytes) body = bytes_owning(std::move(*bytes));
  finish_request(request, 200, type, body);
}

}  // namespace ovla::shell
