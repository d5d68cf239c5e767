/*
 * Checks when the tracking component hands session starts and events to a plug-in, when it logs
 * errors instead, and what its subscribers hear. A fake plug-in in the registry writes the calls
 * it gets into one list and a subscriber on the component writes into another, so the tests
 * compare plain text. The plug-in and the platform have to be set before the component is created,
 * because creation already starts the session.
 */
#include "platform/analytics/flurry_tracking.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/plugin_registry.h"
#include "engine/core/scene_node.h"
#include "engine/testing/headless_app.h"

namespace Quarn {
namespace {

using engine::PluginValue;
using K = engine::PluginValueKind;

class FlurryTest : public ::testing::Test {
 protected:
  // The plug-in's operations capture this fixture, so the registry is emptied while the call lists
  // still exist; members are destroyed after this body has run.
  ~FlurryTest() override {
    engine::PluginRegistry::Clear();
    engine::Application::SetPlatform(platform_);
  }

  // The plug-in under `name`, with the session start of `startArity` arguments.
  void RegisterPlugin(const char* name, int startArity) {
    auto p = std::make_shared<engine::PluginObject>(name);
    // The two-argument form is registered in both cases, so a recorded "start3" means the longer
    // form was picked although the shorter one was there too.
    if (startArity == 3)
      p->AddOperation("startSession", {K::String, K::Bool, K::Bool}, [this](auto&) {
        calls_.push_back("start3");
        return PluginValue{};
      });
    p->AddOperation("startSession", {K::String, K::Bool}, [this](auto&) {
      calls_.push_back("start2");
      return PluginValue{};
    });
    p->AddOperation("logEvent", {K::String}, [this](auto& a) {
      calls_.push_back("event " + std::get<std::string>(a[0]));
      return PluginValue{};
    });
    // The list alternates names and values: a=1 and b=2 arrive as four strings and are recorded as
    // "a 1 b 2".
    p->AddOperation("logEvent", {K::String, K::StringList}, [this](auto& a) {
      std::string text = "event " + std::get<std::string>(a[0]);
      for (const auto& s : std::get<std::vector<std::string>>(a[1])) text += " " + s;
      calls_.push_back(text);
      return PluginValue{};
    });
    engine::PluginRegistry::Register(p);
  }

  FlurryTracking* Wake() {
    auto* tracking = engine::SceneNode::Create("flurry")->AddComponent<FlurryTracking>();
    // Subscribed after AddComponent, so the "Game started" event sent during creation is missing
    // from the notified list. A null parameter pointer adds no suffix, two parameters add " +2".
    tracking->OnTrackingEvent.Add([this](const std::string& name, const TrackingParameters* p) {
      notified_.push_back(name + (p ? " +" + std::to_string(p->size()) : ""));
    });
    return tracking;
  }

  engine::HeadlessApp app_;
  std::vector<std::string> calls_;
  std::vector<std::string> notified_;
  engine::RuntimePlatform platform_ = engine::Application::Platform();
};

TEST_F(FlurryTest, OnADeviceThePluginGetsTheSessionAndEveryEvent) {
  struct Case {
    const char* name;
    int arity;
    const char* start;
  };
  for (const Case& c : {Case{FlurryTracking::kPluginName, 3, "start3"},
                        Case{FlurryTracking::kAndroidPluginName, 2, "start2"}}) {
    calls_.clear();
    notified_.clear();
    RegisterPlugin(c.name, c.arity);
    FlurryTracking* tracking = Wake();
    tracking->LogEvent("level", {{"a", "1"}, {"b", "2"}});
    EXPECT_EQ(calls_,
              (std::vector<std::string>{c.start, "event Game started", "event level a 1 b 2"}))
        << c.name;
    EXPECT_EQ(notified_, std::vector<std::string>{"level +2"});
    // Session, node and registry entry all go before the next case, so the second plug-in name is
    // tried without the first one registered.
    tracking->EndSession();
    engine::Object::DestroyImmediate(tracking->Node());
    engine::PluginRegistry::Clear();
  }
}

TEST_F(FlurryTest, WithoutThePluginEachCallLogsAnErrorAndSubscribersStillHear) {
  FlurryTracking* tracking = Wake();
  EXPECT_TRUE(FlurryTracking::IsSessionRunning());
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 2u);  // session start and "Game started"
  tracking->LogEvent("one");
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 3u);
  tracking->EndSession();
  // With the session ended an event adds no further error, so the count stays at 3, yet the
  // subscriber still gets it with its one parameter.
  tracking->LogEvent("two", {{"k", "v"}});
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 3u);
  EXPECT_FALSE(FlurryTracking::IsSessionRunning());
  EXPECT_EQ(notified_, (std::vector<std::string>{"one", "two +1"}));
}

TEST_F(FlurryTest, InTheEditorNothingReachesThePlugin) {
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
  RegisterPlugin(FlurryTracking::kPluginName, 3);
  FlurryTracking* tracking = Wake();
  tracking->LogEvent("x");
  EXPECT_TRUE(calls_.empty());
  EXPECT_FALSE(FlurryTracking::IsSessionRunning());
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);
  EXPECT_EQ(notified_, std::vector<std::string>{"x"});
}

TEST(FlurryDescribeTest, ParametersAreWrittenInTheirOrderWithATrailingBlank) {
  EXPECT_EQ(FlurryTracking::DescribeEvent("level", {{"a", "1"}, {"b", "2"}}),
            "Flurry Tracking: level: a (1) b (2) ");
}

}  // namespace
}  // namespace Quarn
