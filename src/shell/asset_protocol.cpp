#include "shell/asset_protocol.hpp"

#include <cstring>
#include <string_view>

namespace ovla::shell {

AssetProtocol::AssetProtocol(WebKitWebContext* context, const AssetTable& assets) : assets_(assets) {
  webkit_web_context_register_uri_scheme(context, shell_scheme, on_request, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, shell_scheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, shell_scheme);
}

void AssetProtocol::on_request(WebKitURISchemeRequest* request, gpointer data) {
  static_cast<AssetProtocol*>(data)->serve(request);
}

void finish_request(WebKitURISchemeRequest* request, int status, const std::string& content_type,
                    GBytes* body, SoupMessageHeaders* extra_headers) {
  GInputStream* stream = g_memory_input_stream_new_from_bytes(body);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(body)));
  webkit_uri_scheme_response_set_status(response, static_cast<guint>(status), nullptr);
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  SoupMessageHeaders* headers =
      extra_headers ? soup_message_headers_ref(extra_headers) : soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  // The headers given here replace the response's own, so they carry the content type too.
  soup_message_headers_replace(headers, "Content-Type", content_type.c_str());
  soup_message_headers_replace(headers, "Cache-Control", "no-store");
  soup_message_headers_replace(headers, "X-Content-Type-Options", "nosniff");
  webkit_uri_scheme_response_set_http_headers(response, headers);
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
}

void AssetProtocol::serve(WebKitURISchemeRequest* request) {
  const char* uri = webkit_uri_scheme_request_get_uri(request);
  GUri* parsed = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
  const char* host = parsed ? g_uri_get_host(parsed) : nullptr;
  if (!host || std::strcmp(host, shell_host) != 0) {
    if (parsed) g_uri_unref(parsed);
    GBytes* empty = g_bytes_new_static("", 0);
    finish_request(request, 404, "text/plain", empty);
    g_bytes_unref(empty);
    return;
  }
  const std::string path = g_uri_get_path(parsed);
  g_uri_unref(parsed);

  if (path.rfind("/__ipc/", 0) == 0) {
    if (ipc_handler_) {
      ipc_handler_(request);
    } else {
      GBytes* empty = g_bytes_new_static("", 0);
      finish_request(request, 404, "text/plain", empty);
      g_bytes_unref(empty);
    }
    return;
  }

  const Asset* asset = resolve_asset(assets_, path);
  auto bytes = asset ? decompress_asset(*asset) : std::nullopt;
  if (!bytes) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "asset not found");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const std::string type = content_type_of(asset->key, *bytes);
  auto* owned = new std::vector<std::uint8_t>(std::move(*bytes));
  GBytes* body = g_bytes_new_with_free_func(
      owned->data(), owned->size(), [](gpointer p) { delete static_cast<std::vector<std::uint8_t>*>(p); },
      owned);
  finish_request(request, 200, type, body);
  g_bytes_unref(body);
}

}  // namespace ovla::shell
