/*
 * Exercises a static registry of named plugin objects, and the way one such object picks an
 * operation from its name and argument kinds. The two registry tests hold a HeadlessApp while they
 * register and look up plugins, because the registered plugins are forgotten between one app and
 * the next. The two overload tests need no app: they build the sample plugin and call it directly,
 * without registering it.
 */
#include "engine/core/plugin_registry.h"

#include <gtest/gtest.h>

#include "engine/testing/headless_app.h"

namespace engine {
namespace {

using K = PluginValueKind;

// The ShowAlert overloads take the same number of arguments and differ only in the second kind;
// one answers a string, the other a count, so a result shows which one ran.
std::shared_ptr<PluginObject> Dialogs() {
  auto p = std::make_shared<PluginObject>("DeviceDialogs");
  p->AddOperation("ShowAlert", {K::String, K::String}, [](const std::vector<PluginValue>& a) {
    return PluginValue(std::get<std::string>(a[0]) + "|" + std::get<std::string>(a[1]));
  });
  p->AddOperation("ShowAlert", {K::String, K::StringList}, [](const std::vector<PluginValue>& a) {
    return PluginValue(static_cast<std::int64_t>(std::get<std::vector<std::string>>(a[1]).size()));
  });
  p->AddOperation("Schedule", {K::Int}, [](const std::vector<PluginValue>& a) {
    return PluginValue(std::get<std::int64_t>(a[0]) + 1);
  });
  return p;
}

TEST(PluginRegistryTest, IsEmptyInThisBuildAndFindsRegisteredPluginsByTypeName) {
  HeadlessApp app;
  EXPECT_EQ(PluginRegistry::Count(), 0u);
  EXPECT_EQ(PluginRegistry::Find("DeviceDialogs"), nullptr);

  PluginRegistry::Register(Dialogs());
  // A null plugin is ignored: the count below is still 1.
  PluginRegistry::Register(nullptr);
  ASSERT_NE(PluginRegistry::Find("DeviceDialogs"), nullptr);
  EXPECT_EQ(PluginRegistry::Find("devicedialogs"), nullptr);  // exact name only
  EXPECT_EQ(PluginRegistry::Count(), 1u);

  PluginRegistry::Unregister("DeviceDialogs");
  EXPECT_EQ(PluginRegistry::Find("DeviceDialogs"), nullptr);
}

TEST(PluginRegistryTest, AnEngineResetForgetsTheRegisteredPlugins) {
  {
    HeadlessApp app;
    PluginRegistry::Register(Dialogs());
  }
  HeadlessApp fresh;
  EXPECT_EQ(PluginRegistry::Find("DeviceDialogs"), nullptr);
}

TEST(PluginRegistryTest, OverloadsAreChosenByTheExactKindsOfTheArguments) {
  auto p = Dialogs();
  EXPECT_EQ(std::get<std::string>(*p->Invoke("ShowAlert", {std::string("t"), std::string("m")})),
            "t|m");
  EXPECT_EQ(std::get<std::int64_t>(*p->Invoke(
                "ShowAlert", {std::string("t"), std::vector<std::string>{"ok", "cancel"}})),
            2);
  EXPECT_EQ(std::get<std::int64_t>(*p->Invoke("Schedule", {std::int64_t{41}})), 42);

  // A missing operation, a wrong argument kind or a wrong count answers nothing.
  EXPECT_FALSE(p->Invoke("Toast", {std::string("x")}));
  // 41.0 holds a Double, and it is not converted to reach the Int overload.
  EXPECT_FALSE(p->Invoke("Schedule", {41.0}));
  EXPECT_FALSE(p->Invoke("Schedule"));
  EXPECT_TRUE(p->HasOperation("ShowAlert"));
  EXPECT_TRUE(p->HasOperation("Schedule", {K::Int}));
  EXPECT_FALSE(p->HasOperation("Schedule", {K::Double}));
}

TEST(PluginRegistryTest, AddingAnOperationWithTheSameSignatureReplacesIt) {
  auto p = Dialogs();
  // Had the first version stayed in place, 5 would give 6.
  p->AddOperation("Schedule", {K::Int},
                  [](const std::vector<PluginValue>&) { return PluginValue(std::int64_t{-1}); });
  EXPECT_EQ(std::get<std::int64_t>(*p->Invoke("Schedule", {std::int64_t{5}})), -1);
}

}  // namespace
}  // namespace engine
