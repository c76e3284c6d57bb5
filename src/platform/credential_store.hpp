#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "common/result.hpp"
#include "platform/secret_buffer.hpp"

namespace ovla::platform {

/// Codes of the credential calls, as the Windows Credential Manager numbers them.
inline constexpr std::uint32_t credential_error_invalid_parameter = 87;
inline constexpr std::uint32_t credential_error_not_found = 1168;
inline constexpr std::uint32_t credential_error_no_logon_session = 1312;
/// A failure of a backend without Windows codes; its description says what went wrong.
inline constexpr std::uint32_t credential_error_backend = 31;

/// Limits of one generic credential.
inline constexpr std::size_t credential_max_blob_bytes = 2560;
inline constexpr std::size_t credential_max_user_name_bytes = 513;
inline constexpr std::size_t credential_max_target_name_bytes = 32767;

/// A failed credential call: its code and, where the backend has one, its own description.
struct CredentialError {
  std::uint32_t code = 0;
  std::string description;
};

/// One generic credential, keyed by its target name.
struct GenericCredential {
  std::string target_name;
  std::string user_name;
  std::string comment;
  SecretBytes blob;
};

/// The answer of a write or a removal.
using CredentialStatus = Result<Unit, CredentialError>;
/// The answer of a read: the blob, or the error (not found among them).
using CredentialRead = Result<SecretBytes, CredentialError>;

using CredentialDone = std::function<void(CredentialStatus)>;
using CredentialReadDone = std::function<void(CredentialRead)>;

/// The OS store of generic credentials. Every call answers `done` exactly once, either at once
/// or later from the calling thread's main loop: a call never waits on the store (an unlock
/// prompt, a slow service) while holding that thread.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  /// Creates the credential, or replaces the blob of the one with the same target name.
  void write(GenericCredential credential, CredentialDone done);
  /// Reads the blob of the credential with `target_name`.
  void read(const std::string& target_name, CredentialReadDone done);
  /// Removes the credential with `target_name`; not found when there is none.
  void remove(const std::string& target_name, CredentialDone done);

 protected:
  virtual void write_impl(GenericCredential credential, CredentialDone done) = 0;
  virtual void read_impl(const std::string& target_name, CredentialReadDone done) = 0;
  virtual void remove_impl(const std::string& target_name, CredentialDone done) = 0;
};

/// The credential store of this OS: the Secret Service on Linux.
CredentialStore& system_credential_store();

}  // namespace ovla::platform
