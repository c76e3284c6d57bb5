/*
 * Keeps, per event name, the channels that pages registered with `listen`, and lets the host send
 * to those of one window. Each listener carries the label of the window that registered it, which
 * `emit`, `has_listener` and `forget_window` match against.
 */
#include "shell/plugins/event_plugin.hpp"

#include <algorithm>

namespace ovla::shell {

using nlohmann::json;

EventPlugin::EventPlugin() {
  commands_["listen"] = [this](App&, Invocation& inv) {
    const auto event = string_arg(inv, "event");
    if (!event) return inv.reject(event.error().message);
    auto handler = channel_arg(inv, "handler");
    if (!handler) return inv.reject(handler.error().message);
    // One counter serves all events, so two `listen` calls for the same event get separate ids,
    // say 1 and 2, and both receive each payload.
    const std::uint32_t id = next_id_++;
    listeners_[event.value()].push_back({id, inv.caller_label(), handler.value()});
    inv.resolve(id);
  };
  commands_["unlisten"] = [this](App&, Invocation& inv) {
    const auto event = string_arg(inv, "event");
    if (!event) return inv.reject(event.error().message);
    const auto id = u32_arg(inv, "eventId");
    if (!id) return inv.reject(id.error().message);
    auto& list = listeners_[event.value()];
    // An id that is not in this event's list removes nothing and still resolves.
    std::erase_if(list, [&](const Listener& l) { return l.id == id.value(); });
    inv.resolve(nullptr);
  };
}

bool EventPlugin::emit(const std::string& event, const std::string& window, const json& payload) {
  bool sent = false;
  for (const auto& l : listeners_[event]) {
    if (l.window != window) continue;
    l.channel.send({{"event", event}, {"id", l.id}, {"payload", payload}});
    // True means that a matching listener was registered; the outcome of the send is not looked
    // at.
    sent = true;
  }
  return sent;
}

// Uses find() rather than operator[], which would insert an empty list and cannot be called on a
// const map.
bool EventPlugin::has_listener(const std::string& event, const std::string& window) const {
  const auto it = listeners_.find(event);
  return it != listeners_.end() &&
         std::any_of(it->second.begin(), it->second.end(),
                     [&](const Listener& l) { return l.window == window; });
}

void EventPlugin::forget_window(const std::string& window) {
  for (auto& [event, list] : listeners_)
    std::erase_if(list, [&](const Listener& l) { return l.window == window; });
}

}  // namespace ovla::shell
