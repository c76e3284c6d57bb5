/*
 * Turns a channel argument of an invocation into a sender bound to the calling window's web view,
 * then carries each message as JSON text through the main loop into a script call on the page.
 */
#include "shell/channel.hpp"

#include <webkit2/webkit2.h>

#include "shell/gobject_ptr.hpp"
#include "shell/main_loop.hpp"
#include "shell/window.hpp"

namespace ovla::shell {

void Channel::send(const nlohmann::json& message) const {
  // One main-loop source per message, in order: GLib runs equal-priority idles first in, first out.
  post_to_main([post = post_, id = id_, text = to_json_text(message)] { (*post)(id, text); });
}

Result<Channel> channel_arg(const Invocation& inv, const std::string& key) {
  const auto& args = inv.args();
  const auto it = args.is_object() ? args.find(key) : args.end();
  if (it == args.end()) return Error{"command " + inv.command() + " missing required key " + key};
  const auto id = it->is_object() ? it->find("__channel") : it->end();
  // The id must fit 32 bits, since the cast below would otherwise wrap: 4294967296 would become 0.
  // Negative and fractional numbers already fail the unsigned test.
  if (!it->is_object() || id == it->end() || !id->is_number_unsigned() ||
      id->get<std::uint64_t>() > UINT32_MAX) {
    return Error{"invalid args `" + key + "` for command `" + inv.command() +
                 "`: invalid type: " + describe_json(*it) + ", expected a channel"};
  }
  const auto held = main_thread_ref(inv.window() ? inv.window()->web_view() : nullptr);
  return Channel(static_cast<std::uint32_t>(id->get<std::uint64_t>()),
                 [held](std::uint32_t channel, const std::string& message) {
                   // Without a window there is no view to hold, so the channel is still made but
                   // its messages are dropped here.
                   if (!held) return;
                   const std::string script =
                       "window.__OVLA_IPC__ && window.__OVLA_IPC__.__deliver(" +
                       std::to_string(channel) + ", " + message + ")";
                   webkit_web_view_evaluate_javascript(held.get(), script.c_str(), -1, nullptr,
                                                       nullptr, nullptr, nullptr, nullptr);
                 });
}

}  // namespace ovla::shell
