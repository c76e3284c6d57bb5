#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovla::platform {

/// The text of a failed Windows call: the system's message, a blank and the code in parentheses
/// as "0x" and eight upper-case hex digits; the code alone when the system has no message.
std::string windows_error_text(std::int32_t code, std::string_view system_message);

}  // namespace ovla::platform
