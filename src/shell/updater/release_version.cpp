/*
 * Compares two release names by parsing each into dotted numbers and pre-release parts, then
 * walking both in step until a difference decides. The numbers come first, next whether there is a
 * pre-release at all, and last its parts. A name that does not parse ends the comparison with an
 * error that quotes it.
 */
#include "shell/updater/release_version.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

namespace ovla::shell {

namespace {

struct Release {
  std::vector<std::uint64_t> numbers;   // the dotted core
  std::vector<std::string> prerelease;  // empty for a release
};

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Empty parts are kept, so "1..2" gives "1", "" and "2", and an empty text gives one empty part.
// The callers rely on this to refuse such names.
std::vector<std::string_view> split(std::string_view text, std::string_view separators) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separators.find(text[i]) != std::string_view::npos) {
      parts.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

Result<std::uint64_t> number_of(std::string_view digits, std::string_view whole) {
  // Any 18 digits fit in 64 bits, so the conversion below cannot overflow.
  if (!all_digits(digits) || digits.size() > 18)
    return Error{"not a release version: \"" + std::string(whole) + "\""};
  return std::stoull(std::string(digits));
}

Result<Release> parse(std::string_view text) {
  const std::string_view whole = text;
  const Error invalid{"not a release version: \"" + std::string(whole) + "\""};
  if (!text.empty() && (text.front() == 'v' || text.front() == 'V')) text.remove_prefix(1);
  // Build metadata goes first, so the hyphen in "1.0+a-b" does not start a pre-release.
  text = text.substr(0, text.find('+'));
  const auto hyphen = text.find('-');
  Release release;
  for (const auto part : split(text.substr(0, hyphen), ".")) {
    auto number = number_of(part, whole);
    if (!number) return number.error();
    release.numbers.push_back(number.value());
  }
  if (release.numbers.size() > 4) return invalid;
  if (hyphen != std::string_view::npos) {
    for (const auto part : split(text.substr(hyphen + 1), ".-")) {
      const bool word = std::all_of(part.begin(), part.end(),
                                    [](unsigned char c) { return std::isalnum(c) != 0; });
      // `all_of` is true for an empty part, so that needs its own test; it refuses "1.0-".
      if (part.empty() || !word) return invalid;
      release.prerelease.emplace_back(part);
    }
  }
  return release;
}

int sign(auto a, auto b) { return a < b ? -1 : (a > b ? 1 : 0); }

// Numbers order below words; two numbers by value; two words by their characters.
int compare_part(const std::string& a, const std::string& b) {
  const bool na = all_digits(a), nb = all_digits(b);
  if (na && nb) {
    const auto trimmed = [](const std::string& s) {
      const auto first = s.find_first_not_of('0');
      return first == std::string::npos ? std::string("0") : s.substr(first);
    };
    // Without leading zeros the longer number is the larger, so digits of any length compare
    // without conversion: "010" becomes "10" and beats "9".
    const std::string ta = trimmed(a), tb = trimmed(b);
    return ta.size() != tb.size() ? sign(ta.size(), tb.size()) : sign(ta.compare(tb), 0);
  }
  if (na != nb) return na ? -1 : 1;
  return sign(a.compare(b), 0);
}

}  // namespace

Result<int> compare_release_versions(std::string_view a, std::string_view b) {
  auto ra = parse(a);
  if (!ra) return ra.error();
  auto rb = parse(b);
  if (!rb) return rb.error();
  const auto& x = ra.value();
  const auto& y = rb.value();
  for (std::size_t i = 0; i < std::max(x.numbers.size(), y.numbers.size()); ++i) {
    // Missing numbers count as zero, so "1.2" equals "1.2.0".
    const std::uint64_t p = i < x.numbers.size() ? x.numbers[i] : 0;
    const std::uint64_t q = i < y.numbers.size() ? y.numbers[i] : 0;
    if (p != q) return sign(p, q);
  }
  // An empty list means a release: "1.0" against "1.0-beta" compares true with false and gives 1.
  // Two releases give 0.
  if (x.prerelease.empty() || y.prerelease.empty())
    return sign(x.prerelease.empty(), y.prerelease.empty());
  for (std::size_t i = 0; i < std::min(x.prerelease.size(), y.prerelease.size()); ++i) {
    if (const int c = compare_part(x.prerelease[i], y.prerelease[i]); c != 0) return c;
  }
  // When the shared parts are equal, the longer list is newer: "1.0-alpha" is older than
  // "1.0-alpha-1".
  return sign(x.prerelease.size(), y.prerelease.size());
}

}  // namespace ovla::shell
