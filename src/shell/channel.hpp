#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "shell/invocation.hpp"

namespace ovla::shell {

/// A channel of the page (an argument `{"__channel": id}`): messages sent on it reach the page's
/// handler in the order they were sent. Copyable; sending is safe from any thread.
class Channel {
 public:
  /// Delivers one serialized message to the page; called on the main thread.
  using Post = std::function<void(std::uint32_t id, const std::string& message)>;

  Channel(std::uint32_t id, Post post) : id_(id), post_(std::make_shared<Post>(std::move(post))) {}

  std::uint32_t id() const { return id_; }
  /// Queues `message` for the page; messages keep their order.
  void send(const nlohmann::json& message) const;

 private:
  std::uint32_t id_;
  std::shared_ptr<Post> post_;
};

/// Reads a channel argument of the calling window; the shell's argument error texts apply.
Result<Channel> channel_arg(const Invocation& inv, const std::string& key);

}  // namespace ovla::shell
