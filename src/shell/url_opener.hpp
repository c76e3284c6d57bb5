#pragma once

#include <memory>
#include <string>

#include "common/result.hpp"

namespace ovla::shell {

/// Opens addresses in the desktop's default handler; the product's, or a recording one in tests.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual Status open(const std::string& url) = 0;
};

/// The desktop's default handler of each address.
std::unique_ptr<UrlOpener> desktop_url_opener();

}  // namespace ovla::shell
