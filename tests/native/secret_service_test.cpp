// The account commands against a real Secret Service: run inside with_secret_service.sh.
#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "lib/account_token.hpp"
#include "platform/linux/credential_store_libsecret.hpp"

using namespace ovla;
using nlohmann::json;

namespace {

struct Answer {
  std::optional<Result<json>> value;
  bool answered_during_call = false;
};

// Runs one command; the answer must come from the main loop, never inside the call.
// The product's store, or one with a short answer limit.
lib::AccountEnvironment environment = lib::system_account_environment();

// Starts the command with the current global environment, then turns the GLib main loop for up to
// 30 seconds. Each turn is non-blocking, so the time limit is checked even when no event arrives.
// A command that stays silent fails the count check and yields the error "no answer".
Result<json> run(
    const std::function<void(const lib::AccountEnvironment&, lib::CommandDone)>& command,
    bool* answered_during_call = nullptr) {
  auto answer = std::make_shared<Answer>();
  int answers = 0;
  command(environment, [answer, &answers](Result<json> r) {
    ++answers;
    answer->value = std::move(r);
  });
  // Read before the first turn of the loop, so it is true only if the callback ran inside the
  // command itself.
  if (answered_during_call) *answered_during_call = answer->value.has_value();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!answer->value && std::chrono::steady_clock::now() < limit) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(answers, 1);
  return answer->value.value_or(Error{"no answer"});
}

Result<json> save(const std::string& token, bool* answered_during_call = nullptr) {
  return run(
      [&](const auto& env, auto done) { lib::account_token_save(env, token, std::move(done)); },
      answered_during_call);
}
Result<json> load() { return run(lib::account_token_load); }
Result<json> remove() { return run(lib::account_token_delete); }

// A success is shown as JSON, so a save, a delete or a load that finds no token reads as "null"; a
// failure gets a prefix that keeps it apart.
std::string text_of(const Result<json>& r) {
  return r.ok() ? r.value().dump() : "error: " + r.error().message;
}

std::string target() {
  return lib::account_token_entry(lib::system_account_environment()).value().target();
}

// Another program's view of the keyring.
std::string secret_tool(const std::string& arguments, const std::string& input = {}) {
  // printf %s adds no newline, so the input "abc" reaches secret-tool as exactly three bytes.
  const std::string command =
      "printf %s '" + input + "' | secret-tool " + arguments + " 2>/dev/null";
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    pclose(pipe);
  }
  return out;
}

int items_for_target() {
  const std::string listing = secret_tool("search --all service Ovla target " + target());
  int items = 0;
  // Counts one label line for each item found; moving one past each match makes the next search go
  // on from there.
  for (std::size_t at = 0; (at = listing.find("label = ", at)) != std::string::npos; ++at) ++items;
  return items;
}

}  // namespace

TEST(SecretService, TheAccountTokenRoundTripsWithoutHoldingTheMainThread) {
  // Clears whatever an earlier run left; deleting an absent token also answers null.
  ASSERT_EQ(text_of(remove()), "null");
  EXPECT_EQ(text_of(load()), "null");

  // Starts as true so that the check below passes only if run() really wrote false.
  bool answered_during_call = true;
  // Holds a four-byte and a three-byte UTF-8 character, so the round trip covers text beyond
  // ASCII.
  const std::string token = "tok-\xF0\x9F\x8E\xA8-\xE4\xB8\xAD";
  EXPECT_EQ(text_of(save(token, &answered_during_call)), "null");
  EXPECT_FALSE(answered_during_call) << "the store answers from the main loop, not inside the call";
  EXPECT_EQ(load().value(), json(token));
  EXPECT_EQ(items_for_target(), 1);

  EXPECT_EQ(text_of(save("second")), "null");
  EXPECT_EQ(load().value(), json("second"));
  EXPECT_EQ(items_for_target(), 1) << "a second save replaces the token";

  EXPECT_EQ(text_of(remove()), "null");
  EXPECT_EQ(text_of(load()), "null");
  EXPECT_EQ(text_of(remove()), "null");
  EXPECT_EQ(items_for_target(), 0);
}

TEST(SecretService, TheLimitAndForeignBlobs) {
  // The limit is counted in UTF-16 bytes: 1280 ASCII characters take 2560 and just fit, while 1281
  // take 2562 and are refused. The refused save leaves the earlier token in place.
  const std::string longest(1280, 'x');
  EXPECT_EQ(text_of(save(longest)), "null");
  EXPECT_EQ(load().value(), json(longest));
  EXPECT_EQ(
      text_of(save(std::string(1281, 'x'))),
      "error: Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars");
  EXPECT_EQ(load().value(), json(longest));

  // Another tool stores three bytes under the same attributes: the same credential, unreadable.
  const std::string user =
      lib::account_token_entry(lib::system_account_environment()).value().user();
  secret_tool("store --label=foreign service Ovla target " + target() + " user " + user, "abc");
  // Still one item, as the same attributes name the same credential; it can be deleted even though
  // it cannot be loaded.
  EXPECT_EQ(items_for_target(), 1);
  EXPECT_EQ(text_of(load()), "error: Data is not UTF-8 encoded");
  EXPECT_EQ(text_of(remove()), "null");
}

// Last: it leaves the keyring locked. The unlock prompt is shown on the session's display and
// nobody answers it; the call gives up after its limit (short here), answering once, and the
// main loop runs on meanwhile.
TEST(SecretService, ALockedKeyringThatNobodyUnlocksFailsAfterTheLimit) {
  ASSERT_EQ(text_of(save("kept")), "null");
  ASSERT_EQ(std::system("gdbus call --session --dest org.freedesktop.secrets --object-path "
                        "/org/freedesktop/secrets "
                        "--method org.freedesktop.Secret.Service.Lock "
                        "\"['/org/freedesktop/secrets/collection/login']\" "
                        ">/dev/null"),
            0);
  const auto short_limit =
      platform::secret_service_credential_store(std::chrono::milliseconds(500));
  // The environment now points into short_limit, a local, so the last line of the test must put
  // the product's store back before that local is destroyed. Checks from here on do not end the
  // test early.
  environment.store = short_limit.get();
  int turns = 0;
  // Ticks every 10 ms while the save waits out its 500 ms, about 50 times at best; asking for more
  // than 5 leaves room for a slow machine.
  const guint ticker = g_timeout_add(
      10, [](gpointer n) -> gboolean { return ++*static_cast<int*>(n), G_SOURCE_CONTINUE; },
      &turns);
  bool answered_during_call = true;
  EXPECT_EQ(text_of(save("lost", &answered_during_call)),
            "error: Platform secure storage failure: The keyring did not answer in time; it may be "
            "locked.");
  EXPECT_FALSE(answered_during_call);
  EXPECT_GT(turns, 5) << "the main loop kept turning while the keyring waited";
  // The source holds a pointer to the local turns, so it must not outlive this test.
  g_source_remove(ticker);
  environment = lib::system_account_environment();
}
