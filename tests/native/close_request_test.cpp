/*
 * Runs a table over answer_close, which decides from three flags whether a window closes at once
 * or its page is asked first. A listening page is asked even while it is busy, but a second
 * request closes the window if the page still does not answer.
 */
#include <gtest/gtest.h>

#include "shell/plugins/window_plugin.hpp"

using ovla::shell::answer_close;
using ovla::shell::CloseAnswer;

TEST(CloseRequest, GoesToAListeningPageThatMayKeepTheWindowOnlyWhileItAnswers) {
  const struct {
    const char* name;
    bool listens, responsive, asked_on_hold;
    CloseAnswer answer;
  } cases[] = {
      {"no page listens", false, true, false, CloseAnswer::close},
      {"a page that answers", true, true, false, CloseAnswer::ask_page},
      {"a page busy with a long frame", true, false, false, CloseAnswer::ask_page_on_hold},
      {"asked again while it still does not answer", true, false, true, CloseAnswer::close},
      {"asked again once it answers", true, true, true, CloseAnswer::ask_page},
      {"a page gone, not answering", false, false, false, CloseAnswer::close},
  };
  for (const auto& c : cases)
    EXPECT_EQ(answer_close(c.listens, c.responsive, c.asked_on_hold), c.answer) << c.name;
}
