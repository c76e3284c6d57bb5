/*
 * Lets the page check for, download and install an update in separate steps. `check` stores a
 * found release as a PendingUpdate in the app's resources and hands its id to the page; the later
 * commands look it up by that id. Arguments are checked before a job is queued, and the job on the
 * blocking pool does the work and answers. An install needs an earlier successful download on the
 * same id.
 */
#include "shell/plugins/updater_plugin.hpp"

#include <mutex>
#include <optional>
#include <vector>

#include "shell/async_runtime.hpp"
#include "shell/channel.hpp"

namespace ovla::shell {

using nlohmann::json;

namespace {

// Without a time limit of its own a check still ends.
constexpr std::chrono::milliseconds default_check_limit{30000};

// An update the page holds by id: the release, and its package once downloaded.
struct PendingUpdate final : Resource {
  explicit PendingUpdate(Release r) : release(std::move(r)) {}
  const Release release;
  // Guards `package`, which download and install jobs may reach at the same time; `release` is
  // const and needs no lock.
  std::mutex mutex;
  std::optional<std::vector<std::uint8_t>> package;
};

// A missing or null timeout means the default of 30000 ms. Negative and fractional numbers are
// rejected, and 0 is passed on as it is.
Result<std::chrono::milliseconds> timeout_arg(const Invocation& inv) {
  const auto it = inv.args().find("timeout");
  if (it == inv.args().end() || it->is_null()) return default_check_limit;
  if (!it->is_number_unsigned())
    return Error{"invalid args `timeout` for command `" + inv.command() +
                 "`: invalid type: " + describe_json(*it) + ", expected u64"};
  return std::chrono::milliseconds(it->get<std::uint64_t>());
}

// The shared pointer keeps the update alive for a running job even if the page closes the id
// meanwhile.
Result<std::shared_ptr<PendingUpdate>> update_arg(App& app, const Invocation& inv) {
  const auto rid = u32_arg(inv, "rid");
  if (!rid) return rid.error();
  auto update = app.resources().get<PendingUpdate>(rid.value());
  if (!update) return Error{"resource id " + std::to_string(rid.value()) + " is invalid"};
  return update;
}

Status download_into(const Updater& updater, PendingUpdate& update, const Channel& events) {
  auto package = updater.download(update.release, [&](const json& event) { events.send(event); });
  if (!package) return package.error();
  // Locked only to store the result, so a slow download does not block an install of an earlier
  // package. A failed download has already returned and leaves that package in place.
  std::lock_guard lock(update.mutex);
  update.package = std::move(package.value());
  return success();
}

Status install_from(const Updater& updater, PendingUpdate& update) {
  // Held through the whole install so that a finishing download cannot swap the bytes being
  // installed. The package stays afterwards, so an install can be tried again.
  std::lock_guard lock(update.mutex);
  if (!update.package) return Error{"the update has not been downloaded"};
  return updater.install(update.release, *update.package);
}

void answer(const Invocation& inv, const Status& status) {
  if (status) inv.resolve(nullptr);
  else inv.reject(status.error().message);
}

// `download` and `download_and_install`: the package arrives with events on `onEvent`.
TablePlugin::Handler download_command(std::shared_ptr<const Updater> updater, bool then_install) {
  return [updater, then_install](App& app, Invocation& inv) {
    auto update = update_arg(app, inv);
    if (!update) return inv.reject(update.error().message);
    auto events = channel_arg(inv, "onEvent");
    if (!events) return inv.reject(events.error().message);
    AsyncRuntime::instance().run_blocking(
        [updater, then_install, inv, update = update.value(), events = events.value()] {
          Status done = download_into(*updater, *update, events);
          // Installs only after a successful download; otherwise the download's own status is the
          // answer.
          answer(inv, done && then_install ? install_from(*updater, *update) : done);
        });
  };
}

}  // namespace

UpdaterPlugin::UpdaterPlugin(Updater updater)
    : updater_(std::make_shared<const Updater>(std::move(updater))) {
  commands_["check"] = [updater = updater_](App& app, Invocation& inv) {
    const auto timeout = timeout_arg(inv);
    if (!timeout) return inv.reject(timeout.error().message);
    // The job holds the app by reference, so the app must outlive it; the updater is shared and
    // the invocation copied.
    AsyncRuntime::instance().run_blocking([updater, inv, &app, limit = timeout.value()] {
      auto found = updater->check(limit);
      if (!found) return inv.reject(found.error().message);
      // A check that succeeds without finding a release answers null, which is not an error.
      if (!found.value()) return inv.resolve(nullptr);
      const Release& release = *found.value();
      // Every successful find adds a new resource, so checking twice gives two ids, each with its
      // own package.
      const auto rid = app.resources().add(std::make_shared<PendingUpdate>(release));
      inv.resolve({{"rid", rid},
                   {"version", release.version},
                   {"currentVersion", updater->settings().current_version},
                   {"body", release.notes},
                   {"date", release.date.empty() ? json(nullptr) : json(release.date)}});
    });
  };
  commands_["download"] = download_command(updater_, false);
  commands_["install"] = [updater = updater_](App& app, Invocation& inv) {
    auto update = update_arg(app, inv);
    if (!update) return inv.reject(update.error().message);
    AsyncRuntime::instance().run_blocking(
        [updater, inv, update = update.value()] { answer(inv, install_from(*updater, *update)); });
  };
  commands_["download_and_install"] = download_command(updater_, true);
}

}  // namespace ovla::shell
