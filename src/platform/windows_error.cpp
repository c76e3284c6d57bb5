#include "platform/windows_error.hpp"

#include <cstdio>

namespace ovla::platform {

std::string windows_error_text(std::int32_t code, std::string_view system_message) {
  char hex[11];
  std::snprintf(hex, sizeof hex, "0x%08X", static_cast<std::uint32_t>(code));
  // System messages end in a line break; the text stays on one line.
  while (!system_message.empty() &&
         (system_message.back() == '\n' || system_message.back() == '\r' ||
          system_message.back() == ' ')) {
    system_message.remove_suffix(1);
  }
  if (system_message.empty()) return hex;
  return std::string(system_message) + " (" + hex + ")";
}

}  // namespace ovla::platform
