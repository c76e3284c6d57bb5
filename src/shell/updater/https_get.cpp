/*
 * Downloads one https address into memory with libcurl, blocking the caller until the transfer
 * ends. The request's options and growing answer sit in one `Transfer` on the stack, which libcurl
 * hands back to the body callback for each piece. That callback reports progress and stops the
 * transfer when the answer grows past its limit. Failures come back as text, while the HTTP status
 * is passed on for the caller to judge.
 */
#include "shell/updater/https_get.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>

namespace ovla::shell {

namespace {

// A transfer that moves less than a byte a second for this long has stalled.
constexpr long stall_seconds = 30;
constexpr long connect_limit_ms = 15000;

// Shared between `https_get` and `on_body`; it borrows the handle and the options, which both
// outlive the transfer.
struct Transfer {
  CURL* curl = nullptr;
  const HttpsGetOptions* options = nullptr;
  HttpsAnswer answer;
  bool started = false;
  bool too_large = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (!t.started) {
    t.started = true;
    curl_off_t length = -1;
    // The length stays negative when the server announces none, and `on_start` then gets an empty
    // optional.
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (t.options->on_start)
      t.options->on_start(length >= 0 ? std::optional<std::uint64_t>(length) : std::nullopt);
  }
  // Checked before the bytes are stored, so the body never exceeds the limit. A body of exactly
  // `max_bytes` is accepted.
  if (t.answer.body.size() + n > t.options->max_bytes) {
    t.too_large = true;
    return 0;  // ends the transfer with a write error
  }
  t.answer.body.insert(t.answer.body.end(), data, data + n);
  if (t.options->on_chunk) t.options->on_chunk(n);
  return n;
}

void init_curl_once() {
  // Threads that make the first request together wait here until the one initialization is done.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

bool is_https_url(const std::string& url) {
  constexpr std::string_view scheme = "https://";
  return url.size() > scheme.size() &&
         std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
           return a == std::tolower(static_cast<unsigned char>(b));
         });
}

Result<HttpsAnswer> https_get(const std::string& url, const HttpsGetOptions& options) {
  if (!is_https_url(url)) return Error{"the update address must use https: " + url};
  init_curl_once();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
  if (!curl) return Error{"could not start an https request"};
  Transfer transfer;
  transfer.curl = curl.get();
  transfer.options = &options;
  char error_text[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  // Without this, a redirect could lead to a protocol other than https.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
  // Keeps libcurl from using signals for timeouts, which do not suit a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Ovla updater");
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error_text);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stall_seconds);
  // The connect limit never exceeds the whole limit: 5000 ms gives 5000, while 60000 ms or no
  // limit gives 15000.
  const long connect_ms = options.timeout.count() > 0
                              ? std::min<long>(connect_limit_ms, options.timeout.count())
                              : connect_limit_ms;
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, connect_ms);
  if (options.timeout.count() > 0)
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  if (!options.extra_ca_file.empty()) {
    // Replaces the default bundle; the system's certificate folder stays trusted.
    curl_easy_setopt(c, CURLOPT_CAINFO, options.extra_ca_file.c_str());
  }
  const CURLcode code = curl_easy_perform(c);
  // Tested before the code, since the stop made by `on_body` would otherwise be reported as a
  // write error.
  if (transfer.too_large) return Error{"the answer from " + url + " is too large"};
  if (code == CURLE_OPERATION_TIMEDOUT) return Error{"the update server did not answer in time"};
  if (code != CURLE_OK) {
    const std::string reason = error_text[0] ? error_text : curl_easy_strerror(code);
    return Error{"could not reach " + url + ": " + reason};
  }
  // A status such as 404 still counts as a successful result here, so the caller must check it.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &transfer.answer.status);
  return std::move(transfer.answer);
}

}  // namespace ovla::shell
