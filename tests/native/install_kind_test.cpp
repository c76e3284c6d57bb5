/*
 * Checks how the answer to a package identity query becomes "Store install", "not a Store install"
 * or an error. The main test feeds made-up answers, either an error code or UTF-16 units, to
 * is_store_answer; the others pin the expected family name, run the real query in this process and
 * exercise the strict UTF-16 decoder.
 */
#include <gtest/gtest.h>

#include "store_updates/is_store_install.hpp"

using namespace ovla;
using platform::PackageFamilyNameAnswer;
using platform::PackageIdentityError;

namespace {

// Imitates a fixed buffer: the name widened to 16-bit units, then zeros up to pad_to. The
// 33-character name gets 223 zeros by default, and pad_to 0 gives it no terminator. A name longer
// than pad_to is not cut.
std::vector<std::uint16_t> units_of(std::string_view ascii, std::size_t pad_to = 256) {
  std::vector<std::uint16_t> units(ascii.begin(), ascii.end());
  units.resize(std::max(pad_to, units.size()), 0);
  return units;
}

}  // namespace

TEST(InstallKind, AnswersFromThePackageIdentity) {
  const std::string expected(store_updates::expected_package_family_name());
  std::string lower = expected;
  // tolower is undefined for negative values other than EOF, hence the step through unsigned char.
  for (auto& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Error 15700 means the process has no package, which is an ordinary false; other codes become
  // errors that print the number with its sign. Names must match whole and in the same case, so
  // one extra letter is enough for false.
  const struct {
    const char* name;
    PackageFamilyNameAnswer answer;
    Result<bool> result;
  } cases[] = {
      {"no package", PackageIdentityError{15700}, false},
      {"the Store package", units_of(expected), true},
      {"the Store package, no terminator", units_of(expected, 0), true},
      {"another package", units_of("Contoso.Sideloaded_1234567890abc"), false},
      {"case differs", units_of(lower), false},
      {"a longer name", units_of(expected + "x"), false},
      {"error 122", PackageIdentityError{122},
       Error{"Could not determine how Ovla is installed (Windows error 122)"}},
      {"negative error", PackageIdentityError{-2147024891},
       Error{"Could not determine how Ovla is installed (Windows error -2147024891)"}},
      {"lone surrogate", std::vector<std::uint16_t>{0x4f, 0xD800, 0x41, 0},
       Error{"invalid utf-16: lone surrogate found"}},
      {"lone low surrogate", std::vector<std::uint16_t>{0xDC00, 0},
       Error{"invalid utf-16: lone surrogate found"}},
  };
  for (const auto& c : cases) {
    const auto got = store_updates::is_store_answer(c.answer, expected);
    // Stops the test on a mismatch, so that value() and error() below are called only on the side
    // that exists.
    ASSERT_EQ(got.ok(), c.result.ok()) << c.name;
    if (got.ok()) {
      EXPECT_EQ(got.value(), c.result.value()) << c.name;
    } else {
      EXPECT_EQ(got.error().message, c.result.error().message) << c.name;
    }
  }
}

TEST(InstallKind, TheExpectedNameIsThe33CharacterSetting) {
  EXPECT_EQ(store_updates::expected_package_family_name(), "QuorvantStudio.Ovla_h4nvx8qbc2rz6");
  EXPECT_EQ(store_updates::expected_package_family_name().size(), 33u);
}

TEST(InstallKind, ThisLinuxProcessIsNotTheStorePackage) {
  const auto got = store_updates::is_store_install();
  ASSERT_TRUE(got.ok());
  EXPECT_FALSE(got.value());
}

TEST(InstallKind, Utf16DecodesPairsAndRefusesLoneHalves) {
  EXPECT_EQ(store_updates::decode_utf16_strict({0x4F, 0x76, 0xE9, 0x6C, 0x61}).value(),
            "Ov\xc3\xa9la");
  // A surrogate pair joins into one code point, here U+1F600, which takes four bytes in UTF-8.
  EXPECT_EQ(store_updates::decode_utf16_strict({0xD83D, 0xDE00}).value(), "\xf0\x9f\x98\x80");
  EXPECT_FALSE(store_updates::decode_utf16_strict({0xD83D}).ok());
}
