/*
 * Carries the answer of a page command back exactly once, and reads typed arguments out of its
 * JSON. Copies of a slot share one state, whose atomic flag lets the first answer through to the
 * sink. The argument readers look a key up with `find`, check the JSON type and return either the
 * value or an error text that a handler can pass to `reject`.
 */
#include "shell/invocation.hpp"

#include <limits>

#include "shell/window.hpp"

namespace ovla::shell {

using nlohmann::json;

// Runs when the last copy of the slot goes. The same exchange as in `answer` decides whether the
// error is still due, so an answered command is not answered twice.
ReplySlot::State::~State() {
  if (!done.exchange(true) && sink) sink(Reply::failure("the command ended without an answer"));
}

bool ReplySlot::answer(Reply reply) const {
  // The exchange sets the flag and reads its old value in one step: of two threads answering
  // together, one sees false and goes on, the other sees true and leaves.
  if (state_->done.exchange(true)) return false;
  if (state_->sink) state_->sink(std::move(reply));
  return true;
}

Result<Window*> Invocation::caller() const {
  if (!window_) return Error{not_a_webview_window};
  return window_;
}

std::string Invocation::caller_label() const { return window_ ? window_->label() : std::string(); }

std::string to_json_text(const json& value) {
  // The arguments ask for compact text on one line, with non-ASCII characters left unescaped.
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

std::string describe_json(const json& value) {
  switch (value.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "boolean `" + value.dump() + "`";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
      return "integer `" + value.dump() + "`";
    case json::value_t::number_float:
      return "floating point `" + value.dump() + "`";
    case json::value_t::string:
      // No backticks here, since `dump` already puts the string in double quotes.
      return "string " + value.dump();
    case json::value_t::array:
      return "sequence";
    case json::value_t::object:
      return "map";
    default:
      return "value";
  }
}

namespace {

Error missing(const Invocation& inv, const std::string& key) {
  return Error{"command " + inv.command() + " missing required key " + key};
}

Error invalid(const Invocation& inv, const std::string& key, const std::string& detail) {
  return Error{"invalid args `" + key + "` for command `" + inv.command() + "`: " + detail};
}

// The pointer leads into the invocation's own arguments, so it must not outlive `inv`. Arguments
// that are not an object hold no keys, and the key then counts as missing.
const json* find(const Invocation& inv, const std::string& key) {
  if (!inv.args().is_object()) return nullptr;
  const auto it = inv.args().find(key);
  return it == inv.args().end() ? nullptr : &*it;
}

}  // namespace

Result<std::string> string_arg(const Invocation& inv, const std::string& key) {
  const json* v = find(inv, key);
  if (!v) return missing(inv, key);
  // A present null is a wrong type here, not a missing key: "invalid type: null, expected a
  // string".
  if (!v->is_string())
    return invalid(inv, key, "invalid type: " + describe_json(*v) + ", expected a string");
  return v->get<std::string>();
}

Result<std::optional<std::string>> optional_string_arg(const Invocation& inv,
                                                       const std::string& key) {
  const json* v = find(inv, key);
  if (!v || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string())
    return invalid(inv, key, "invalid type: " + describe_json(*v) + ", expected a string");
  return std::optional<std::string>{v->get<std::string>()};
}

Result<bool> bool_arg(const Invocation& inv, const std::string& key) {
  const json* v = find(inv, key);
  if (!v) return missing(inv, key);
  if (!v->is_boolean())
    return invalid(inv, key, "invalid type: " + describe_json(*v) + ", expected a boolean");
  return v->get<bool>();
}

Result<std::int64_t> i64_arg(const Invocation& inv, const std::string& key) {
  const json* v = find(inv, key);
  if (!v) return missing(inv, key);
  if (v->is_number_integer()) return v->get<std::int64_t>();
  if (v->is_number_unsigned() &&
      v->get<std::uint64_t>() <= std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
    return v->get<std::int64_t>();
  }
  return invalid(inv, key, "invalid type: " + describe_json(*v) + ", expected i64");
}

Result<std::uint32_t> u32_arg(const Invocation& inv, const std::string& key) {
  const json* v = find(inv, key);
  if (!v) return missing(inv, key);
  // Signed and unsigned JSON integers both pass when not negative, so the read as 64 unsigned bits
  // below cannot wrap. 4294967295 is returned, while 4294967296 is refused as an invalid value.
  if (v->is_number_unsigned() || (v->is_number_integer() && v->get<std::int64_t>() >= 0)) {
    const auto n = v->get<std::uint64_t>();
    if (n <= std::numeric_limits<std::uint32_t>::max()) return static_cast<std::uint32_t>(n);
    return invalid(inv, key, "invalid value: integer `" + v->dump() + "`, expected u32");
  }
  // Only negative integers get here, such as -1. They have the right type but a bad value, so
  // their text differs from that for 1.5, which falls through to "invalid type: floating point
  // `1.5`, expected u32".
  if (v->is_number_integer())
    return invalid(inv, key, "invalid value: integer `" + v->dump() + "`, expected u32");
  return invalid(inv, key, "invalid type: " + describe_json(*v) + ", expected u32");
}

}  // namespace ovla::shell
