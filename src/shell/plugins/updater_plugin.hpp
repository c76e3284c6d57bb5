#pragma once

#include <memory>

#include "shell/plugins/command_table.hpp"
#include "shell/updater/updater.hpp"

namespace ovla::shell {

/// `updater`: `check {timeout?}` answers null or {rid, version, currentVersion, body, date};
/// `download {rid, onEvent}` fetches and verifies the package with events on the channel;
/// `install {rid}` puts the downloaded package in place of the executable;
/// `download_and_install {rid, onEvent}` does both. The network and file work runs on the
/// blocking pool; the page releases an update with `resources|close`.
class UpdaterPlugin final : public TablePlugin {
 public:
  explicit UpdaterPlugin(Updater updater);
  std::string name() const override { return "updater"; }

 private:
  std::shared_ptr<const Updater> updater_;
};

}  // namespace ovla::shell
