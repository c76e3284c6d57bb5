/*
 * Holds credentials in memory, keyed by target name, and answers each call before it returns. A
 * failure set by fail_with takes precedence over the stored data.
 */
#include "platform/credential_store_memory.hpp"

namespace ovla::platform {

// The failure stays in force for later calls until this is called with an empty optional.
void MemoryCredentialStore::fail_with(std::optional<CredentialError> error) {
  failure_ = std::move(error);
}

void MemoryCredentialStore::put(const std::string& target_name, const std::string& user_name,
                                SecretBytes blob) {
  // Goes straight into the map, so the size checks of `write` do not apply.
  credentials_[target_name] = GenericCredential{target_name, user_name, {}, std::move(blob)};
}

const GenericCredential* MemoryCredentialStore::find(const std::string& target_name) const {
  const auto it = credentials_.find(target_name);
  return it == credentials_.end() ? nullptr : &it->second;
}

void MemoryCredentialStore::write_impl(GenericCredential credential, CredentialDone done) {
  if (failure_) return done(*failure_);
  const std::string target = credential.target_name;
  credentials_[target] = std::move(credential);
  done(Unit{});
}

void MemoryCredentialStore::read_impl(const std::string& target_name, CredentialReadDone done) {
  if (failure_) return done(*failure_);
  const auto* found = find(target_name);
  if (!found) return done(CredentialError{credential_error_not_found, {}});
  // The caller gets its own copy, because get_password clears the blob it receives and the stored
  // one must survive for the next read.
  done(found->blob.copy());
}

void MemoryCredentialStore::remove_impl(const std::string& target_name, CredentialDone done) {
  if (failure_) return done(*failure_);
  if (credentials_.erase(target_name) == 0)
    return done(CredentialError{credential_error_not_found, {}});
  done(Unit{});
}

}  // namespace ovla::platform
