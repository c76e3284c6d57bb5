/*
 * Checks the key that guards calls from the page: its Z85 encoding, its length and alphabet, its
 * place in the bootstrap script and its comparison.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/app.hpp"
#include "shell/invoke_key.hpp"

using namespace ovla::shell;

TEST(InvokeKey, Z85MatchesTheReferenceVector) {
  // Z85 turns four bytes into five characters: 864FD26F gives "Hello" and B559F75B gives "World",
  // so 16 bytes make 20 characters.
  const std::array<std::uint8_t, 16> bytes{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B,
                                           0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B};
  EXPECT_EQ(z85_encode(bytes), "HelloWorldHelloWorld");
}

TEST(InvokeKey, TwentyPrintableCharactersFreshEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 64; ++i) {
    const std::string key = make_invoke_key();
    ASSERT_EQ(key.size(), 20u);
    for (char c : key) {
      // The key stands between quotes in the bootstrap script, so a quote or backslash in it would
      // break the script's string literal.
      EXPECT_TRUE(c > ' ' && c < 0x7f && c != '"' && c != '\'' && c != '\\' && c != '`') << key;
    }
    seen.insert(key);
  }
  EXPECT_EQ(seen.size(), 64u);
}

TEST(InvokeKey, TheBootstrapScriptCarriesItsBuildersKey) {
  Builder first, second;
  EXPECT_NE(first.invoke_key(), second.invoke_key());
  EXPECT_NE(first.bootstrap_script().find("'" + first.invoke_key() + "'"), std::string::npos);
  // The placeholder must be gone, not merely joined by the key.
  EXPECT_EQ(first.bootstrap_script().find("@INVOKE_KEY@"), std::string::npos);
  EXPECT_NE(first.bootstrap_script().find("__OVLA_IPC__"), std::string::npos);
}

TEST(InvokeKey, ComparisonIsExact) {
  EXPECT_TRUE(keys_equal("abc", "abc"));
  EXPECT_FALSE(keys_equal("abc", "abd"));
  EXPECT_FALSE(keys_equal("abc", "abcd"));
  EXPECT_FALSE(keys_equal("", "a"));
}
