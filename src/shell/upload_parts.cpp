/*
 * Reassembles byte arguments that arrive as separately sent parts. A header is parsed into an id,
 * offset and total; add then finds or creates the upload with that id, copies the part to its
 * offset and hands the buffer over when no part is missing. Ids of dropped uploads are kept for a
 * while, so a late part gets an error and does not start a new upload.
 */
#include "shell/upload_parts.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <numeric>

namespace ovla::shell {

namespace {

// from_chars stops at the first character that is no digit, so the end test refuses "12x"; a
// number too large for size_t sets error.
std::optional<std::size_t> decimal(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The unsigned char parameter matters: isalnum is undefined for negative values.
bool is_id(std::string_view id) {
  return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
    return std::isalnum(c) || c == '-';
  });
}

}  // namespace

std::optional<UploadPart> parse_upload_part(std::string_view header) {
  const auto first = header.find(' ');
  // Searching from npos + 1 would wrap round to 0, hence the separate case.
  const auto second = first == std::string_view::npos ? first : header.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto id = header.substr(0, first);
  const auto offset = decimal(header.substr(first + 1, second - first - 1));
  const auto total = decimal(header.substr(second + 1));
  // OFFSET below TOTAL also rules out a total of 0, and add relies on it for its subtraction and
  // part index.
  if (!is_id(id) || !offset || !total || *offset >= *total) return std::nullopt;
  return UploadPart{std::string(id), *offset, *total};
}

// Idle uploads go first, whether or not room is needed. With a limit of 100, uploads of 40 and 50
// pending and 30 arriving, 120 is too much, so the least recently touched goes. The local pending
// sums bytes, while the method of that name counts uploads.
void PartedUploads::make_room(std::size_t total, Clock::time_point now) {
  const auto pending = [&] {
    return std::accumulate(
        uploads_.begin(), uploads_.end(), std::size_t{0},
        [](std::size_t sum, const auto& entry) { return sum + entry.second.total; });
  };
  for (auto it = uploads_.begin(); it != uploads_.end();) {
    // Stepping on before the drop keeps the loop's iterator valid, as erase invalidates only the
    // erased one.
    const auto at = it++;
    if (now - at->second.touched > idle_limit) drop(at);
  }
  while (!uploads_.empty() && pending() + total > pending_limit_) {
    drop(std::min_element(uploads_.begin(), uploads_.end(), [](const auto& a, const auto& b) {
      return a.second.touched < b.second.touched;
    }));
  }
}

void PartedUploads::drop(std::map<std::string, Upload>::iterator it) {
  constexpr std::size_t remembered = 64;
  dropped_.push_back(it->first);
  if (dropped_.size() > remembered) dropped_.pop_front();
  uploads_.erase(it);
}

Result<std::optional<std::vector<std::uint8_t>>> PartedUploads::add(
    const std::string& command, const UploadPart& part, const std::vector<std::uint8_t>& bytes,
    Clock::time_point now) {
  const Error misplaced{"the parts of the request for " + command + " do not fit together"};
  auto it = uploads_.find(part.id);
  if (it == uploads_.end() &&
      std::find(dropped_.begin(), dropped_.end(), part.id) != dropped_.end()) {
    return Error{"the request for " + command + " was dropped before all its parts arrived"};
  }
  if (it == uploads_.end()) {
    make_room(part.total, now);
    Upload upload{command, part.total};
    upload.bytes.resize(part.total);
    // Rounds up: 100,000 bytes in parts of 65,536 make 2 parts.
    upload.missing = (part.total + part_size_ - 1) / part_size_;
    upload.received.assign(upload.missing, false);
    it = uploads_.emplace(part.id, std::move(upload)).first;
  }
  Upload& upload = it->second;
  const std::size_t index = part.offset / part_size_;
  // The size must be exact: at offset 65,536 of 100,000 only 34,464 bytes fit. Even a first part
  // that fails here drops the upload just created for it.
  const bool fits =
      upload.command == command && upload.total == part.total && part.offset % part_size_ == 0 &&
      bytes.size() == std::min(part_size_, part.total - part.offset) && !upload.received[index];
  if (!fits) {
    drop(it);
    return misplaced;
  }
  std::copy(bytes.begin(), bytes.end(),
            upload.bytes.begin() + static_cast<std::ptrdiff_t>(part.offset));
  upload.received[index] = true;
  // A new upload has no real time until here, which is harmless because make_room runs before it
  // is inserted.
  upload.touched = now;
  if (--upload.missing > 0) return std::optional<std::vector<std::uint8_t>>{};
  auto whole = std::move(upload.bytes);
  uploads_.erase(it);
  return std::optional<std::vector<std::uint8_t>>(std::move(whole));
}

}  // namespace ovla::shell
