#pragma once

#include <chrono>
#include <memory>

#include "platform/credential_store.hpp"

namespace ovla::platform {

/// How long a Secret Service call may take, an unlock prompt included, before it fails.
inline constexpr std::chrono::milliseconds secret_service_answer_limit{120000};

/// A credential store over the Secret Service whose calls fail after `answer_limit`.
std::unique_ptr<CredentialStore> secret_service_credential_store(
    std::chrono::milliseconds answer_limit);

}  // namespace ovla::platform
