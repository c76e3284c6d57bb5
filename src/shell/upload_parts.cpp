#include "shell/upload_parts.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <numeric>

namespace ovla::shell {

namespace {

std::optional<std::size_t> decimal(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool is_id(std::string_view id) {
  return !id.empty() && id.size() <= 64 &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-'; });
}

}  // namespace

std::optional<UploadPart> parse_upload_part(std::string_view header) {
  const auto first = header.find(' ');
  const auto second = first == std::string_view::npos ? first : header.find(' ', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto id = header.substr(0, first);
  const auto offset = decimal(header.substr(first + 1, second - first - 1));
  const auto total = decimal(header.substr(second + 1));
  if (!is_id(id) || !offset || !total || *offset >= *total) return std::nullopt;
  return UploadPart{std::string(id), *offset, *total};
}

void PartedUploads::make_room(std::size_t total, Clock::time_point now) {
  std::erase_if(uploads_, [&](const auto& entry) { return now - entry.second.touched > idle_limit; });
  const auto pending = [&] {
    return std::accumulate(uploads_.begin(), uploads_.end(), std::size_t{0},
                           [](std::size_t sum, const auto& entry) { return sum + entry.second.total; });
  };
  while (!uploads_.empty() && pending() + total > pending_limit_) {
    uploads_.erase(std::min_element(uploads_.begin(), uploads_.end(), [](const auto& a, const auto& b) {
      return a.second.touched < b.second.touched;
    }));
  }
}

Result<std::optional<std::vector<std::uint8_t>>> PartedUploads::add(const std::string& command, const UploadPart& part,
                                                                    std::vector<std::uint8_t> bytes, Clock::time_point now) {
  const Error out_of_order{"the parts of the request for " + command + " did not arrive in order"};
  if (part.offset == 0) {
    uploads_.erase(part.id);
    make_room(part.total, now);
    Upload& upload = uploads_[part.id];
    upload.command = command;
    upload.total = part.total;
    upload.bytes.reserve(part.total);
  }
  const auto it = uploads_.find(part.id);
  if (it == uploads_.end()) return out_of_order;
  Upload& upload = it->second;
  if (upload.command != command || upload.total != part.total || upload.bytes.size() != part.offset || bytes.empty() ||
      bytes.size() > part.total - part.offset) {
    uploads_.erase(it);
    return out_of_order;
  }
  upload.bytes.insert(upload.bytes.end(), bytes.begin(), bytes.end());
  upload.touched = now;
  if (upload.bytes.size() < upload.total) return std::optional<std::vector<std::uint8_t>>{};
  auto whole = std::move(upload.bytes);
  uploads_.erase(it);
  return std::optional<std::vector<std::uint8_t>>(std::move(whole));
}

}  // namespace ovla::shell
