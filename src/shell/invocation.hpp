#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"

namespace ovla::shell {

class Window;

/// The refusal of a command that needs a web-view window when its caller is none.
inline constexpr char not_a_webview_window[] = "current webview is not a WebviewWindow";

/// The answer to one command: a JSON value, raw bytes, or the one error text; or, for a request
/// that carried one part of a command's arguments, word that the part arrived.
struct Reply {
  enum class Kind { json, bytes, error, part_received } kind = Kind::json;
  nlohmann::json value;             ///< json
  std::vector<std::uint8_t> bytes;  ///< bytes
  std::string error;                ///< error

  static Reply of(nlohmann::json value) { return {Kind::json, std::move(value), {}, {}}; }
  static Reply of_bytes(std::vector<std::uint8_t> bytes) {
    return {Kind::bytes, nullptr, std::move(bytes), {}};
  }
  static Reply failure(std::string text) { return {Kind::error, nullptr, {}, std::move(text)}; }
  static Reply part_received() { return {Kind::part_received, nullptr, {}, {}}; }
};

/// Where a command's answer goes; answered exactly once, from any thread. A slot dropped
/// unanswered answers with an error so the page's promise never hangs.
class ReplySlot {
 public:
  using Sink = std::function<void(Reply)>;
  explicit ReplySlot(Sink sink) : state_(std::make_shared<State>(std::move(sink))) {}

  /// True the first time; later answers are ignored.
  bool answer(Reply reply) const;
  bool answered() const { return state_->done.load(); }

 private:
  struct State {
    explicit State(Sink s) : sink(std::move(s)) {}
    ~State();
    Sink sink;
    std::atomic<bool> done{false};
  };
  std::shared_ptr<State> state_;
};

/// A page message: the command, its arguments, the caller, and the slot for the answer.
class Invocation {
 public:
  Invocation(std::string command, nlohmann::json args, Window* window, ReplySlot reply)
      : command_(std::move(command)),
        args_(std::move(args)),
        window_(window),
        reply_(std::move(reply)) {}

  const std::string& command() const { return command_; }
  const nlohmann::json& args() const { return args_; }
  /// Raw bytes sent in place of one argument, with that argument's key.
  std::optional<std::pair<std::string, std::vector<std::uint8_t>>>& bytes_arg() {
    return bytes_arg_;
  }
  /// The calling window; null when the caller is not a web-view window.
  Window* window() const { return window_; }
  /// The calling window, or `not_a_webview_window`.
  Result<Window*> caller() const;
  /// The calling window's label; empty when the caller is not a web-view window.
  std::string caller_label() const;
  const ReplySlot& reply() const { return reply_; }

  void resolve(nlohmann::json value) const { reply_.answer(Reply::of(std::move(value))); }
  void resolve_bytes(std::vector<std::uint8_t> bytes) const {
    reply_.answer(Reply::of_bytes(std::move(bytes)));
  }
  void reject(std::string text) const { reply_.answer(Reply::failure(std::move(text))); }

 private:
  std::string command_;
  nlohmann::json args_;
  std::optional<std::pair<std::string, std::vector<std::uint8_t>>> bytes_arg_;
  Window* window_;
  ReplySlot reply_;
};

/// A value as JSON text for the page; bytes that are not UTF-8 become U+FFFD instead of failing.
std::string to_json_text(const nlohmann::json& value);

/// What a JSON value is, in the words of the argument errors ("integer `5`", "a string").
std::string describe_json(const nlohmann::json& value);

/// Reads a required argument; the error texts are the shell's own:
/// "command CMD missing required key KEY" and "invalid args `KEY` for command `CMD`: DETAIL".
Result<std::string> string_arg(const Invocation& inv, const std::string& key);
Result<bool> bool_arg(const Invocation& inv, const std::string& key);
Result<std::uint32_t> u32_arg(const Invocation& inv, const std::string& key);
Result<std::int64_t> i64_arg(const Invocation& inv, const std::string& key);
/// An argument that may be absent or null.
Result<std::optional<std::string>> optional_string_arg(const Invocation& inv,
                                                       const std::string& key);

}  // namespace ovla::shell
