/*
 * Checks that window states survive serialising and parsing back, and that damaged input yields
 * missing entries or a zero field.
 */
#include <gtest/gtest.h>

#include "shell/plugins/window_state.hpp"

using namespace ovla::shell;

TEST(WindowState, RoundTripsEveryRememberedAspect) {
  std::map<std::string, WindowState> states;
  states["main"] = {1024, 700, 40, 30, true, true, true, false, false};
  const auto back = parse_window_states(serialize_window_states(states));
  // Fatal on failure, because at() below would throw on a lost entry.
  ASSERT_EQ(back.count("main"), 1u);
  const WindowState& s = back.at("main");
  EXPECT_EQ(std::tuple(s.width, s.height, s.x, s.y), std::tuple(1024, 700, 40, 30));
  EXPECT_TRUE(s.has_position && s.maximized && s.visible);
  EXPECT_FALSE(s.decorated || s.fullscreen);
}

TEST(WindowState, UnreadableFilesReadAsEmpty) {
  for (const char* text : {"", "{", "[]", "null", "{\"main\": 5}"}) {
    EXPECT_TRUE(parse_window_states(text).empty()) << text;
  }
  // A mistyped width reads as 0 and its entry stays, whereas a non-object entry such as 5 is
  // dropped whole.
  EXPECT_EQ(parse_window_states(R"({"main": {"width": "wide", "height": 600}})").at("main").width,
            0);
}
