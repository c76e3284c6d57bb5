#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "platform/credential_store.hpp"

namespace ovla::lib {

/// The service the account credential is kept under.
inline constexpr std::string_view account_service = "Ovla";
/// The credential's user when the process runs as the Store package.
inline constexpr std::string_view store_account_user = "account-microsoft-store";
/// The most UTF-16 code units a token may have (the store's 2,560-byte blob).
inline constexpr std::size_t max_token_units = platform::credential_max_blob_bytes / 2;

/// Sixteen lower-case hex digits of the FNV-1a 64-bit hash of `executable_path`, taken as UTF-8
/// (ill-formed sequences become U+FFFD) after full Unicode lower-casing.
std::string install_path_hash(std::string_view executable_path);

/// The credential's user: the Store package's fixed name, else "account-" and the path hash.
std::string account_credential_user(bool store_install, std::string_view executable_path);

/// What the account commands depend on; tests substitute every part.
struct AccountEnvironment {
  platform::CredentialStore* store;
  std::function<Result<bool>()> is_store_install;
  std::function<Result<std::string>()> executable_path;
};

/// The real credential store, install-kind check and executable path.
AccountEnvironment system_account_environment();

/// The account credential of one service and user in a credential store.
class CredentialEntry {
 public:
  CredentialEntry(platform::CredentialStore& store, std::string user, std::string target)
      : store_(&store), user_(std::move(user)), target_(std::move(target)) {}

  const std::string& user() const { return user_; }
  const std::string& target() const { return target_; }

  /// Stores `password` as UTF-16LE; too long a password answers the limit text, writing nothing.
  /// `password` is wiped.
  void set_password(std::string& password, std::function<void(Status)> done) const;
  /// Answers the stored password (wiped once `done` returns), or none when there is no
  /// credential.
  using PasswordDone = std::function<void(const Result<std::optional<std::string>>& password)>;
  void get_password(PasswordDone done) const;
  /// Removes the credential; one that does not exist counts as removed.
  void delete_credential(std::function<void(Status)> done) const;

 private:
  platform::CredentialStore* store_;
  std::string user_;
  std::string target_;
};

/// The entry for `user` under the account service, after the store's name checks.
Result<CredentialEntry> account_credential_entry(platform::CredentialStore& store,
                                                 const std::string& user);
/// The entry of this installation's account credential, built afresh.
Result<CredentialEntry> account_token_entry(const AccountEnvironment& env);

/// The page's text for a failed credential call.
std::string credential_error_text(const platform::CredentialError& error);

/// The three account commands; each answers `done` exactly once.
using CommandDone = std::function<void(Result<nlohmann::json>)>;
void account_token_save(const AccountEnvironment& env, std::string token, CommandDone done);
void account_token_load(const AccountEnvironment& env, CommandDone done);
void account_token_delete(const AccountEnvironment& env, CommandDone done);

}  // namespace ovla::lib
