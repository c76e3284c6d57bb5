/*
 * Runs the updater against a local HTTPS server with real signatures and real files. Version
 * ordering and key parsing are tested on their own; the rest uses the fixture, where publish signs
 * a package and writes its feed, updater_for builds an Updater that accepts the test key and
 * certificate, and offered runs the check. A test then passes the release to download and the
 * bytes to install. Server, keys and feed folder are shared by the whole suite, while each test
 * gets its own installed executable. The programs minisign, openssl and node must be on the PATH.
 */
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shell/updater/minisign.hpp"
#include "shell/updater/release_version.hpp"
#include "shell/updater/updater.hpp"

using namespace ovla;
using namespace ovla::shell;
using namespace std::chrono_literals;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The std::string returned is a copy made before g_autofree releases the GLib buffer.
std::string base64(const std::string& text) {
  g_autofree gchar* encoded =
      g_base64_encode(reinterpret_cast<const guchar*>(text.data()), text.size());
  return encoded;
}

// Runs a command to its end and fails the test if it cannot start or exits with an error. ASSERT
// macros need a void function and leave only this one, so a caller carries on after a failure.
void run(const std::string& command) {
  gint status = 0;
  g_autoptr(GError) error = nullptr;
  g_autofree gchar* out = nullptr;
  g_autofree gchar* err = nullptr;
  // GLib splits the line by shell quoting rules but starts no shell, so the folder path put into
  // these commands must hold no spaces.
  ASSERT_TRUE(g_spawn_command_line_sync(command.c_str(), &out, &err, &status, &error)) << command;
  ASSERT_TRUE(g_spawn_check_wait_status(status, nullptr)) << command << ": " << err;
}

std::vector<std::uint8_t> bytes_of(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// A test key pair made by minisign, a self-signed certificate for 127.0.0.1 and the local feed
// server (tests/service/update_feed.mjs) over a folder of feeds and packages.
class UpdateFeed : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes running side by side out of each other's folders.
    folder_ = fs::temp_directory_path() / ("ovla-updater-" + std::to_string(getpid()));
    fs::create_directories(folder_ / "feed");
    const std::string f = folder_.string();
    // The -W flag makes a key without a password, so that signing in publish can run with nobody
    // there to type one. The second pair, \"other\", exists to produce signatures that the
    // updater's configured key must reject.
    run("minisign -G -W -f -p " + f + "/test.pub -s " + f + "/test.key");
    run("minisign -G -W -f -p " + f + "/other.pub -s " + f + "/other.key");
    // The address is also given as a subjectAltName because TLS clients match an IP address
    // against that entry; a certificate with only the common name could be refused for the wrong
    // reason.
    run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
        "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
        f + "/server.key -out " + f + "/server.pem");
    const std::string server = std::string(OVLA_SOURCE_DIR) + "/tests/service/update_feed.mjs";
    const std::string root = f + "/feed", cert = f + "/server.pem", key = f + "/server.key";
    const gchar* argv[] = {"node",       server.c_str(), "--root",    root.c_str(), "--cert",
                           cert.c_str(), "--key",        key.c_str(), nullptr};
    gint out = -1;
    g_autoptr(GError) error = nullptr;
    // Only stdout is piped, since the server announces its port there. No flag asks to leave the
    // child unreaped, so GLib takes care of reaping it and the teardown needs no wait.
    ASSERT_TRUE(g_spawn_async_with_pipes(nullptr, const_cast<gchar**>(argv), nullptr,
                                         G_SPAWN_SEARCH_PATH, nullptr, nullptr, &server_pid_,
                                         nullptr, &out, nullptr, &error))
        << error->message;
    FILE* lines = fdopen(out, "r");
    char line[64] = {};
    ASSERT_NE(fgets(line, sizeof line, lines), nullptr);
    int port = 0;
    ASSERT_EQ(sscanf(line, "listening %d", &port), 1);
    origin_ = "https://127.0.0.1:" + std::to_string(port);
  }

  static void TearDownTestSuite() {
    // If the setup failed before the server started, the id is still 0, and kill with 0 would
    // signal the whole process group, this test run included.
    if (server_pid_ > 0) kill(server_pid_, SIGTERM);
    std::error_code ec;
    // The error_code overload reports a failed removal there instead of throwing out of the
    // teardown.
    fs::remove_all(folder_, ec);
  }

  void SetUp() override {
    // The counter gives each test a fresh file, ovla-1, ovla-2 and so on, so an install in one
    // test cannot affect what the next one finds.
    executable_ = folder_ / ("ovla-" + std::to_string(++count_));
    write_text(executable_, installed_);
    // The install test later expects exactly this mode on the replaced file.
    fs::permissions(executable_, fs::perms(0755));
  }

  // Signs `package` with a key of the folder and writes it as NAME.bin, with the feed NAME.json
  // offering it at `version` (its address under `prefix`, such as "/truncate").
  std::string publish(const std::string& name, const std::string& version,
                      const std::string& package, const std::string& prefix = "",
                      const std::string& key = "test") {
    // Publishing a name again overwrites its package, signature and feed, which the tests that
    // loop over versions or prefixes rely on.
    const fs::path file = folder_ / "feed" / (name + ".bin");
    write_text(file, package);
    run("minisign -S -s " + (folder_ / (key + ".key")).string() + " -m " + file.string() + " -x " +
        file.string() + ".minisig");
    // The {{origin}} mark is written as it stands, and the server fills in its own address when it
    // serves the feed; the check test expects a full address back. The signature field holds the
    // Base64 of the entire signature file, not just of its signature line.
    const json feed = {{"version", version},
                       {"notes", "  Brighter koi.\n"},
                       {"pub_date", "2026-12-01T10:00:00Z"},
                       {"platforms",
                        {{"linux-x86_64",
                          {{"url", "{{origin}}" + prefix + "/" + name + ".bin"},
                           {"signature", base64(read_text(file.string() + ".minisig"))}}}}}};
    write_text(folder_ / "feed" / (name + ".json"), feed.dump());
    return origin_ + "/" + name + ".json";
  }

  // The endpoint is not examined here: even a plain http one must get through Updater::create, as
  // BadFeedsAreErrors expects its error from check.
  Updater updater_for(const std::string& endpoint, const std::string& current = "0.0.1-alpha-3") {
    UpdaterSettings settings;
    settings.endpoints = {endpoint};
    settings.pubkey = base64(read_text(folder_ / "test.pub"));
    settings.current_version = current;
    settings.executable = executable_.string();
    settings.extra_ca_file = (folder_ / "server.pem").string();
    auto updater = Updater::create(settings);
    EXPECT_TRUE(updater.ok()) << updater.error().message;
    return std::move(updater.value());
  }

  // Uses EXPECT because a function that returns a value cannot use ASSERT. After a failure it
  // returns an empty Release, so the test goes on with empty fields instead of reading a missing
  // value.
  Release offered(const Updater& updater) {
    auto found = updater.check(10s);
    EXPECT_TRUE(found.ok()) << (found.ok() ? "" : found.error().message);
    EXPECT_TRUE(found.ok() && found.value().has_value());
    return found.ok() && found.value() ? *found.value() : Release{};
  }

  // Checks both halves of a refused install: the executable still has its old bytes, and no
  // partial file is left beside it in the folder.
  void expect_installed_unchanged() {
    EXPECT_EQ(read_text(executable_), installed_);
    for (const auto& entry : fs::directory_iterator(folder_))
      EXPECT_EQ(entry.path().filename().string().find(".ovla-partial-"), std::string::npos);
  }

  static inline fs::path folder_;
  static inline std::string origin_;
  static inline GPid server_pid_ = 0;
  static inline int count_ = 0;
  // The literal is split after \x7f because a hex escape takes every hex digit that follows, and
  // the E of ELF is one.
  const std::string installed_ =
      "\x7f"
      "ELF the installed executable";
  // The text is 24 bytes, so with the filler the package is 300024 bytes long. It starts with the
  // ELF mark, so that install accepts it as an executable.
  const std::string package_ =
      "\x7f"
      "ELF the new executable " +
      std::string(300000, 'k');
  fs::path executable_;
};

// Returns the events even when the download fails, with the error left in result, so a test can
// check what was reported before the failure.
std::vector<json> download_events(const Updater& updater, const Release& release,
                                  Result<std::vector<std::uint8_t>>* result) {
  std::vector<json> events;
  *result = updater.download(release, [&](const json& event) { events.push_back(event); });
  return events;
}

}  // namespace

// The cases pin down the ordering: numbers compare as numbers (alpha-10 is above alpha-3), a
// release is above its own pre-releases, a shorter pre-release is below its longer form, and a
// leading v or a +build suffix changes nothing.
TEST(ReleaseVersion, OrdersAsTheReleasesAreNamed) {
  const struct {
    const char* a;
    const char* b;
    int order;
  } cases[] = {
      {"0.0.1-alpha-10", "0.0.1-alpha-3", 1},
      {"0.0.1-alpha-3", "0.0.1-alpha-3", 0},
      {"0.0.1-alpha-3", "0.0.1-alpha-4", -1},
      {"0.0.1", "0.0.1-alpha-9", 1},
      {"0.0.2-alpha-1", "0.0.1", 1},
      {"0.1.0", "0.0.10", 1},
      {"1.0.0-beta", "1.0.0-alpha-7", 1},
      {"1.0.0-alpha", "1.0.0-alpha-1", -1},
      {"v0.0.1-alpha-3", "0.0.1-alpha-3", 0},
      {"0.0.1-alpha-3+build7", "0.0.1-alpha-3", 0},
      {"0.0.10", "0.0.9", 1},
  };
  for (const auto& c : cases) {
    const auto order = compare_release_versions(c.a, c.b);
    ASSERT_TRUE(order.ok()) << c.a << " " << c.b;
    // Only the sign of the result counts, so it is reduced to -1, 0 or 1 before comparing.
    EXPECT_EQ(order.value() < 0 ? -1 : (order.value() > 0 ? 1 : 0), c.order) << c.a << " " << c.b;
  }
  for (const char* bad : {"", "latest", "1..2", "1.2-", "1.2-al pha", "1.2.x"})
    EXPECT_FALSE(compare_release_versions(bad, "0.0.1").ok()) << bad;
}

TEST(Minisign, TheShippedKeyReadsAndForeignTextDoesNot) {
  EXPECT_TRUE(parse_minisign_key(
                  "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMjY2MzNDQTJBREM1MjJDOQpSV1"
                  "RKSXNXdG9qeGpKbXdHNjdidDVUM2hVb0tTcFpuVUZsalNYM011eWtxelkrYWdrQmlFOG41eQo=")
                  .ok());
  // The last entry is well-formed Base64, so it shows that the decoded content is checked too and
  // not just the encoding.
  for (const char* bad : {"", "not base64!", "aGVsbG8=" /* "hello" */})
    EXPECT_FALSE(parse_minisign_key(bad).ok()) << bad;
}

// Compared as text, alpha-10 would sort below the current alpha-3 and nothing would be offered.
// The notes must also keep their leading spaces and final newline.
TEST_F(UpdateFeed, ANewerVersionIsOfferedWithItsNotes) {
  const auto release = offered(updater_for(publish("newer", "0.0.1-alpha-10", package_)));
  EXPECT_EQ(release.version, "0.0.1-alpha-10");
  EXPECT_EQ(release.notes, "  Brighter koi.\n");
  EXPECT_EQ(release.url, origin_ + "/newer.bin");
}

TEST_F(UpdateFeed, TheSameOrAnOlderVersionOffersNothing) {
  for (const char* version : {"0.0.1-alpha-3", "0.0.1-alpha-2", "0.0.0"}) {
    const auto found = updater_for(publish("same", version, package_)).check(10s);
    ASSERT_TRUE(found.ok()) << version << ": " << found.error().message;
    EXPECT_FALSE(found.value().has_value()) << version;
  }
  // A 204 answer means there is no update, which is a success with an empty value and not an
  // error.
  const auto no_content = updater_for(origin_ + "/status/204").check(10s);
  ASSERT_TRUE(no_content.ok());
  EXPECT_FALSE(no_content.value().has_value());
}

// Each case must fail with its own message, so a feed refused for some other reason does not pass.
// The plain-http feed is itself fetched over https; it is the package address inside it that
// breaks the rule. The http endpoint on port 1 must be refused for its scheme, not for a failed
// connection.
TEST_F(UpdateFeed, BadFeedsAreErrors) {
  write_text(folder_ / "feed" / "garbage.json", "<html>surprise</html>");
  write_text(
      folder_ / "feed" / "no-target.json",
      json{{"version", "0.0.2"}, {"platforms", {{"windows-x86_64", json::object()}}}}.dump());
  write_text(folder_ / "feed" / "bad-version.json",
             json{{"version", "soon"},
                  {"platforms", {{"linux-x86_64", {{"url", "https://x/y"}, {"signature", "s"}}}}}}
                 .dump());
  write_text(folder_ / "feed" / "plain-http.json",
             json{{"version", "0.0.2"},
                  {"platforms",
                   {{"linux-x86_64", {{"url", "http://127.0.0.1/x.bin"}, {"signature", "s"}}}}}}
                 .dump());
  const struct {
    std::string endpoint;
    std::string says;
  } cases[] = {
      {origin_ + "/garbage.json", "not valid"},
      {origin_ + "/no-target.json", "offers nothing for linux-x86_64"},
      {origin_ + "/bad-version.json", "not a release version"},
      {origin_ + "/plain-http.json", "must use https"},
      {"http://127.0.0.1:1/latest.json", "must use https"},
      {origin_ + "/status/500", "status 500"},
      {origin_ + "/missing.json", "status 404"},
  };
  for (const auto& c : cases) {
    const auto found = updater_for(c.endpoint).check(10s);
    ASSERT_FALSE(found.ok()) << c.endpoint;
    EXPECT_NE(found.error().message.find(c.says), std::string::npos)
        << c.endpoint << ": " << found.error().message;
  }
}

TEST_F(UpdateFeed, AServerWithoutTheRightCertificateIsRefused) {
  // Starting from settings that work and clearing only the extra certificate makes trust the one
  // difference, so the failure cannot come from the feed or the key.
  UpdaterSettings settings = updater_for(publish("newer", "0.0.2", package_)).settings();
  settings.extra_ca_file.clear();
  const auto found = Updater::create(settings).value().check(10s);
  ASSERT_FALSE(found.ok());
}

TEST_F(UpdateFeed, TheTimeLimitHolds) {
  publish("slow", "0.0.2", package_);
  const auto started = std::chrono::steady_clock::now();
  // The 5 s bound below is deliberately far above the 400 ms limit, so a slow machine passes while
  // a check that ignores its limit does not.
  const auto found = updater_for(origin_ + "/hang/slow.json").check(400ms);
  const auto took = std::chrono::steady_clock::now() - started;
  ASSERT_FALSE(found.ok());
  EXPECT_EQ(found.error().message, "the update server did not answer in time");
  EXPECT_LT(took, 5s);
}

TEST_F(UpdateFeed, ProgressEventsArriveInOrderAndAddUp) {
  // The first pass serves the package with a known length, the second in chunks without one, so
  // Started must carry contentLength in the first and leave it out in the second.
  for (const std::string prefix : {"", "/chunked"}) {
    const Updater updater = updater_for(publish("progress", "0.0.2", package_, prefix));
    // The Result needs some value before download_events overwrites it, so an empty error stands
    // in; if the download never wrote to it, the assertion below would fail.
    Result<std::vector<std::uint8_t>> package = Error{""};
    const auto events = download_events(updater, offered(updater), &package);
    ASSERT_TRUE(package.ok()) << package.error().message;
    EXPECT_EQ(package.value(), bytes_of(package_));
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front()["event"], "Started");
    if (prefix.empty()) {
      EXPECT_EQ(events.front()["data"]["contentLength"], package_.size());
    } else {
      EXPECT_FALSE(events.front()["data"].contains("contentLength"));
    }
    EXPECT_EQ(events.back(), (json{{"event", "Finished"}}));
    std::size_t received = 0;
    // Skips the first and last events, Started and Finished. The chunk lengths in between must add
    // up to 300024, however the download was split.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
      EXPECT_EQ(events[i]["event"], "Progress");
      received += events[i]["data"]["chunkLength"].get<std::size_t>();
    }
    EXPECT_EQ(received, package_.size()) << prefix;
  }
}

TEST_F(UpdateFeed, ABrokenPackageIsRefusedAndNothingIsReplaced) {
  // Tampered after signing, cut short on the way, or signed with another key.
  publish("tampered", "0.0.2", package_);
  std::string changed = package_;
  // Byte 1000 lies in the filler, so k becomes j while the length and the ELF mark stay the same.
  // Only the signature can give this change away.
  changed[1000] ^= 1;
  write_text(folder_ / "feed" / "tampered.bin", changed);
  const struct {
    std::string endpoint;
    std::string says;
  } cases[] = {
      {origin_ + "/tampered.json", "signature does not match"},
      {publish("truncated", "0.0.2", package_, "/truncate"), "could not reach"},
      {publish("foreign", "0.0.2", package_, "", "other"), "signed with another key"},
  };
  for (const auto& c : cases) {
    const Updater updater = updater_for(c.endpoint);
    const Release release = offered(updater);
    Result<std::vector<std::uint8_t>> package = Error{""};
    const auto events = download_events(updater, release, &package);
    ASSERT_FALSE(package.ok()) << c.endpoint;
    EXPECT_NE(package.error().message.find(c.says), std::string::npos) << package.error().message;
    // A failed download may have reported some progress, but Finished must be kept for a package
    // that passed every check.
    EXPECT_TRUE(events.empty() || events.back()["event"] != "Finished");
    // Handing the install the unverified bytes does not get them in either.
    EXPECT_FALSE(updater.install(release, bytes_of(changed)).ok());
    expect_installed_unchanged();
  }
}

TEST_F(UpdateFeed, InstallReplacesTheExecutableWithTheVerifiedPackage) {
  const Updater updater = updater_for(publish("install", "0.0.1-alpha-10", package_));
  const Release release = offered(updater);
  // The empty callback shows that the events are optional to the caller; the bytes returned are
  // what install needs.
  auto package = updater.download(release, [](const json&) {});
  ASSERT_TRUE(package.ok()) << package.error().message;
  const Status installed = updater.install(release, package.value());
  ASSERT_TRUE(installed.ok()) << installed.error().message;
  EXPECT_EQ(read_text(executable_), package_);
  // The new file must be as executable as the one it replaces, or the next start would fail.
  EXPECT_EQ(fs::status(executable_).permissions() & fs::perms::all, fs::perms(0755));
  for (const auto& entry : fs::directory_iterator(folder_))
    EXPECT_EQ(entry.path().filename().string().find(".ovla-partial-"), std::string::npos);
}

TEST_F(UpdateFeed, InstallRefusesWhatIsNotNewerOrNotAnExecutable) {
  // This script is signed with the right key and offered as a newer version, so only the test for
  // an executable can refuse it.
  const Updater updater = updater_for(publish("script", "0.0.2", "#!/bin/sh\necho hi\n"));
  const Release release = offered(updater);
  auto package = updater.download(release, [](const json&) {});
  ASSERT_TRUE(package.ok());
  const Status script = updater.install(release, package.value());
  ASSERT_FALSE(script.ok());
  EXPECT_NE(script.error().message.find("not an executable"), std::string::npos);

  const Updater same = updater_for(publish("older", "0.0.2", package_));
  const Release older = offered(same);
  auto older_package = same.download(older, [](const json&) {});
  ASSERT_TRUE(older_package.ok());
  // The release was fetched validly by an updater at 0.0.1-alpha-3, then given to one already at
  // 0.0.2. Install must therefore compare versions itself and not rely on an earlier check. The
  // endpoint is a placeholder, as install works from the release and bytes it is given.
  const Status refused =
      updater_for("https://unused", "0.0.2").install(older, older_package.value());
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("is not newer"), std::string::npos);
  // Both updaters point at the same executable, so this one call covers both refusals.
  expect_installed_unchanged();
}
