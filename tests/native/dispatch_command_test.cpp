/*
 * Checks how commands are found by name, how their arguments are read and that each gets one
 * reply. dispatch runs a command on a newly assembled app and returns what was answered by then.
 * For commands that finish later, dispatch_later shares a LaterAnswer with the callback, and
 * answered turns the main loop until the reply is there. Commands that need a window answer with a
 * fixed error here, so none is opened.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "lib/dispatch_command.hpp"
#include "lib/start_app.hpp"
#include "shell/main_loop.hpp"

using namespace ovla;
using nlohmann::json;

namespace {

struct Outcome {
  bool handled = false;
  std::optional<shell::Reply> reply;
};

Outcome dispatch(const std::string& command, json args) {
  auto app = lib::assemble_shell({}).build({});
  Outcome outcome;
  // inv is declared after outcome and so destroyed first; a slot that answers as it is dropped
  // still has somewhere to write.
  shell::Invocation inv(command, std::move(args), nullptr,
                        shell::ReplySlot([&](shell::Reply r) { outcome.reply = std::move(r); }));
  outcome.handled = lib::dispatch_command(*app, inv);
  return outcome;
}

}  // namespace

TEST(DispatchCommand, SelectsByExactNameAndReadsArgumentsFirst) {
  // A row has a value or an error, or neither when the name is unknown. The account_token_save
  // rows fail on their argument, so they need no credential store.
  const struct {
    std::string command;
    json args;
    bool handled;
    std::optional<json> value;
    std::optional<std::string> error;
  } cases[] = {
      {"greet", {{"name", "Ada"}}, true, json(lib::greet("Ada")), {}},
      {"Greet", {{"name", "Ada"}}, false, {}, {}},
      {"greet", json::object(), true, {}, "command greet missing required key name"},
      {"greet",
       {{"name", 42}},
       true,
       {},
       "invalid args `name` for command `greet`: invalid type: integer `42`, expected a string"},
      {"greet",
       {{"name", nullptr}},
       true,
       {},
       "invalid args `name` for command `greet`: invalid type: null, expected a string"},
      {"updates_managed_by_store", json::object(), true, json(false), {}},
      {"inspect_app", json::object(), true, {}, "current webview is not a WebviewWindow"},
      {"account_token_save",
       json::object(),
       true,
       {},
       "command account_token_save missing required key token"},
      {"account_token_save",
       {{"token", 7}},
       true,
       {},
       "invalid args `token` for command `account_token_save`: invalid type: integer `7`, expected "
       "a string"},
      {"dismiss_store_update", {{"id", 0}}, true, {}, "current webview is not a WebviewWindow"},
      {"nope", json::object(), false, {}, {}},
  };
  for (const auto& c : cases) {
    const Outcome got = dispatch(c.command, c.args);
    EXPECT_EQ(got.handled, c.handled) << c.command << ' ' << c.args;
    if (!c.handled) {
      // An unhandled command may have no reply, or the error that a dropped slot gives, but not a
      // value.
      EXPECT_FALSE(got.reply.has_value() && got.reply->kind != shell::Reply::Kind::error);
      continue;
    }
    ASSERT_TRUE(got.reply.has_value()) << c.command;
    if (c.value) {
      EXPECT_EQ(got.reply->kind, shell::Reply::Kind::json) << got.reply->error;
      EXPECT_EQ(got.reply->value, *c.value);
    } else {
      EXPECT_EQ(got.reply->kind, shell::Reply::Kind::error);
      EXPECT_EQ(got.reply->error, *c.error);
    }
  }
}

TEST(DispatchCommand, GreetStartsWithHello) {
  // Searching backwards from position 0 can match only at the start, so 0 means the text begins
  // this way.
  EXPECT_EQ(lib::greet("Ada").rfind("Hello, Ada", 0), 0u);
}

TEST(ReplySlot, AnswersExactlyOnceAndNeverHangs) {
  int answers = 0;
  std::string last;
  {
    shell::ReplySlot slot([&](shell::Reply r) {
      ++answers;
      last = r.kind == shell::Reply::Kind::error ? r.error : r.value.dump();
    });
    EXPECT_TRUE(slot.answer(shell::Reply::of(1)));
    EXPECT_FALSE(slot.answer(shell::Reply::of(2)));
  }
  // Checked once the slot is gone, so an extra answer from its destructor would be counted too.
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(last, "1");
  {
    // Nothing answers this slot, so its destruction has to, or the caller would wait for good.
    shell::ReplySlot dropped([&](shell::Reply r) { last = r.error; });
  }
  EXPECT_EQ(last, "the command ended without an answer");
}

#include "shell/bridge.hpp"

TEST(Bridge, SplitsPluginCommands) {
  // The prefix is matched in lower case and a bar is required, but the plugin name before the bar
  // may be empty.
  const struct {
    std::string command;
    bool plugin;
    std::string name, cmd;
  } cases[] = {
      {"plugin:fs|read_file", true, "fs", "read_file"},
      {"plugin:window-state|save_window_state", true, "window-state", "save_window_state"},
      {"plugin:fs", false, "", ""},
      {"plugin:|x", true, "", "x"},
      {"greet", false, "", ""},
      {"Plugin:fs|read_file", false, "", ""},
  };
  for (const auto& c : cases) {
    std::string name, cmd;
    EXPECT_EQ(shell::split_plugin_command(c.command, name, cmd), c.plugin) << c.command;
    if (c.plugin) {
      EXPECT_EQ(std::tie(name, cmd), std::tie(c.name, c.cmd)) << c.command;
    }
  }
}

TEST(Bridge, RepliesAreJsonEvenForBytesThatAreNotUtf8) {
  // By default nlohmann's dump throws on bytes that are not UTF-8, which would leave no reply to
  // send; here each bad byte becomes U+FFFD.
  EXPECT_EQ(shell::to_json_text(json("caf\xe9 \xff")), "\"caf\xef\xbf\xbd \xef\xbf\xbd\"");
  EXPECT_EQ(shell::to_json_text(json{{"name", "ok"}}), "{\"name\":\"ok\"}");
}

namespace {

// An invocation whose answer may come later, from any thread.
struct LaterAnswer {
  std::mutex mutex;
  std::optional<shell::Reply> reply;
  int answers = 0;
};

std::shared_ptr<LaterAnswer> dispatch_later(shell::App& app, const std::string& command,
                                            json args) {
  // The callback keeps its own shared pointer, so a reply that comes after the test has given up
  // still has a valid target.
  auto later = std::make_shared<LaterAnswer>();
  shell::Invocation inv(command, std::move(args), nullptr,
                        shell::ReplySlot([later](shell::Reply r) {
                          std::lock_guard lock(later->mutex);
                          ++later->answers;
                          later->reply = std::move(r);
                        }));
  // For a command that runs as a task, true means only that it was taken on.
  EXPECT_TRUE(lib::dispatch_command(app, inv)) << command;
  return later;
}

// Turns the main loop while waiting, since a task may need this thread to finish and plain
// blocking could stall it. Returns false after about 30 seconds without a reply.
bool answered(const std::shared_ptr<LaterAnswer>& later) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (;;) {
    {
      // Released before the loop is turned: a callback that runs on this thread takes the same
      // mutex and would deadlock.
      std::lock_guard lock(later->mutex);
      if (later->reply) return true;
    }
    if (std::chrono::steady_clock::now() > limit) return false;
    // FALSE makes an iteration return at once when nothing is ready, so this drains the queue and
    // goes on to the short sleep.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

}  // namespace

TEST(DispatchCommand, TheStoreCommandsRunAsTasksThatEachAnswerOnce) {
  shell::mark_main_thread();
  auto app = lib::assemble_shell({}).build({});
  const auto first = dispatch_later(*app, "check_store_updates", json::object());
  const auto second = dispatch_later(*app, "check_store_updates", json::object());
  // All three are started before the first is awaited, so two identical checks may overlap and
  // each still needs its own answer.
  const auto step = dispatch_later(*app, "store_update_step", {{"id", 0}, {"install", false}});
  for (const auto& later : {first, second, step}) {
    ASSERT_TRUE(answered(later));
    EXPECT_EQ(later->reply->error, "current webview is not a WebviewWindow");
    EXPECT_EQ(later->answers, 1);
  }
}

TEST(DispatchCommand, WithoutASecretServiceTheAccountCommandsAnswerTheInaccessibleText) {
  shell::mark_main_thread();
  // A private, absent session bus: nothing answers there.
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ovla-test-bus", 1);
  unsetenv("DISPLAY");
  auto app = lib::assemble_shell({}).build({});
  // The same text the store tests expect for code 1312, so an absent service reads like a missing
  // logon session.
  const std::string text =
      "Couldn't access platform secure storage: Windows ERROR_NO_SUCH_LOGON_SESSION";
  for (const auto& [command, args] :
       std::vector<std::pair<std::string, json>>{{"account_token_save", {{"token", "secret"}}},
                                                 {"account_token_load", json::object()},
                                                 {"account_token_delete", json::object()}}) {
    const auto later = dispatch_later(*app, command, args);
    ASSERT_TRUE(answered(later)) << command;
    EXPECT_EQ(later->reply->error, text) << command;
    EXPECT_EQ(later->answers, 1);
  }
}
