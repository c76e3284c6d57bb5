/*
 * Checks that a GlRendererProbe runs its reading once for everyone who asks, and that
 * AppInfoPlugin turns the result into a JSON string or null. The probe takes its reading as a
 * function, so no graphics driver is involved: HeldReading blocks until the test opens its gate,
 * while page_answer supplies a reading that returns at once.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "lib/start_app.hpp"
#include "shell/gl_renderer.hpp"
#include "shell/plugins/app_info_plugin.hpp"

using namespace ovla;
using nlohmann::json;

namespace {

/// A reading that ends when the test lets it, counting how often it ran.
struct HeldReading {
  std::promise<void> gate;
  // Initialised from gate, so it has to be declared after it.
  std::shared_future<void> opened = gate.get_future().share();
  std::atomic<int> reads = 0;
  std::optional<std::string> name;

  // The returned function keeps a pointer to this object, so the HeldReading must outlive the
  // probe that runs it; the tests declare it outside the probe's scope.
  shell::GlRendererProbe::Read read() {
    return [this] {
      reads += 1;
      opened.wait();
      return name;
    };
  }
};

/// What the page hears for `plugin:app|gl_renderer`, once the reading is done.
json page_answer(std::optional<std::string> name) {
  auto app = lib::assemble_shell({}).build({});
  shell::AppInfoPlugin plugin(std::make_shared<shell::GlRendererProbe>([name] { return name; }));
  std::promise<shell::Reply> answered;
  shell::Invocation inv(
      "gl_renderer", json::object(), nullptr,
      shell::ReplySlot([&](shell::Reply r) { answered.set_value(std::move(r)); }));
  EXPECT_TRUE(plugin.handle(*app, "gl_renderer", inv));
  // Blocks until the reply slot is called, which keeps the promise and the plugin alive for as
  // long as the reply needs them.
  const shell::Reply reply = answered.get_future().get();
  EXPECT_EQ(reply.kind, shell::Reply::Kind::json);
  return reply.value;
}

}  // namespace

TEST(GlRendererProbe, ReadsOnceAndAnswersThoseWhoAskedBeforeAndAfter) {
  HeldReading reading;
  reading.name = "llvmpipe (LLVM 15.0.6, 256 bits)";
  std::mutex mutex;
  std::vector<std::optional<std::string>> heard;
  // Locked because an answer may arrive on a thread other than the test's.
  const auto hear = [&](const std::optional<std::string>& name) {
    const std::lock_guard lock(mutex);
    heard.push_back(name);
  };
  {
    shell::GlRendererProbe probe(reading.read());
    probe.when_known(hear);  // starts the reading
    probe.start();
    probe.when_known(hear);
    EXPECT_TRUE(heard.empty());
    // Until this point the reading is blocked, so the two callers above are certain to have asked
    // before the name was known.
    reading.gate.set_value();
    std::promise<void> late;
    probe.when_known([&](const std::optional<std::string>& name) {
      hear(name);
      late.set_value();
    });
    late.get_future().wait();
  }
  // Two when_known calls and a start came before the result and one call after the gate opened,
  // yet they share a single reading.
  EXPECT_EQ(reading.reads.load(), 1);
  EXPECT_EQ(heard, std::vector<std::optional<std::string>>(3, reading.name));
}

TEST(GlRendererProbe, AnUnstartedProbeLeavesNothingRunning) {
  HeldReading reading;
  { shell::GlRendererProbe probe(reading.read()); }
  // The gate is never opened here, so a reading that had been started would still be blocked.
  EXPECT_EQ(reading.reads.load(), 0);
}

TEST(AppInfoPlugin, TheRendererNameOrNullWhenTheHostCannotTell) {
  EXPECT_EQ(page_answer("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"),
            json("Mesa Intel(R) UHD Graphics 620 (KBL GT2)"));
  EXPECT_EQ(page_answer(std::nullopt), json(nullptr));
}
