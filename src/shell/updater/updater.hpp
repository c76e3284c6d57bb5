#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "shell/updater/minisign.hpp"
#include "shell/updater/update_feed.hpp"

namespace ovla::shell {

/// What the self-updater works with: the configured feed and key, and what it replaces.
struct UpdaterSettings {
  std::vector<std::string> endpoints;
  std::string pubkey;  ///< Base64 of a minisign public-key file
  std::string current_version;
  std::string executable;     ///< the file an install replaces
  std::string extra_ca_file;  ///< tests' local servers only; empty in the product
};

/// Reads the `updater` plugin settings of the configuration.
Result<UpdaterSettings> updater_settings(const nlohmann::json& plugin_settings,
                                         std::string current_version, std::string executable);

/// One event of a download, as the page receives it: {"event": "Started", "data":
/// {"contentLength"?}}, {"event": "Progress", "data": {"chunkLength"}}, {"event": "Finished"}.
using DownloadEvent = std::function<void(const nlohmann::json&)>;

/// Checks the signed feed, downloads and verifies a release, and installs it. Every step
/// blocks; the plugin runs them off the main thread.
class Updater {
 public:
  /// Fails when the configured key is not a minisign public key.
  static Result<Updater> create(UpdaterSettings settings);

  /// The newer release the feed offers, or none when it offers this version or an older one.
  /// The endpoints are asked in order within the time limit; the last failure is the answer.
  Result<std::optional<Release>> check(std::chrono::milliseconds timeout) const;

  /// The release's package, whose signature has verified; events report the download.
  Result<std::vector<std::uint8_t>> download(const Release& release,
                                             const DownloadEvent& on_event) const;

  /// Replaces the executable with the verified package: written beside it, read back and
  /// checked again, then renamed over it. Refuses a release that is not newer.
  Status install(const Release& release, std::span<const std::uint8_t> package) const;

  const UpdaterSettings& settings() const { return settings_; }

 private:
  Updater(UpdaterSettings settings, MinisignKey key) : settings_(std::move(settings)), key_(key) {}
  Status newer_than_current(const std::string& version) const;

  UpdaterSettings settings_;
  MinisignKey key_;
};

}  // namespace ovla::shell
