#pragma once

#include <map>
#include <optional>

#include "platform/credential_store.hpp"

namespace ovla::platform {

/// A credential store in memory, for tests: answers at once, can be made to fail.
class MemoryCredentialStore : public CredentialStore {
 public:
  /// Every later call fails with `error` until `fail_with(std::nullopt)`.
  void fail_with(std::optional<CredentialError> error);
  /// Stores `blob` under `target_name` as another program might have written it.
  void put(const std::string& target_name, const std::string& user_name, SecretBytes blob);
  /// The stored credential, or null.
  const GenericCredential* find(const std::string& target_name) const;
  std::size_t size() const { return credentials_.size(); }

 protected:
  void write_impl(GenericCredential credential, CredentialDone done) override;
  void read_impl(const std::string& target_name, CredentialReadDone done) override;
  void remove_impl(const std::string& target_name, CredentialDone done) override;

 private:
  std::map<std::string, GenericCredential> credentials_;
  std::optional<CredentialError> failure_;
};

}  // namespace ovla::platform
