// The credential store over the Secret Service (libsecret). Items carry the attributes
// service "Ovla", target and user; the target name keys them as it keys a generic credential.
// Every call is asynchronous on the calling thread's main context, so an unlock prompt or a slow
// service never holds up the window; the callback answers exactly once.
#include <libsecret/secret.h>

#include <array>

#include "platform/credential_store.hpp"

namespace ovla::platform {

namespace {

constexpr const char* service_name = "Ovla";
constexpr const char* content_type = "application/octet-stream";

// No schema name is stored or matched, so items written by other tools with the same
// attributes are the same credential.
const SecretSchema credential_schema = {
    "org.ovla.Credential",
    SECRET_SCHEMA_DONT_MATCH_NAME,
    {
        {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// Errors that mean the Secret Service cannot be reached at all: no session bus to connect to
// (it cannot be found, refuses, or cannot be launched) or no service on it.
struct Unreachable {
  GQuark (*domain)();
  int code;
};
const std::array<Unreachable, 8> unreachable_errors{{
    {g_io_error_quark, G_IO_ERROR_FAILED},
    {g_io_error_quark, G_IO_ERROR_NOT_FOUND},
    {g_io_error_quark, G_IO_ERROR_CONNECTION_REFUSED},
    {g_dbus_error_quark, G_DBUS_ERROR_SERVICE_UNKNOWN},
    {g_dbus_error_quark, G_DBUS_ERROR_NAME_HAS_NO_OWNER},
    {g_dbus_error_quark, G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND},
    {g_dbus_error_quark, G_DBUS_ERROR_SPAWN_EXEC_FAILED},
    {g_dbus_error_quark, G_DBUS_ERROR_SPAWN_CHILD_EXITED},
}};

bool is_unreachable(const GError* error) {
  for (const auto& u : unreachable_errors) {
    if (g_error_matches(error, u.domain(), u.code)) return true;
  }
  return false;
}

CredentialError error_of(GError* error) {
  CredentialError out = is_unreachable(error) ? CredentialError{credential_error_no_logon_session, {}}
                                              : CredentialError{credential_error_backend, error->message};
  g_error_free(error);
  return out;
}

template <class Done>
gpointer box(Done done) {
  return new Done(std::move(done));
}

template <class Done>
Done unbox(gpointer data) {
  Done* boxed = static_cast<Done*>(data);
  Done done = std::move(*boxed);
  delete boxed;
  return done;
}

class LibsecretCredentialStore : public CredentialStore {
 protected:
  void write_impl(GenericCredential credential, CredentialDone done) override {
    // The value copies the blob into libsecret's secure memory, which it zeroes when freed.
    SecretValue* value = secret_value_new(reinterpret_cast<const gchar*>(credential.blob.data()),
                                          static_cast<gssize>(credential.blob.size()), content_type);
    credential.blob.clear();
    secret_password_store_binary(
        &credential_schema, SECRET_COLLECTION_DEFAULT, credential.target_name.c_str(), value, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
          auto finish = unbox<CredentialDone>(data);
          GError* error = nullptr;
          if (!secret_password_store_finish(result, &error)) return finish(error_of(error));
          finish(std::nullopt);
        },
        box(std::move(done)), "service", service_name, "target", credential.target_name.c_str(), "user",
        credential.user_name.c_str(), nullptr);
    secret_value_unref(value);
  }

  void read_impl(const std::string& target_name, CredentialReadDone done) override {
    secret_password_lookup(
        &credential_schema, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
          auto finish = unbox<CredentialReadDone>(data);
          GError* error = nullptr;
          SecretValue* value = secret_password_lookup_binary_finish(result, &error);
          if (error) return finish({error_of(error), {}});
          if (!value) return finish({CredentialError{credential_error_not_found, {}}, {}});
          gsize length = 0;
          const gchar* bytes = secret_value_get(value, &length);
          SecretBytes blob(reinterpret_cast<const std::uint8_t*>(bytes), length);
          secret_value_unref(value);
          finish({std::nullopt, std::move(blob)});
        },
        box(std::move(done)), "service", service_name, "target", target_name.c_str(), nullptr);
  }

  void remove_impl(const std::string& target_name, CredentialDone done) override {
    secret_password_clear(
        &credential_schema, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
          auto finish = unbox<CredentialDone>(data);
          GError* error = nullptr;
          const gboolean removed = secret_password_clear_finish(result, &error);
          if (error) return finish(error_of(error));
          if (!removed) return finish(CredentialError{credential_error_not_found, {}});
          finish(std::nullopt);
        },
        box(std::move(done)), "service", service_name, "target", target_name.c_str(), nullptr);
  }
};

}  // namespace

CredentialStore& system_credential_store() {
  static LibsecretCredentialStore store;
  return store;
}

}  // namespace ovla::platform
