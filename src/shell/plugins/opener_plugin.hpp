#pragma once

#include <memory>
#include <string>

#include "shell/acl/access_table.hpp"
#include "shell/plugins/command_table.hpp"
#include "shell/url_opener.hpp"

namespace ovla::shell {

/// `opener`: `open_url` within the plugin's address scope.
class OpenerPlugin final : public TablePlugin {
 public:
  explicit OpenerPlugin(std::shared_ptr<UrlOpener> opener);
  std::string name() const override { return "opener"; }

 private:
  std::shared_ptr<UrlOpener> opener_;
};

/// Whether an address matches an allowed `url` pattern of the scope.
bool url_allowed(const std::string& url, const AclScope& scope);

}  // namespace ovla::shell
