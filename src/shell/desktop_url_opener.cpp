/*
 * Hands a URL to the application the desktop has registered for it, through GIO, and turns a
 * failed launch into an error that names the URL.
 */
#include <gio/gio.h>

#include "shell/url_opener.hpp"

namespace ovla::shell {

namespace {

class DesktopUrlOpener final : public UrlOpener {
 public:
  Status open(const std::string& url) override {
    g_autoptr(GError) error = nullptr;
    if (g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) return success();
    return Error{std::string("failed to open ") + url + ": " +
                 (error ? error->message : "no handler")};
  }
};

}  // namespace

std::unique_ptr<UrlOpener> desktop_url_opener() { return std::make_unique<DesktopUrlOpener>(); }

}  // namespace ovla::shell
