/*
 * Opens an address through the UrlOpener once the caller's scope permits it. `url_allowed` makes
 * that decision from the scope's patterns, and a refusal never reaches the opener.
 */
#include "shell/plugins/opener_plugin.hpp"

#include <fnmatch.h>

#include <algorithm>

namespace ovla::shell {

using nlohmann::json;

bool url_allowed(const std::string& url, const AclScope& scope) {
  auto matches = [&](const std::vector<json>& values) {
    return std::any_of(values.begin(), values.end(), [&](const json& v) {
      const auto it = v.find("url");
      return it != v.end() && it->is_string() &&
             fnmatch(it->get<std::string>().c_str(), url.c_str(), 0) == 0;
    });
  };
  return !matches(scope.deny) && matches(scope.allow);
}

OpenerPlugin::OpenerPlugin(std::shared_ptr<UrlOpener> opener) : opener_(std::move(opener)) {
  commands_["open_url"] = [this](App& app, Invocation& inv) {
    const auto url = string_arg(inv, "url");
    if (!url) return inv.reject(url.error().message);
    if (!url_allowed(url.value(),
                     app.context().access.scope_of(inv.command(), inv.caller_label()))) {
      return inv.reject("Not allowed to open url " + url.value());
    }
    const Status opened = opener_->open(url.value());
    if (!opened) return inv.reject(opened.error().message);
    inv.resolve(nullptr);
  };
}

}  // namespace ovla::shell
