/*
 * Checks names and sizes before a backend sees them: a bad argument is answered at once through
 * `done`, and a good one goes to the matching _impl method.
 */
#include "platform/credential_store.hpp"

namespace ovla::platform {

namespace {

bool valid_target(const std::string& target) {
  return !target.empty() && target.size() <= credential_max_target_name_bytes;
}

CredentialError invalid_parameter() { return {credential_error_invalid_parameter, {}}; }

}  // namespace

void CredentialStore::write(GenericCredential credential, CredentialDone done) {
  // The limits are inclusive: a blob of 2560 bytes passes and one of 2561 answers code 87. An
  // empty user or blob is accepted, an empty target is not.
  if (!valid_target(credential.target_name) ||
      credential.user_name.size() > credential_max_user_name_bytes ||
      credential.blob.size() > credential_max_blob_bytes) {
    return done(invalid_parameter());
  }
  write_impl(std::move(credential), std::move(done));
}

void CredentialStore::read(const std::string& target_name, CredentialReadDone done) {
  if (!valid_target(target_name)) return done(invalid_parameter());
  read_impl(target_name, std::move(done));
}

void CredentialStore::remove(const std::string& target_name, CredentialDone done) {
  if (!valid_target(target_name)) return done(invalid_parameter());
  remove_impl(target_name, std::move(done));
}

}  // namespace ovla::platform
