/*
 * Checks how the account token is named, encoded and kept, with a credential store held in memory.
 * Account joins that store to an install kind and a path that a test may change between calls, and
 * env() passes them on as callbacks, so the next command sees the change. save, load and remove go
 * through run, which expects one answer before the command returns, and text_of flattens the
 * answer so that success and failure compare as strings.
 */
#include <gtest/gtest.h>

#include "common/fnv1a.hpp"
#include "lib/account_token.hpp"
#include "platform/credential_store_memory.hpp"

using namespace ovla;
using nlohmann::json;
using platform::MemoryCredentialStore;
using platform::SecretBytes;

namespace {

std::string fnv1a_hex(std::string_view bytes) {
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(fnv1a_64(bytes)));
  return out;
}

struct Account {
  MemoryCredentialStore store;
  // False names the credential by its path and true by the store install. Both this field and path
  // can hold an Error instead, to make the lookup itself fail.
  Result<bool> store_install = false;
  Result<std::string> path = std::string("C:\\Tools\\Paint.exe");

  lib::AccountEnvironment env() {
    return {&store, [this] { return store_install; }, [this] { return path; }};
  }
  Result<json> run(
      const std::function<void(const lib::AccountEnvironment&, lib::CommandDone)>& command) {
    std::optional<Result<json>> answer;
    int answers = 0;
    command(env(), [&](Result<json> r) {
      ++answers;
      answer = std::move(r);
    });
    // Catches a command that answers twice as well as a silent one; the line below then returns an
    // Error instead of reading an empty optional.
    EXPECT_EQ(answers, 1);
    return answer.value_or(Error{"no answer"});
  }
  Result<json> save(const std::string& token) {
    return run(
        [&](const auto& e, auto done) { lib::account_token_save(e, token, std::move(done)); });
  }
  Result<json> load() { return run(lib::account_token_load); }
  Result<json> remove() { return run(lib::account_token_delete); }
};

// A command with nothing to return dumps as null, and a string keeps its JSON quotes, so a token
// cannot pass for an error text.
std::string text_of(const Result<json>& r) {
  return r.ok() ? r.value().dump() : "error: " + r.error().message;
}

// A token of `units` UTF-16 code units, mixing one-unit and surrogate-pair characters.
std::string token_of_units(std::size_t units) {
  std::string token;
  // Each step adds one surrogate pair. For 1281 units the loop runs 640 times and the odd unit
  // comes from the single letter below.
  for (std::size_t i = 0; i + 2 <= units; i += 2)
    token += "\xF0\x9F\x8E\xA8";  // U+1F3A8, two units
  if (units % 2) token += "a";
  return token;
}

}  // namespace

TEST(AccountCredential, TheUserIsNamedAfterTheLowerCasedExecutablePath) {
  const struct {
    const char* name;
    std::string path;
    std::string lowered;
  } cases[] = {
      {"the example", "C:\\Tools\\Paint.exe", "c:\\tools\\paint.exe"},
      {"already lower", "c:\\tools\\paint.exe", "c:\\tools\\paint.exe"},
      {"non-ASCII", "C:\\Users\\\xC3\x89LODIE\\\xC3\x84pfel\\Ovla.exe",
       "c:\\users\\\xC3\xA9lodie\\\xC3\xA4pfel\\ovla.exe"},
      {"final capital sigma", "D:\\\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3\\x.exe",
       "d:\\\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82\\x.exe"},
      {"sigma inside a word", "D:\\\xCE\xA3\xCE\x91\\x.exe", "d:\\\xCF\x83\xCE\xB1\\x.exe"},
      {"dotted capital I", "E:\\\xC4\xB0stanbul.exe", "e:\\i\xCC\x87stanbul.exe"},
      {"ill-formed byte", "/opt/ovla\xFF/ovla", "/opt/ovla\xEF\xBF\xBD/ovla"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lib::install_path_hash(c.path), fnv1a_hex(c.lowered)) << c.name;
  }
  // A literal, because fnv1a_hex relies on fnv1a_64 and would follow a change in it. If this value
  // changes, tokens saved under the old name are no longer found.
  EXPECT_EQ(lib::install_path_hash("C:\\Tools\\Paint.exe"), "93c2ebea9cf1eed1");
  EXPECT_EQ(lib::account_credential_user(false, "C:\\Tools\\Paint.exe"),
            "account-93c2ebea9cf1eed1");
  EXPECT_EQ(lib::install_path_hash("c:\\a\\X.EXE"), lib::install_path_hash("C:\\A\\x.exe"));
  EXPECT_NE(lib::install_path_hash("C:\\A\\x.exe"), lib::install_path_hash("C:\\B\\x.exe"));
  // The path plays no part in the name of a store install, so moving the program keeps its
  // credential.
  EXPECT_EQ(lib::account_credential_user(true, "C:\\Tools\\Paint.exe"), "account-microsoft-store");
}

TEST(AccountCredential, TheEntryFollowsTheInstallKind) {
  Account account;
  EXPECT_EQ(lib::account_token_entry(account.env()).value().target(),
            "account-93c2ebea9cf1eed1.Ovla");
  account.store_install = true;
  const auto store_entry = lib::account_token_entry(account.env());
  EXPECT_EQ(store_entry.value().target(), "account-microsoft-store.Ovla");
  EXPECT_EQ(store_entry.value().user(), "account-microsoft-store");
  // A failed lookup must surface as it is; falling back to either install kind would look for the
  // token under the wrong name.
  account.store_install = Error{"Could not determine how Ovla is installed (Windows error 122)"};
  EXPECT_EQ(lib::account_token_entry(account.env()).error().message,
            account.store_install.error().message);
  account.store_install = false;
  account.path = Error{"No such file or directory"};
  EXPECT_EQ(lib::account_token_entry(account.env()).error().message, "No such file or directory");
  EXPECT_EQ(lib::account_credential_entry(account.store, std::string(514, 'u')).error().message,
            "Attribute 'user' is longer than platform limit of 513 chars");
}

TEST(AccountToken, SaveLoadDeleteRoundTrips) {
  Account account;
  EXPECT_EQ(text_of(account.load()), "null");
  EXPECT_EQ(text_of(account.remove()), "null") << "a missing credential counts as removed";

  const std::string token = "tok-\xF0\x9F\x8E\xA8-\xE4\xB8\xAD";  // outside the BMP and CJK
  EXPECT_EQ(text_of(account.save(token)), "null");
  EXPECT_EQ(account.load().value(), json(token));
  const auto* stored = account.store.find("account-93c2ebea9cf1eed1.Ovla");
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->user_name, "account-93c2ebea9cf1eed1");
  // Two bytes per unit, low byte first: U+1F3A8 becomes the pair D83C DFA8, stored as 3C D8 A8 DF.
  // No byte order mark or terminator is added.
  const std::vector<std::uint8_t> utf16le{'t',  0,    'o',  0,    'k', 0, '-',  0,
                                          0x3C, 0xD8, 0xA8, 0xDF, '-', 0, 0x2D, 0x4E};
  EXPECT_EQ(
      std::vector<std::uint8_t>(stored->blob.data(), stored->blob.data() + stored->blob.size()),
      utf16le);

  EXPECT_EQ(text_of(account.save("second")), "null");
  EXPECT_EQ(account.load().value(), json("second"));
  EXPECT_EQ(account.store.size(), 1u) << "a second save replaces the token";

  // An empty token is still a stored credential and loads as an empty string, while a missing one
  // loads as null.
  EXPECT_EQ(text_of(account.save("")), "null");
  EXPECT_EQ(account.load().value(), json(""));

  EXPECT_EQ(text_of(account.remove()), "null");
  EXPECT_EQ(text_of(account.load()), "null");
  EXPECT_EQ(account.store.size(), 0u);
}

TEST(AccountToken, TheLimitIs1280CodeUnitsAndATooLongTokenWritesNothing) {
  Account account;
  ASSERT_EQ(text_of(account.save("previous")), "null");
  // 1280 units of two bytes make 2560, the limit named in the message below; 1279 also tries an
  // odd count.
  for (const std::size_t units : {1279u, 1280u}) {
    const auto token = token_of_units(units);
    EXPECT_EQ(text_of(account.save(token)), "null") << units;
    EXPECT_EQ(account.load().value(), json(token)) << units;
  }
  // The loop above replaced the first token, so it is saved again to show at the end that refused
  // saves left it alone.
  ASSERT_EQ(text_of(account.save("previous")), "null");
  for (const std::size_t units : {1281u, 1282u, 5000u}) {
    EXPECT_EQ(
        text_of(account.save(token_of_units(units))),
        "error: Attribute 'password encoded as UTF-16' is longer than platform limit of 2560 chars")
        << units;
  }
  EXPECT_EQ(account.load().value(), json("previous"));
}

TEST(AccountToken, BlobsWrittenByOtherToolsAreDecodedStrictly) {
  // The name the default Account derives. The blobs go straight into the store, past the encoder,
  // and under another target the load would just answer null.
  const std::string target = "account-93c2ebea9cf1eed1.Ovla";
  // An odd byte count or half a surrogate pair is refused rather than patched with a replacement
  // character, whereas a blob of no bytes is a valid empty token.
  const struct {
    const char* name;
    std::vector<std::uint8_t> blob;
    std::string answer;
  } cases[] = {
      {"odd length", {'a', 0, 'b'}, "error: Data is not UTF-8 encoded"},
      {"lone high surrogate", {'a', 0, 0x3C, 0xD8}, "error: Data is not UTF-8 encoded"},
      {"lone low surrogate", {0xA8, 0xDF, 'a', 0}, "error: Data is not UTF-8 encoded"},
      {"empty", {}, "\"\""},
      {"well formed", {'h', 0, 'i', 0}, "\"hi\""},
  };
  for (const auto& c : cases) {
    Account account;
    account.store.put(target, "account-93c2ebea9cf1eed1",
                      SecretBytes(c.blob.data(), c.blob.size()));
    EXPECT_EQ(text_of(account.load()), c.answer) << c.name;
  }
}

TEST(AccountToken, StoreFailuresAnswerOneTextAndChangeNothing) {
  // Of these codes 1312 alone is worded as a lack of access. A code without a name shows its
  // number, as 5 does, and an error that brings its own text shows that text.
  const struct {
    platform::CredentialError error;
    std::string text;
  } cases[] = {
      {{1312, ""}, "Couldn't access platform secure storage: Windows ERROR_NO_SUCH_LOGON_SESSION"},
      {{87, ""}, "Platform secure storage failure: Windows ERROR_INVALID_PARAMETER"},
      {{1004, ""}, "Platform secure storage failure: Windows ERROR_INVALID_FLAGS"},
      {{2202, ""}, "Platform secure storage failure: Windows ERROR_BAD_USERNAME"},
      {{5, ""}, "Platform secure storage failure: Windows error code 5"},
      {{31, "Cannot create an item in a locked collection"},
       "Platform secure storage failure: Cannot create an item in a locked collection"},
  };
  for (const auto& c : cases) {
    Account account;
    ASSERT_EQ(text_of(account.save("kept")), "null");
    account.store.fail_with(c.error);
    EXPECT_EQ(text_of(account.save("lost")), "error: " + c.text);
    EXPECT_EQ(text_of(account.load()), "error: " + c.text);
    EXPECT_EQ(text_of(account.remove()), "error: " + c.text);
    // With the failure lifted, finding the first token shows that neither the failed save nor the
    // failed remove took effect.
    account.store.fail_with(std::nullopt);
    EXPECT_EQ(account.load().value(), json("kept")) << c.text;
  }
}

TEST(AccountToken, ANamingFailureNeverReachesTheStore) {
  Account account;
  account.store_install = Error{"Could not determine how Ovla is installed (Windows error 122)"};
  // The store is set to fail with a text of its own, so a command that reached it would not answer
  // with the naming error.
  account.store.fail_with(platform::CredentialError{5, "touched"});
  EXPECT_EQ(text_of(account.save("x")),
            "error: Could not determine how Ovla is installed (Windows error 122)");
  EXPECT_EQ(text_of(account.load()),
            "error: Could not determine how Ovla is installed (Windows error 122)");
  EXPECT_EQ(text_of(account.remove()),
            "error: Could not determine how Ovla is installed (Windows error 122)");
}

TEST(CredentialStore, ThePublicCallsRefuseWhatTheStoreCannotHold) {
  MemoryCredentialStore store;
  std::vector<std::uint32_t> codes;
  // Success is recorded as 0, so the codes line up with the calls in order.
  auto record = [&](platform::CredentialStatus s) { codes.push_back(s ? 0 : s.error().code); };
  // Each of the first four writes breaks one rule: a blob of 2561 bytes, an empty target, a user
  // name of 514 and a target of 32768. The fifth, with exactly 2560 bytes, is accepted.
  store.write({"t.Ovla", "t", "", SecretBytes(2561)}, record);
  store.write({"", "t", "", SecretBytes(2)}, record);
  store.write({"t.Ovla", std::string(514, 'u'), "", SecretBytes(2)}, record);
  store.write({std::string(32768, 't'), "t", "", SecretBytes(2)}, record);
  store.write({"t.Ovla", "t", "", SecretBytes(2560)}, record);
  store.remove("", record);
  store.remove("t.Ovla", record);
  // The entry is already gone, which gives 1168 and not the 87 used for bad arguments.
  store.remove("t.Ovla", record);
  EXPECT_EQ(codes, (std::vector<std::uint32_t>{87, 87, 87, 87, 0, 87, 0, 1168}));
}
