#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/result.hpp"

namespace ovla::shell {

/// One part of a byte argument that the bootstrap sends in parts, so that no single request
/// holds up the page or the window: the header "X-Ovla-Upload: ID OFFSET TOTAL".
struct UploadPart {
  std::string id;
  std::size_t offset = 0;
  std::size_t total = 0;
};

/// The part a header names; null when it is not "ID OFFSET TOTAL" (ID: 1 to 64 letters,
/// digits or "-"; the numbers decimal, OFFSET below TOTAL).
std::optional<UploadPart> parse_upload_part(std::string_view header);

/// Byte arguments arriving in parts of `part_size` bytes (the last one shorter), in any order
/// since several are in flight; the caller serialises its use. What is pending is bounded: an
/// upload idle for `idle_limit` is dropped, and one that would take the pending total over
/// `pending_limit` drops the oldest first.
class PartedUploads {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds idle_limit{30};

  PartedUploads(std::size_t part_size, std::size_t pending_limit)
      : part_size_(part_size), pending_limit_(pending_limit) {}

  /// Adds the bytes of `part`: the whole argument once every part is in, null before, or an
  /// error text when the part does not fit its upload (a wrong place or size, a part sent
  /// twice, another command or total; the upload is then dropped) or its upload was dropped.
  /// The caller refuses a total over its limit.
  Result<std::optional<std::vector<std::uint8_t>>> add(const std::string& command,
                                                       const UploadPart& part,
                                                       const std::vector<std::uint8_t>& bytes,
                                                       Clock::time_point now = Clock::now());

  std::size_t pending() const { return uploads_.size(); }

 private:
  struct Upload {
    std::string command;
    std::size_t total = 0;
    std::vector<std::uint8_t> bytes;
    std::vector<bool> received;  ///< per part
    std::size_t missing = 0;     ///< parts not yet received
    Clock::time_point touched;
  };
  void make_room(std::size_t total, Clock::time_point now);
  /// Forgets an upload; its parts still in flight are refused, not taken for a new one.
  void drop(std::map<std::string, Upload>::iterator it);

  std::size_t part_size_;
  std::size_t pending_limit_;
  std::map<std::string, Upload> uploads_;
  std::deque<std::string> dropped_;  ///< the ids of the last uploads dropped
};

}  // namespace ovla::shell
