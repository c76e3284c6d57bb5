// The credential store over the Secret Service (libsecret). Items carry the attributes
// service "Ovla", target and user; the target name keys them as it keys a generic credential.
// Every call is asynchronous on the calling thread's main context, so an unlock prompt or a slow
// service never holds up the window; the callback answers exactly once.
#include <libsecret/secret.h>

#include <array>
#include <memory>

#include "platform/linux/credential_store_libsecret.hpp"

namespace ovla::platform {

namespace {

constexpr const char* service_name = "Ovla";
constexpr const char* content_type = "application/octet-stream";

// No schema name is stored or matched, so items written by other tools with the same
// attributes are the same credential.
const SecretSchema credential_schema = {"org.ovla.Credential",
                                        SECRET_SCHEMA_DONT_MATCH_NAME,
                                        {
                                            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"target", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                        },
                                        0,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr,
                                        nullptr};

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

// One call in flight: its answer, given exactly once, and the time limit after which it gives
// up. An unlock prompt that nobody answers would otherwise leave the command unanswered; and
// libsecret may never call back for a call cancelled while its prompt is shown, so the limit
// answers by itself and a late callback is ignored.
template <class Done>
struct Call {
  explicit Call(Done d) : done(std::move(d)) {}
  ~Call() {
    if (timer) g_source_remove(timer);
  }
  template <class Answer>
  void answer(Answer&& value) {
    if (answered) return;
    answered = true;
    if (timer) g_source_remove(timer);
    timer = 0;
    done(std::forward<Answer>(value));
  }

  Done done;
  bool answered = false;
  std::unique_ptr<GCancellable, void (*)(gpointer)> cancellable{g_cancellable_new(),
                                                                g_object_unref};
  guint timer = 0;
};

// The call belongs to libsecret's callback from here on; an abandoned call outlives its timer.
template <class Done>
Call<Done>* start_call(Done done, std::chrono::milliseconds limit) {
  auto* call = new Call<Done>(std::move(done));
  call->timer = g_timeout_add(
      static_cast<guint>(limit.count()),
      [](gpointer data) -> gboolean {
        auto* running = static_cast<Call<Done>*>(data);
        running->timer = 0;
        running->answer(CredentialError{credential_error_backend,
                                        "The keyring did not answer in time; it may be locked."});
        g_cancellable_cancel(running->cancellable.get());
        return G_SOURCE_REMOVE;
      },
      call);
  return call;
}

template <class Done>
std::unique_ptr<Call<Done>> finish_call(gpointer data) {
  return std::unique_ptr<Call<Done>>(static_cast<Call<Done>*>(data));
}

CredentialError error_of(const GError* error) {
  return is_unreachable(error) ? CredentialError{credential_error_no_logon_session, {}}
                               : CredentialError{credential_error_backend, error->message};
}

class LibsecretCredentialStore : public CredentialStore {
 public:
  explicit LibsecretCredentialStore(std::chrono::milliseconds answer_limit)
      : limit_(answer_limit) {}

 protected:
  void write_impl(GenericCredential credential, CredentialDone done) override {
    // The value copies the blob into libsecret's secure memory, which it zeroes when freed.
    g_autoptr(SecretValue) value =
        secret_value_new(reinterpret_cast<const gchar*>(credential.blob.data()),
                         static_cast<gssize>(credential.blob.size()), content_type);
    credential.blob.clear();
    auto* call = start_call(std::move(done), limit_);
    secret_password_store_binary(
        &credential_schema, SECRET_COLLECTION_DEFAULT, credential.target_name.c_str(), value,
        call->cancellable.get(),
        [](GObject*, GAsyncResult* result, gpointer data) {
          const auto call = finish_call<CredentialDone>(data);
          g_autoptr(GError) error = nullptr;
          if (secret_password_store_finish(result, &error)) return call->answer(Unit{});
          call->answer(error ? error_of(error)
                             : CredentialError{credential_error_backend,
                                               "The keyring did not store the credential."});
        },
        call, "service", service_name, "target", credential.target_name.c_str(), "user",
        credential.user_name.c_str(), nullptr);
  }

  void read_impl(const std::string& target_name, CredentialReadDone done) override {
    auto* call = start_call(std::move(done), limit_);
    secret_password_lookup(
        &credential_schema, call->cancellable.get(),
        [](GObject*, GAsyncResult* result, gpointer data) {
          const auto call = finish_call<CredentialReadDone>(data);
          g_autoptr(GError) error = nullptr;
          g_autoptr(SecretValue) value = secret_password_lookup_binary_finish(result, &error);
          if (error) return call->answer(error_of(error));
          if (!value) return call->answer(CredentialError{credential_error_not_found, {}});
          gsize length = 0;
          const gchar* bytes = secret_value_get(value, &length);
          call->answer(SecretBytes(reinterpret_cast<const std::uint8_t*>(bytes), length));
        },
        call, "service", service_name, "target", target_name.c_str(), nullptr);
  }

  void remove_impl(const std::string& target_name, CredentialDone done) override {
    auto* call = start_call(std::move(done), limit_);
    secret_password_clear(
        &credential_schema, call->cancellable.get(),
        [](GObject*, GAsyncResult* result, gpointer data) {
          const auto call = finish_call<CredentialDone>(data);
          g_autoptr(GError) error = nullptr;
          const gboolean removed = secret_password_clear_finish(result, &error);
          if (error) return call->answer(error_of(error));
          if (!removed) return call->answer(CredentialError{credential_error_not_found, {}});
          call->answer(Unit{});
        },
        call, "service", service_name, "target", target_name.c_str(), nullptr);
  }

 private:
  std::chrono::milliseconds limit_;
};

}  // namespace

std::unique_ptr<CredentialStore> secret_service_credential_store(
    std::chrono::milliseconds answer_limit) {
  return std::make_unique<LibsecretCredentialStore>(answer_limit);
}

CredentialStore& system_credential_store() {
  static const auto store = secret_service_credential_store(secret_service_answer_limit);
  return *store;
}

}  // namespace ovla::platform
