/*
 * Decides whether the process runs as the expected Store package by comparing the family name the
 * platform reports with the one set at build time. The UTF-16 answer is cut at its terminator,
 * decoded strictly to UTF-8 and compared byte for byte. Having no package identity is a plain
 * false, while other failures stay errors.
 */
#include "store_updates/is_store_install.hpp"

#include <algorithm>

namespace ovla::store_updates {

std::string_view expected_package_family_name() { return OVLA_STORE_PACKAGE_FAMILY_NAME; }

Result<std::string> decode_utf16_strict(const std::vector<std::uint16_t>& units) {
  std::string out;
  for (std::size_t i = 0; i < units.size(); ++i) {
    std::uint32_t cp = units[i];
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) {
        return Error{"invalid utf-16: lone surrogate found"};
      }
      // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600; ++i also consumes the
      // low half, so the loop does not meet it as a lone surrogate.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
      return Error{"invalid utf-16: lone surrogate found"};
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      // U+00E9 becomes C3 A9: the top five bits, then the low six.
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

Result<bool> is_store_answer(const platform::PackageFamilyNameAnswer& answer,
                             std::string_view expected) {
  if (!answer) {
    if (answer.error().code == platform::app_model_error_no_package) return false;
    return Error{"Could not determine how Ovla is installed (Windows error " +
                 std::to_string(answer.error().code) + ")"};
  }
  const auto& units = answer.value();
  // Without a zero unit the whole buffer is taken as the name.
  const auto end = std::find(units.begin(), units.end(), std::uint16_t{0});
  auto name = decode_utf16_strict({units.begin(), end});
  if (!name) return name.error();
  return name.value() == expected;
}

Result<bool> is_store_install() {
  constexpr std::uint32_t capacity = 256;
  return is_store_answer(platform::current_package_family_name(capacity),
                         expected_package_family_name());
}

}  // namespace ovla::store_updates
