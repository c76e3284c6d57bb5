// The executable the desktop tests drive when they need dialogs and links: the product with
// its native dialogs and link opener replaced by scripted ones.
//   OVLA_TEST_DIALOG_PICK  a file whose content is the path every file dialog picks (empty: cancel)
//   OVLA_TEST_OPENED_URLS  a file every opened address is appended to
//   OVLA_TEST_UPDATE_FEED, OVLA_TEST_UPDATE_PUBKEY, OVLA_TEST_UPDATE_CERT  a local update feed,
//                          its signing key (Base64 of the public-key file) and its certificate
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "lib/start_app.hpp"
#include "platform/relaunch.hpp"
#include "shell/dialog_backend.hpp"
#include "shell/url_opener.hpp"

namespace {

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class ScriptedDialogs final : public ovla::shell::DialogBackend {
 public:
  void pick_file(ovla::shell::Window*, const ovla::shell::FileDialogRequest&,
                 std::function<void(std::optional<std::string>)> done) override {
    std::ifstream in(env("OVLA_TEST_DIALOG_PICK"));
    std::stringstream text;
    text << in.rdbuf();
    std::string path = text.str();
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    done(path.empty() ? std::nullopt : std::optional(path));
  }
  void message(ovla::shell::Window*, const std::string&, const std::string&, bool,
               std::function<void(bool)> done) override {
    done(true);
  }
};

class RecordingOpener final : public ovla::shell::UrlOpener {
 public:
  ovla::Status open(const std::string& url) override {
    std::ofstream(env("OVLA_TEST_OPENED_URLS"), std::ios::app) << url << '\n';
    return ovla::success();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ovla::platform::remember_command_line(argc, argv);
  ovla::shell::LaunchOptions options;
  for (int i = 1; i < argc; ++i) options.automation |= std::strcmp(argv[i], "--automation") == 0;
  options.dialogs = std::make_shared<ScriptedDialogs>();
  options.opener = std::make_shared<RecordingOpener>();
  if (!env("OVLA_TEST_UPDATE_FEED").empty()) {
    options.update_feed = ovla::shell::LaunchOptions::UpdateFeedStandIn{
        env("OVLA_TEST_UPDATE_FEED"), env("OVLA_TEST_UPDATE_PUBKEY"), env("OVLA_TEST_UPDATE_CERT")};
  }
  ovla::lib::start_app(std::move(options));
  return 0;
}
