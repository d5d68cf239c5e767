/*
 * Posts hits to an HTTP server on the loopback address and compares the encoded form bodies
 * character by character. The fixture pins what feeds the forms (system, language, screen size,
 * player settings) and points the endpoint setting at that server. Because the session and the
 * screen name are static state, they are reset before and after each test, and within a test the
 * order of calls shows in the bodies. Other tests cover missing settings, a refused connection and
 * a server that holds back its answer.
 */
#include "platform/analytics/google_analytics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/system_info.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "engine/testing/loopback_http_server.h"
#include "platform/core/resource_asset.h"
#include "platform/settings/runtime_player_settings.h"

namespace Quarn {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class GoogleAnalyticsTest : public ::testing::Test {
 protected:
  GoogleAnalyticsTest() {
    dataDir_ = fs::temp_directory_path() /
               ("orlin-analytics-" +
                std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dataDir_);
    savedDataPath_ = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dataDir_.string());
    engine::SystemInfo::Reset();
    engine::SystemInfo::SetOperatingSystem("TestOS 1.0");
    engine::SystemInfo::SetLanguage(engine::SystemLanguage::English);
    engine::Screen::SetResolution(1080, 1920);
    settings_->productName = "Orlin Test";
    settings_->bundleVersion = "1.2";
    settings_->bundleIdentifier = "com.example.orlin";
    // Tests change these entries by position: index 0 is the tracking id and index 2 the endpoint,
    // so a new entry belongs at the end. The empty id lets the one passed to SessionStart show up
    // in the hits.
    settings_->data = {{"googleAnalyticsId", ""},
                       {"affiliation", "store & co"},
                       {GoogleAnalytics::kEndpointSetting, server_.Url("/collect")}};
    ResourceLoading::SetLoader([this](std::string_view name) -> std::shared_ptr<engine::Object> {
      if (name == "RuntimePlayerSettings") return settings_;
      return nullptr;
    });
    server_.Serve("/collect", 200, "");
    GoogleAnalytics::ResetState();
  }
  ~GoogleAnalyticsTest() override {
    GoogleAnalytics::ResetState();
    engine::Screen::Reset();
    engine::SystemInfo::SetOperatingSystem("");
    engine::SystemInfo::Reset();
    engine::Application::SetPersistentDataPath(savedDataPath_);
    std::error_code ec;
    fs::remove_all(dataDir_, ec);
  }

  // Runs `send`, waits until the server has all the hits it made, and returns their bodies
  // (sorted: hits travel in parallel).
  std::vector<std::string> Hits(const std::function<void()>& send) {
    // The server keeps the bodies of earlier calls, so just those past the old count belong to
    // this one. For the tenth case of the table below, nine are already there and the wait is for
    // ten.
    const std::size_t before = server_.PostedBodies("/collect").size();
    send();
    const int expected = static_cast<int>(before) + hitsPerCall_;
    EXPECT_TRUE(server_.WaitForRequests("/collect", expected, 10s));
    auto bodies = server_.PostedBodies("/collect");
    std::vector<std::string> made(bodies.begin() + static_cast<std::ptrdiff_t>(before),
                                  bodies.end());
    std::sort(made.begin(), made.end());
    return made;
  }

  // Every hit's device and application parameters, as they must appear on the wire.
  std::string Defaults(const std::string& tid, const std::string& screen = "") const {
    // The text is form encoded: a blank becomes + and & becomes %26, so "store & co" reads
    // store+%26+co. Both vp and sr carry the fixture's screen size.
    std::string text = "v=1&tid=" + tid + "&cid=" + engine::SystemInfo::DeviceUniqueIdentifier() +
                       "&an=Orlin+Test&av=1.2&aid=com.example.orlin&vp=1080x1920&sr=1080x1920"
                       "&ul=English&cd1=TestOS+1.0&cd2=store+%26+co";
    if (!screen.empty()) text += "&cd=" + screen;
    return text;
  }

  engine::HeadlessApp app_;
  engine::LoopbackHttpServer server_;
  std::shared_ptr<RuntimePlayerSettings> settings_ = std::make_shared<RuntimePlayerSettings>();
  fs::path dataDir_;
  std::string savedDataPath_;
  int hitsPerCall_ = 1;
};

TEST_F(GoogleAnalyticsTest, EveryHitKindPostsExactlyItsParameters) {
  struct Case {
    const char* what;
    std::function<void()> send;
    std::string expected;
  };
  const std::string d = Defaults("UA-7");
  // These run as one session, so their order matters: the first case sets the id UA-7, the screen
  // view adds cd=shop to itself and to the hits after it, and the session end goes out with an
  // empty tid but still with the screen. Without a label the value is left out too: the 5 of the
  // first event appears nowhere.
  const std::vector<Case> cases = {
      {"session start", [] { GoogleAnalytics::SessionStart("UA-7"); }, d + "&sc=start"},
      {"event without label", [] { GoogleAnalytics::LogEvent("cat", "act", "", 5); },
       d + "&t=event&ec=cat&ea=act"},
      {"event with label", [] { GoogleAnalytics::LogEvent("cat", "act", "ok", 3); },
       d + "&t=event&ec=cat&ea=act&el=ok&ev=3"},
      {"exception", [] { GoogleAnalytics::LogException("bad=thing", true); },
       d + "&t=exception&exd=bad%3Dthing&exf=1"},
      {"exception not fatal", [] { GoogleAnalytics::LogException("x"); },
       d + "&t=exception&exd=x&exf=0"},
      {"timing", [] { GoogleAnalytics::LogTiming("load", "scene", 250, "first"); },
       d + "&t=timing&utc=load&utv=scene&utt=250&utl=first"},
      {"timing without label", [] { GoogleAnalytics::LogTiming("load", "scene", 7); },
       d + "&t=timing&utc=load&utv=scene&utt=7"},
      {"screen view", [] { GoogleAnalytics::LogScreenView("shop"); },
       Defaults("UA-7", "shop") + "&t=screenview"},
      {"later hits carry the screen", [] { GoogleAnalytics::LogEvent("a", "b"); },
       Defaults("UA-7", "shop") + "&t=event&ec=a&ea=b"},
      {"session end", [] { GoogleAnalytics::SessionEnd(); }, Defaults("", "shop") + "&sc=end"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Hits(c.send), std::vector<std::string>{c.expected}) << c.what;
  EXPECT_FALSE(GoogleAnalytics::IsSessionStarted());
}

TEST_F(GoogleAnalyticsTest, AnItemHitSendsATransactionAndAnItemWithPointPrices) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  // A later setlocale call may overwrite the text behind the returned pointer, so the name is
  // copied before the locale changes.
  const std::string saved = previous ? previous : "C";
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a comma culture where the system has one
  // One item purchase posts two forms, so Hits has to wait for two bodies.
  hitsPerCall_ = 2;
  settings_->data[0].value = "UA-settings";  // the setting wins over the session's id
  const auto hits =
      Hits([] { GoogleAnalytics::LogItemHit("Acorns", "sku.1", 0.99f, "T-1", "EUR"); });
  std::setlocale(LC_NUMERIC, saved.c_str());
  const std::string d = Defaults("UA-settings");
  std::vector<std::string> expected = {
      d + "&t=transaction&ti=T-1&ta=store+%26+co&tr=0.99&cu=EUR&pa=purchase&pr1id=sku.1"
          "&pr1qt=1&pr1pr=0.99",
      d + "&t=item&ti=T-1&in=Acorns&ic=sku.1&ip=0.99&iq=1&cu=EUR"};
  // Hits returns its bodies sorted, so the expected list needs the same order: the item form comes
  // first, since the two texts first differ at t=i against t=t.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(hits, expected);
  // The text is the shortest that still gives the 32-bit value: 0.99f is written 0.99 above,
  // without the extra digits it has as a double, and a whole price such as 10 gets no decimal
  // part.
  EXPECT_EQ(GoogleAnalytics::FormatPrice(1.5f), "1.5");
  EXPECT_EQ(GoogleAnalytics::FormatPrice(10.f), "10");
}

TEST_F(GoogleAnalyticsTest, WithoutPlayerSettingsHitsGoToTheServiceWithEmptyValues) {
  ResourceLoading::SetLoader([](std::string_view) { return nullptr; });
  // No hit is sent here, because the endpoint is now the public service; the test looks at the
  // address and the form instead.
  EXPECT_EQ(GoogleAnalytics::Endpoint(), "https://www.google-analytics.com/collect");
  const std::string fields = GoogleAnalytics::DefaultParameters().Encoded();
  EXPECT_EQ(fields, "v=1&tid=&cid=" + engine::SystemInfo::DeviceUniqueIdentifier() +
                        "&an=&av=&aid=&vp=1080x1920&sr=1080x1920&ul=English&cd1=TestOS+1.0&cd2=");
}

TEST_F(GoogleAnalyticsTest, AFailedPostIsLoggedWithoutTheHitAndChangesNothing) {
  settings_->data[2].value =
      "http://127.0.0.1:" + std::to_string(engine::LoopbackHttpServer::RefusedPort()) + "/collect";
  GoogleAnalytics::SessionStart("UA-9");
  auto request = GoogleAnalytics::LastRequest();
  ASSERT_NE(request, nullptr);
  EXPECT_EQ(request->Method(), std::string("POST"));
  ASSERT_TRUE(request->WaitUntilTransferred(10s));
  app_.Step(2);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "WWW Error: "));
  // The device id is part of every hit's form, so finding it in a log entry would mean that the
  // form had been written out.
  for (const auto& entry : app_.Log().Entries())
    EXPECT_EQ(entry.message.find(engine::SystemInfo::DeviceUniqueIdentifier()), std::string::npos)
        << entry.message;
  EXPECT_TRUE(GoogleAnalytics::IsSessionStarted());
}

TEST_F(GoogleAnalyticsTest, AServerThatDoesNotAnswerHoldsUpNoFrame) {
  server_.ServeHeld("/collect", "");
  GoogleAnalytics::LogEvent("cat", "act");  // returns without waiting for the server
  // The hit must have reached the server before frames are counted; otherwise the 120 steps could
  // pass with no answer outstanding.
  ASSERT_TRUE(server_.WaitForRequests("/collect", 1, 10s));
  const auto frames = engine::Time::FrameCount();
  app_.Step(120);
  EXPECT_EQ(engine::Time::FrameCount(), frames + 120);
  auto request = GoogleAnalytics::LastRequest();
  ASSERT_NE(request, nullptr);
  EXPECT_FALSE(request->IsDone());
  EXPECT_FALSE(app_.Log().Contains(engine::LogType::Log, "WWW Error"));
}

}  // namespace
}  // namespace Quarn
