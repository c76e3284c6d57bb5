/*
 * Checks which plugins the assembled shell carries and in what order, and how setup_hook_for adds
 * more according to the install kind. Each hook test builds an app from the product's context,
 * runs the hook with a chosen install answer, and then looks at the plugins the app holds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lib/setup_hook.hpp"
#include "lib/start_app.hpp"
#include "store_updates/store_updates.hpp"

using namespace ovla;
using ::testing::ElementsAre;

namespace {
// The product's own context: the hook reads the updater's settings from it.
shell::AppContext product_context() { return shell::build_app_context().value(); }
}  // namespace

TEST(ShellAssembly, PluginsInTheFixedOrderAndOneManagedValue) {
  shell::Builder builder = lib::assemble_shell({});
  EXPECT_THAT(builder.plugin_names(), ElementsAre("window-state", "opener", "dialog", "fs"));
  EXPECT_EQ(builder.state().size(), 1u);
  auto* updates = builder.state().get<store_updates::StoreUpdates>();
  ASSERT_NE(updates, nullptr);
  EXPECT_EQ(updates->next_update_id.load(), 0u);
  // The state already holds a StoreUpdates, so a second value of that type is refused.
  EXPECT_FALSE(builder.manage(store_updates::StoreUpdates{}));
}

TEST(SetupHook, RegistersPluginsByInstallKind) {
  // The updater is added only when the answer is a definite false. A failed check is treated like
  // a Store install: the hook still succeeds and adds just the process plugin.
  const struct {
    const char* name;
    Result<bool> store;
    std::vector<std::string> added;
  } cases[] = {
      {"unpackaged", false, {"updater", "process"}},
      {"store", true, {"process"}},
      {"check failed",
       Error{"Could not determine how Ovla is installed (Windows error 122)"},
       {"process"}},
  };
  for (const auto& c : cases) {
    // A new app for each case, because plugins registered by one hook run would still be there in
    // the next.
    auto app = lib::assemble_shell({}).build(product_context());
    ASSERT_TRUE(lib::setup_hook_for(*app, c.store).ok()) << c.name;
    std::vector<std::string> expected{"window-state", "opener", "dialog", "fs"};
    expected.insert(expected.end(), c.added.begin(), c.added.end());
    EXPECT_EQ(app->plugin_names(), expected) << c.name;
  }
}

TEST(SetupHook, AFailedRegistrationStopsTheHook) {
  auto app = lib::assemble_shell({}).build(product_context());
  // Takes the name first, so the hook's own registration of the updater fails; false is passed
  // below because only that answer makes the hook register one.
  ASSERT_TRUE(app->register_plugin(std::make_unique<shell::NamedPlugin>("updater")).ok());
  const Status hooked = lib::setup_hook_for(*app, false);
  ASSERT_FALSE(hooked.ok());
  // The process plugin comes after the updater, so its absence shows that the hook stopped at the
  // failure.
  EXPECT_EQ(app->plugin("process"), nullptr);
}

TEST(SetupHook, UpdaterSettingsThatDoNotReadFailTheHook) {
  shell::AppContext context = product_context();
  // Only the key is spoiled; the rest of the product's settings stay as they are.
  context.plugin_settings["updater"]["pubkey"] = "not a key";
  auto app = lib::assemble_shell({}).build(context);
  const Status hooked = lib::setup_hook_for(*app, false);
  ASSERT_FALSE(hooked.ok());
  EXPECT_EQ(hooked.error().message, "the update verification key is not a minisign public key");
  EXPECT_EQ(app->plugin("process"), nullptr);
}
