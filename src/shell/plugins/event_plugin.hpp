#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "shell/channel.hpp"
#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// `event`: the page's listeners of host events, reached through channels.
class EventPlugin final : public TablePlugin {
 public:
  EventPlugin();
  std::string name() const override { return "event"; }
  /// Sends `payload` to every listener of `event` in the window; false when none listens.
  bool emit(const std::string& event, const std::string& window, const nlohmann::json& payload);
  bool has_listener(const std::string& event, const std::string& window) const;
  /// A window's page went away: its listeners went with it.
  void forget_window(const std::string& window);

 private:
  struct Listener {
    std::uint32_t id;
    std::string window;
    Channel channel;
  };
  std::map<std::string, std::vector<Listener>> listeners_;
  std::uint32_t next_id_ = 1;
};

}  // namespace ovla::shell
