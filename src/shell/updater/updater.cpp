/*
 * Takes a release from feed to installed executable in three blocking calls: check picks it,
 * download fetches its package, install puts it in place. The calls share no mutable state; the
 * settings and key are fixed in create, and the caller carries the Release and the package bytes
 * from one step to the next. For that reason install repeats the version and signature checks
 * itself and does not depend on download having run.
 */
#include "shell/updater/updater.hpp"

#include <glib.h>

#include <algorithm>
#include <string_view>

#include "shell/file_write.hpp"
#include "shell/updater/https_get.hpp"
#include "shell/updater/release_version.hpp"

namespace ovla::shell {

using nlohmann::json;

namespace {

// The whole package is held in memory, up to 536,870,912 bytes, and read_back briefly holds two
// more copies during an install, so raising this limit raises peak memory several times over.
constexpr std::size_t package_limit = 512u * 1024 * 1024;
constexpr std::size_t feed_limit = 1024 * 1024;
// Progress is reported in pieces of at least this size, so a large download does not flood
// the page with messages.
constexpr std::size_t progress_step = 64 * 1024;
// The literal is split because a hex escape takes in every hex digit after it: written as one
// piece, the E would become part of the escape.
constexpr std::string_view elf_magic =
    "\x7f"
    "ELF";

// The size test comes first so that an empty or very short package is refused before std::equal
// reads four bytes from it.
Status executable_for_this_system(std::span<const std::uint8_t> package) {
  if (package.size() < elf_magic.size() ||
      !std::equal(elf_magic.begin(), elf_magic.end(), package.begin()))
    return Error{"the update package is not an executable for this system"};
  return success();
}

Result<std::vector<std::uint8_t>> read_back(const std::string& path) {
  g_autofree gchar* contents = nullptr;
  gsize length = 0;
  g_autoptr(GError) error = nullptr;
  if (!g_file_get_contents(path.c_str(), &contents, &length, &error))
    return Error{std::string("cannot read back the new executable: ") + error->message};
  return std::vector<std::uint8_t>(contents, contents + length);
}

}  // namespace

// Each missing or mistyped entry gives the same error. An empty endpoint list passes here and is
// reported by check; the key's text is first parsed in create.
Result<UpdaterSettings> updater_settings(const json& plugin_settings, std::string current_version,
                                         std::string executable) {
  const Error invalid{"the updater settings are not valid"};
  const auto it = plugin_settings.find("updater");
  if (it == plugin_settings.end() || !it->is_object()) return invalid;
  UpdaterSettings settings;
  const auto endpoints = it->find("endpoints");
  const auto pubkey = it->find("pubkey");
  if (endpoints == it->end() || !endpoints->is_array() || pubkey == it->end() ||
      !pubkey->is_string())
    return invalid;
  for (const auto& endpoint : *endpoints) {
    if (!endpoint.is_string()) return invalid;
    settings.endpoints.push_back(endpoint.get<std::string>());
  }
  settings.pubkey = pubkey->get<std::string>();
  settings.current_version = std::move(current_version);
  settings.executable = std::move(executable);
  return settings;
}

Result<Updater> Updater::create(UpdaterSettings settings) {
  auto key = parse_minisign_key(settings.pubkey);
  if (!key) return key.error();
  // Comparing the version with itself only tests that it parses. Later comparisons can then blame
  // a failure on the feed's version, as their error texts do.
  if (!compare_release_versions(settings.current_version, settings.current_version))
    return Error{"the running version is not a release version"};
  return Updater(std::move(settings), key.value());
}

Status Updater::newer_than_current(const std::string& version) const {
  const auto order = compare_release_versions(version, settings_.current_version);
  if (!order) return Error{"the update feed is not valid: " + order.error().message};
  // Zero counts as not newer, so installing the running version again is refused as a downgrade
  // is.
  if (order.value() <= 0)
    return Error{"version " + version + " is not newer than " + settings_.current_version};
  return success();
}

// All endpoints share one deadline: with a timeout of 10,000 ms, if the first fails after 7,000 ms
// the second gets 3,000. A failed request or an unexpected status moves on to the next endpoint; a
// 204 or 200 answer ends the search, even when the feed in it is invalid.
Result<std::optional<Release>> Updater::check(std::chrono::milliseconds timeout) const {
  if (settings_.endpoints.empty()) return Error{"no update address is configured"};
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Error last{""};
  for (const auto& endpoint : settings_.endpoints) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The cast cuts off fractions, so less than one millisecond left also ends here, and this text
    // is returned instead of the failure kept in last.
    if (left.count() <= 0) return Error{"the update server did not answer in time"};
    HttpsGetOptions options;
    options.timeout = left;
    options.extra_ca_file = settings_.extra_ca_file;
    options.max_bytes = feed_limit;
    auto answer = https_get(endpoint, options);
    if (!answer) {
      last = answer.error();
      continue;
    }
    if (answer.value().status == 204) return std::optional<Release>();
    if (answer.value().status != 200) {
      last =
          Error{"the update server answered with status " + std::to_string(answer.value().status)};
      continue;
    }
    const auto& body = answer.value().body;
    auto release = parse_update_feed(
        std::string_view(reinterpret_cast<const char*>(body.data()), body.size()), update_target);
    if (!release) return release.error();
    const auto order = compare_release_versions(release.value().version, settings_.current_version);
    if (!order) return Error{"the update feed is not valid: " + order.error().message};
    if (order.value() <= 0) return std::optional<Release>();
    return std::optional<Release>(std::move(release.value()));
  }
  return last;
}

Result<std::vector<std::uint8_t>> Updater::download(const Release& release,
                                                    const DownloadEvent& on_event) const {
  std::size_t unreported = 0;
  HttpsGetOptions options;
  options.extra_ca_file = settings_.extra_ca_file;
  options.max_bytes = package_limit;
  options.on_start = [&](std::optional<std::uint64_t> length) {
    // Starting from an object keeps "data" an empty object, not null, when the length is unknown.
    json data = json::object();
    if (length) data["contentLength"] = *length;
    on_event({{"event", "Started"}, {"data", data}});
  };
  const auto report = [&] {
    if (unreported == 0) return;
    on_event({{"event", "Progress"}, {"data", {{"chunkLength", unreported}}}});
    unreported = 0;
  };
  // Chunks of 40,000 and 30,000 bytes give one event: the first stays below 65,536, the second
  // brings the sum to 70,000, which is reported and reset.
  options.on_chunk = [&](std::size_t n) {
    unreported += n;
    if (unreported >= progress_step) report();
  };
  auto answer = https_get(release.url, options);
  if (!answer) return answer.error();
  if (answer.value().status != 200)
    return Error{"the update package could not be downloaded (status " +
                 std::to_string(answer.value().status) + ")"};
  // Sends the remainder below the step size, so the reported lengths add up to all bytes counted.
  report();
  auto& package = answer.value().body;
  // A bad signature returns before "Finished" is sent, so that event also tells the page that the
  // package verified.
  if (Status verified = verify_minisign(key_, release.signature, package); !verified)
    return verified.error();
  on_event({{"event", "Finished"}});
  // package is a reference into answer, so without the move the whole vector would be copied.
  return std::move(package);
}

Status Updater::install(const Release& release, std::span<const std::uint8_t> package) const {
  if (Status newer = newer_than_current(release.version); !newer) return newer;
  if (Status verified = verify_minisign(key_, release.signature, package); !verified)
    return verified;
  if (Status runnable = executable_for_this_system(package); !runnable) return runnable;
  const std::string_view bytes(reinterpret_cast<const char*>(package.data()), package.size());
  // What lands beside the executable is read back and verified again before it takes its place.
  return write_file_atomically(settings_.executable, bytes, [&](const std::string& written) {
    auto back = read_back(written);
    if (!back) return Status(back.error());
    // Sizes are compared first because this form of std::equal takes its length from the first
    // range and would read past package if the file were longer.
    if (back.value().size() != package.size() ||
        !std::equal(back.value().begin(), back.value().end(), package.begin()))
      return Status(Error{"the new executable was not written whole"});
    return verify_minisign(key_, release.signature, back.value());
  });
}

}  // namespace ovla::shell
