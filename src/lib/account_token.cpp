/*
 * Keeps one account token per installation in a credential store and answers the three account
 * commands with JSON or an error text. Each command builds a CredentialEntry from the environment,
 * under a fixed user for the Store package or one derived from the executable's path, and the
 * entry then writes, reads or removes under its target name. The store holds the token as UTF-16LE
 * and the page as UTF-8, so saving and loading convert through ICU. Answers may arrive after the
 * command has returned, so the callbacks capture nothing but the `done` they call.
 */
#include "lib/account_token.hpp"

#include <unicode/ustring.h>

#include <array>
#include <cstdio>

#include "common/fnv1a.hpp"
#include "platform/executable_path.hpp"
#include "platform/secret_buffer.hpp"
#include "store_updates/is_store_install.hpp"

namespace ovla::lib {

using nlohmann::json;
using platform::CredentialError;
using platform::SecretBuffer;
using platform::SecretBytes;

namespace {

constexpr std::string_view credential_comment = "Ovla credential store 1";
constexpr char not_utf8[] = "Data is not UTF-8 encoded";
constexpr char32_t replacement = 0xFFFD;

// ICU's two-pass conversions: measure, then fill a buffer of exactly that size.
template <class Buffer, class Convert>
Buffer convert_exact(Convert convert, UErrorCode& status) {
  // Callers pass an uninitialised status, and ICU functions return at once when the status they
  // are given already holds a failure.
  status = U_ZERO_ERROR;
  const int32_t length = convert(nullptr, 0, &status);
  // Measuring without a buffer reports an overflow for non-empty output, which is the expected
  // outcome here. Left in place, it would turn the filling call below into a no-op.
  if (status == U_BUFFER_OVERFLOW_ERROR || status == U_STRING_NOT_TERMINATED_WARNING)
    status = U_ZERO_ERROR;
  // Empty text and a failed conversion both give an empty buffer; the difference is left in
  // `status`.
  if (U_FAILURE(status) || length == 0) return Buffer{};
  Buffer out(static_cast<std::size_t>(length));
  convert(out.data(), length, &status);
  // The buffer has no room for a terminator, so ICU warns on the fill; the length travels with the
  // buffer instead.
  if (status == U_STRING_NOT_TERMINATED_WARNING) status = U_ZERO_ERROR;
  return out;
}

// Adapters giving std::string and std::u16string the buffer shape convert_exact fills.
struct Utf8 : std::string {
  Utf8() = default;
  explicit Utf8(std::size_t n) : std::string(n, '\0') {}
};
struct Utf16 : std::u16string {
  Utf16() = default;
  explicit Utf16(std::size_t n) : std::u16string(n, u'\0') {}
};

// UTF-8 as UTF-16 code units; ill-formed sequences become U+FFFD.
template <class Buffer>
Buffer utf16_units(std::string_view text) {
  UErrorCode status;
  return convert_exact<Buffer>(
      [&](UChar* out, int32_t cap, UErrorCode* s) {
        int32_t n = 0;
        // The two lengths count different things: `text.size()` is in bytes and `n` in UTF-16 code
        // units, so "é" goes in as 2 and comes out as 1.
        u_strFromUTF8WithSub(out, cap, &n, text.data(), static_cast<int32_t>(text.size()),
                             replacement, nullptr, s);
        return n;
      },
      status);
}

// Case mapping can change the number of units, so each of the three conversions measures its own
// output instead of reusing the input's size.
std::string lower_case_utf8(std::string_view text) {
  UErrorCode status;
  const auto units = utf16_units<Utf16>(text);
  const auto lower = convert_exact<Utf16>(
      [&](UChar* out, int32_t cap, UErrorCode* s) {
        return u_strToLower(out, cap, units.data(), static_cast<int32_t>(units.size()), "", s);
      },
      status);
  return convert_exact<Utf8>(
      [&](char* out, int32_t cap, UErrorCode* s) {
        int32_t n = 0;
        u_strToUTF8WithSub(out, cap, &n, lower.data(), static_cast<int32_t>(lower.size()),
                           replacement, nullptr, s);
        return n;
      },
      status);
}

std::string too_long_text(std::string_view attribute, std::size_t limit) {
  return "Attribute '" + std::string(attribute) + "' is longer than platform limit of " +
         std::to_string(limit) + " chars";
}

// Low byte first whatever the machine's byte order: U+20AC becomes AC 20. text_of_blob puts the
// units together in the same order, so the two must change together.
SecretBytes little_endian_bytes(const SecretBuffer<char16_t>& units) {
  SecretBytes bytes(units.size() * 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<std::uint8_t>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<std::uint8_t>(units[i] >> 8);
  }
  return bytes;
}

// Strict: a blob of odd length or with an unpaired surrogate is no text. Writes into `text`
// so that no moved-from copy is left behind.
Status text_of_blob(const SecretBytes& blob, std::string& text) {
  if (blob.size() % 2 != 0) return Error{not_utf8};
  SecretBuffer<char16_t> units(blob.size() / 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(blob[2 * i] | (blob[2 * i + 1] << 8));
  }
  UErrorCode status;
  int32_t length = 0;
  status = U_ZERO_ERROR;
  u_strToUTF8(nullptr, 0, &length, units.data(), static_cast<int32_t>(units.size()), &status);
  // Overflow is the normal answer to measuring non-empty text. Another failure, such as for a lone
  // D800, refuses the blob: u_strToUTF8 substitutes nothing, unlike the conversions above.
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return Error{not_utf8};
  // An empty blob arrives here with length 0 and ends as success with empty text: a stored empty
  // password, not a missing one.
  text.assign(static_cast<std::size_t>(length), '\0');
  status = U_ZERO_ERROR;
  u_strToUTF8(text.data(), length, &length, units.data(), static_cast<int32_t>(units.size()),
              &status);
  if (status == U_STRING_NOT_TERMINATED_WARNING) status = U_ZERO_ERROR;
  if (U_FAILURE(status)) {
    platform::wipe(text);
    return Error{not_utf8};
  }
  return success();
}

struct CodeDescription {
  std::uint32_t code;
  const char* text;
};
constexpr std::array<CodeDescription, 5> code_descriptions{{
    {87, "Windows ERROR_INVALID_PARAMETER"},
    {1004, "Windows ERROR_INVALID_FLAGS"},
    {1168, "Windows ERROR_NOT_FOUND"},
    {1312, "Windows ERROR_NO_SUCH_LOGON_SESSION"},
    {2202, "Windows ERROR_BAD_USERNAME"},
}};

// A code outside the table still gets a text: 31 becomes "Windows error code 31".
std::string describe_code(std::uint32_t code) {
  for (const auto& d : code_descriptions) {
    if (d.code == code) return d.text;
  }
  return "Windows error code " + std::to_string(code);
}

bool not_found(const CredentialError& error) {
  return error.code == platform::credential_error_not_found;
}

}  // namespace

// Paths that differ just in letter case share one hash, and so one credential. Changing this
// calculation would make an existing installation look under a new user and miss its saved token.
std::string install_path_hash(std::string_view executable_path) {
  // Sixteen digits and the terminator. Zero padding keeps the width when the hash starts with zero
  // digits, so a path-based user has 24 bytes: "account-" and 16 digits.
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx",
                static_cast<unsigned long long>(fnv1a_64(lower_case_utf8(executable_path))));
  return digits;
}

std::string account_credential_user(bool store_install, std::string_view executable_path) {
  if (store_install) return std::string(store_account_user);
  return "account-" + install_path_hash(executable_path);
}

AccountEnvironment system_account_environment() {
  return {&platform::system_credential_store(), store_updates::is_store_install,
          platform::current_executable_path};
}

// A missing logon session has its own opening and ignores the backend's description. For other
// codes the description wins if there is one: 87 without it reads "Platform secure storage
// failure: Windows ERROR_INVALID_PARAMETER".
std::string credential_error_text(const CredentialError& error) {
  if (error.code == platform::credential_error_no_logon_session) {
    return "Couldn't access platform secure storage: " + describe_code(error.code);
  }
  return "Platform secure storage failure: " +
         (error.description.empty() ? describe_code(error.code) : error.description);
}

void CredentialEntry::set_password(std::string& password, std::function<void(Status)> done) const {
  // Every intermediate copy of the token is zeroed on release.
  auto units = utf16_units<SecretBuffer<char16_t>>(password);
  platform::wipe(password);
  // The limit is 1280 code units, half of 2560 bytes, while the error text names the bytes. An
  // emoji outside the Basic Multilingual Plane counts as two units. The wipe comes first so that a
  // refused password is erased too.
  if (units.size() > max_token_units)
    return done(
        Error{too_long_text("password encoded as UTF-16", platform::credential_max_blob_bytes)});
  platform::GenericCredential credential{target_, user_, std::string(credential_comment),
                                         little_endian_bytes(units)};
  units.clear();
  // The callback must not capture `this`: the account commands call this on a local entry, which
  // is gone when the answer comes later.
  store_->write(std::move(credential),
                [done = std::move(done)](platform::CredentialStatus written) {
                  done(written ? success() : Status(Error{credential_error_text(written.error())}));
                });
}

void CredentialEntry::get_password(PasswordDone done) const {
  store_->read(target_, [done = std::move(done)](platform::CredentialRead read) {
    if (!read) {
      // A missing credential is an answer, not a failure; account_token_load turns the empty
      // optional into JSON null.
      if (not_found(read.error())) return done(std::optional<std::string>());
      return done(Error{credential_error_text(read.error())});
    }
    // The text is decoded in its place in the answer: a moved string would leave a copy behind.
    Result<std::optional<std::string>> password{std::optional<std::string>(std::in_place)};
    const Status decoded = text_of_blob(read.value(), *password.value());
    read.value().clear();
    // Nothing is left to wipe on this path: text_of_blob either returned before filling the string
    // or wiped it.
    if (!decoded) return done(decoded.error());
    done(password);
    platform::wipe(*password.value());
  });
}

void CredentialEntry::delete_credential(std::function<void(Status)> done) const {
  store_->remove(target_, [done = std::move(done)](platform::CredentialStatus removed) {
    if (!removed && !not_found(removed.error()))
      return done(Error{credential_error_text(removed.error())});
    done(success());
  });
}

Result<CredentialEntry> account_credential_entry(platform::CredentialStore& store,
                                                 const std::string& user) {
  // The Store user gives "account-microsoft-store.Ovla". Credentials are looked up by target
  // alone, so the user has to be part of it to keep installations apart.
  const std::string target = user + "." + std::string(account_service);
  // Sizes are in bytes, and the user is checked first, so the error names the user when both are
  // too long.
  if (user.size() > platform::credential_max_user_name_bytes) {
    return Error{too_long_text("user", platform::credential_max_user_name_bytes)};
  }
  if (target.size() > platform::credential_max_target_name_bytes) {
    return Error{too_long_text("target", platform::credential_max_target_name_bytes)};
  }
  return CredentialEntry(store, user, target);
}

Result<CredentialEntry> account_token_entry(const AccountEnvironment& env) {
  const auto store_install = env.is_store_install();
  // A failed check ends the command, since a guessed install kind could select a different
  // credential from the one saved earlier.
  if (!store_install) return store_install.error();
  if (store_install.value())
    return account_credential_entry(*env.store, std::string(store_account_user));
  // Asked for just outside the Store, so a Store install does not depend on finding the path.
  const auto path = env.executable_path();
  if (!path) return path.error();
  return account_credential_entry(*env.store, account_credential_user(false, path.value()));
}

void account_token_save(const AccountEnvironment& env, std::string token, CommandDone done) {
  auto entry = account_token_entry(env);
  if (!entry) {
    // set_password does the wiping otherwise, but it is not reached on this path.
    platform::wipe(token);
    return done(entry.error());
  }
  entry.value().set_password(token, [done = std::move(done)](Status saved) {
    done(saved ? Result<json>(json(nullptr)) : Result<json>(saved.error()));
  });
}

void account_token_load(const AccountEnvironment& env, CommandDone done) {
  auto entry = account_token_entry(env);
  if (!entry) return done(entry.error());
  entry.value().get_password(
      [done = std::move(done)](const Result<std::optional<std::string>>& password) {
        if (!password) return done(password.error());
        // The text must be copied into the JSON value here, because get_password wipes the
        // original once this callback returns.
        done(password.value() ? json(*password.value()) : json(nullptr));
      });
}

void account_token_delete(const AccountEnvironment& env, CommandDone done) {
  auto entry = account_token_entry(env);
  if (!entry) return done(entry.error());
  entry.value().delete_credential([done = std::move(done)](Status removed) {
    done(removed ? Result<json>(json(nullptr)) : Result<json>(removed.error()));
  });
}

}  // namespace ovla::lib
