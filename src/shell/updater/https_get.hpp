#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/result.hpp"

namespace ovla::shell {

struct HttpsGetOptions {
  /// The whole request's time limit; zero for none (a stalled transfer still ends, see below).
  std::chrono::milliseconds timeout{0};
  /// A certificate file trusted beside the system's store (tests' local servers); empty: none.
  std::string extra_ca_file;
  /// Larger answers are refused.
  std::size_t max_bytes = 16 * 1024 * 1024;
  /// Called once before the first bytes, with the announced length when there is one.
  std::function<void(std::optional<std::uint64_t>)> on_start;
  /// Called for every piece of the body as it arrives.
  std::function<void(std::size_t)> on_chunk;
};

struct HttpsAnswer {
  long status = 0;
  std::vector<std::uint8_t> body;
};

/// Fetches `url` over HTTPS only (redirects too), checking the server's certificate; a failure
/// is the reason in words, never a partial answer.
Result<HttpsAnswer> https_get(const std::string& url, const HttpsGetOptions& options);

/// Whether `url` names an https address.
bool is_https_url(const std::string& url);

}  // namespace ovla::shell
