#pragma once

#include "shell/plugins/command_table.hpp"

namespace ovla::shell {

/// What a close request of the window does.
enum class CloseAnswer {
  close,             ///< closes at once
  ask_page,          ///< goes to the page, which closes the window or keeps it open
  ask_page_on_hold,  ///< goes to the page, which does not answer now: it closes unless it wakes
};

/// A close goes to the page when it is alive and listens, even while it does not answer (a long
/// frame). One that still does not answer when the close is asked again, or a few seconds later,
/// cannot keep the window open.
CloseAnswer answer_close(bool page_listens, bool page_responsive, bool asked_on_hold);

/// `window`: full screen, maximize, minimize, close (asks the page first) and destroy.
class WindowPlugin final : public TablePlugin {
 public:
  WindowPlugin();
  std::string name() const override { return "window"; }
  void on_window_created(App& app, Window& window) override;
};

}  // namespace ovla::shell
