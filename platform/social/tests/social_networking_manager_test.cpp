/*
 * Drives the static SocialNetworkingManager against fake plug-ins in the engine's plug-in registry
 * and checks which operations it invokes, with which arguments, and what its callbacks answer.
 * Recording operations add one line of text per call to a shared list, so a test compares the
 * order of calls as well as their content. Replies from a plug-in are played by hand through the
 * manager's event methods, followed by a step of the headless app that lets waiting routines go
 * on. A plug-in has to be registered before the manager call that is meant to find it.
 */
#include "platform/social/social_networking_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/plugin_registry.h"
#include "engine/testing/headless_app.h"
#include "platform/core/resource_asset.h"
#include "platform/settings/runtime_player_settings.h"

namespace Quarn {
namespace {

using engine::PluginValue;
using K = engine::PluginValueKind;
using SNM = SocialNetworkingManager;

// Renders a call and its arguments as text.
std::string Show(const std::string& name, const std::vector<PluginValue>& args) {
  // For example "showDialog" with the string "feed" and the list {"link", "l"} becomes "showDialog
  // feed [link;l;]". An empty list still shows as "[]", so it differs from a missing argument.
  std::string text = name;
  for (const PluginValue& a : args) {
    text += " ";
    // get_if gives null unless the value holds that type, so at most one of these four branches
    // writes. A value of another kind leaves only the space.
    if (const auto* s = std::get_if<std::string>(&a)) text += *s;
    if (const auto* b = std::get_if<bool>(&a)) text += *b ? "true" : "false";
    if (const auto* i = std::get_if<std::int64_t>(&a)) text += std::to_string(*i);
    if (const auto* l = std::get_if<std::vector<std::string>>(&a)) {
      text += "[";
      for (const auto& e : *l) text += e + ";";
      text += "]";
    }
  }
  return text;
}

class SocialNetworkingTest : public ::testing::Test {
 protected:
  SocialNetworkingTest() {
    // Only the settings resource is served; a request for another name gets null, as if the build
    // lacked it.
    ResourceLoading::SetLoader([this](std::string_view name) -> std::shared_ptr<engine::Object> {
      if (name == "RuntimePlayerSettings") return settings_;
      return nullptr;
    });
    // TwitterTests expect these values back as "init key secret", and the last test searches the
    // log for the word "secret". Change them in all three places together.
    settings_->data = {{"twitterKey", "key"}, {"twitterSecret", "secret"}};
  }
  // The registry is reached through static calls, so plug-ins left in it would still be found by
  // the next test.
  ~SocialNetworkingTest() override { engine::PluginRegistry::Clear(); }

  // A plug-in whose operations record their calls and answer `answer`.
  std::shared_ptr<engine::PluginObject> Recorder(
      const std::string& type, const std::vector<std::pair<std::string, std::vector<K>>>& ops,
      PluginValue answer = {}) {
    auto p = std::make_shared<engine::PluginObject>(type);
    // The lambda takes its own copies of the name and the answer because it runs long after `ops`
    // has gone. It also keeps `this`, so it must not be invoked once the fixture is destroyed.
    for (const auto& [name, kinds] : ops)
      p->AddOperation(name, kinds, [this, name = name, answer](const auto& args) {
        calls_.push_back(Show(name, args));
        return answer;
      });
    engine::PluginRegistry::Register(p);
    // The plug-in is handed back so that a test can add further operations or raise events on it.
    return p;
  }

  void TwitterPlugin() {
    auto p =
        Recorder(SNM::kTwitterBinding, {{"init", {K::String, K::String}},
                                        {"showLoginDialog", {}},
                                        {"postStatusUpdate", {K::String}},
                                        {"postStatusUpdateWithImage", {K::String, K::String}},
                                        {"postStatusUpdateWithImageFile", {K::String, K::String}},
                                        {"performRequest", {K::String, K::String, K::StringList}}});
    // Reads the flag at each call, so a test can log the user in midway. It isn't recorded;
    // otherwise the manager's login checks would appear in the exact call lists.
    p->AddOperation("isLoggedIn", {}, [this](auto&) { return PluginValue{twitterLoggedIn_}; });
  }

  engine::HeadlessApp app_;
  std::shared_ptr<RuntimePlayerSettings> settings_ = std::make_shared<RuntimePlayerSettings>();
  std::vector<std::string> calls_;
  bool twitterLoggedIn_ = false;
};

TEST_F(SocialNetworkingTest, WithoutPluginsEverythingIsInertAndAnswersFalse) {
  SNM::Initialize();
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Facebook manager not present"));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Facebook plugin not present"));
  EXPECT_FALSE(SNM::IsFacebookPluginPresent());
  EXPECT_FALSE(SNM::IsTwitterPluginPresent());
  EXPECT_FALSE(SNM::IsFacebookSessionValid());
  EXPECT_FALSE(SNM::IsTwitterLoggedIn());
  std::vector<bool> answers;
  SNM::LoginToTwitter([&](bool ok) { answers.push_back(ok); });
  EXPECT_EQ(answers, std::vector<bool>{false});  // at the routine's first step
  SNM::PostTwitterUpdate("hi");
  SNM::FollowOnTwitter("someone");
  // With no Facebook plug-in this callback is dropped rather than answered with false: the list
  // below still holds only the login's answer after three steps.
  SNM::FacebookPostScore(3, [&](bool ok) { answers.push_back(ok); });
  app_.Step(3);
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(SNM::TwitterLoginStatus(), SNM::LoginStatus::None);
}

TEST_F(SocialNetworkingTest, FacebookCallsReachTheBindingAndTheApiObject) {
  Recorder(SNM::kFacebookBinding, {{"init", {K::Bool}},
                                   {"setSessionLoginBehavior", {K::Int}},
                                   {"loginWithReadPermissions", {K::StringList}},
                                   {"logout", {}},
                                   {"showDialog", {K::String, K::StringList}}});
  auto manager = Recorder(SNM::kFacebookManager, {});
  // This object is never registered itself. The manager has to reach it through the `instance`
  // operation of the registered class below.
  auto api = std::make_shared<engine::PluginObject>("FacebookApiObject");
  api->AddOperation("graphRequest", {K::String, K::String, K::StringList}, [this](auto& a) {
    calls_.push_back(Show("graphRequest", a));
    return PluginValue{};
  });
  api->AddOperation("postScore", {K::Int}, [](auto&) { return PluginValue{true}; });
  api->AddOperation("postMessage", {K::String}, [](auto&) { return PluginValue{"posted"}; });
  auto apiClass = std::make_shared<engine::PluginObject>(SNM::kFacebookApi);
  apiClass->AddOperation("instance", {}, [api](auto&) { return PluginValue{api}; });
  engine::PluginRegistry::Register(apiClass);

  int opened = 0, closed = 0;
  SNM::OnFacebookSessionOpened().Add([&] { ++opened; });
  SNM::OnFacebookSessionClosed().Add([&] { ++closed; });
  SNM::InitFacebook();
  manager->Invoke("sessionOpenedEvent");  // the plug-in reports an opened session
  // No `isSessionValid` operation exists here, so the login isn't skipped as in the next test and
  // goes out with an empty permission list.
  SNM::LoginToFacebook();
  // The key and value pairs are flattened into one list of alternating keys and values: {"link",
  // "l"} arrives as [link;l;].
  SNM::ShowFacebookShowDialog("feed", {{"link", "l"}});
  // A like has no operation of its own: it becomes a POST to "<id>/og.likes" with the object as a
  // flattened pair.
  SNM::FacebookLike("123", "obj");
  SNM::LogoutFromFacebook();
  EXPECT_EQ(calls_,
            (std::vector<std::string>{"init true", "setSessionLoginBehavior 1",
                                      "loginWithReadPermissions []", "showDialog feed [link;l;]",
                                      "graphRequest 123/og.likes POST [object;obj;]", "logout"}));
  EXPECT_EQ(opened, 1);
  // The test raises no closing event on the plug-in, so this one comes from the manager itself.
  EXPECT_EQ(closed, 1);

  std::vector<std::string> answers;
  SNM::FacebookPostScore(9, [&](bool ok) { answers.push_back(ok ? "scored" : "not scored"); });
  SNM::PostFacebookMessage(
      "m", [&](const std::string& text, const PluginValue&) { answers.push_back(text); });
  // Both answers arrive without a step of the app, in the order of the requests.
  EXPECT_EQ(answers, (std::vector<std::string>{"scored", "posted"}));
}

TEST_F(SocialNetworkingTest, AValidFacebookSessionSkipsTheLogin) {
  Recorder(SNM::kFacebookBinding, {{"loginWithReadPermissions", {K::StringList}}});
  engine::PluginRegistry::Find(SNM::kFacebookBinding)
      ->AddOperation("isSessionValid", {}, [](auto&) { return PluginValue{true}; });
  SNM::LoginToFacebook();
  // Asking for a further permission doesn't force a login either while the session is valid.
  SNM::LoginToFacebook({"email"});
  EXPECT_TRUE(SNM::IsFacebookLoggedIn());
  // The login operation is registered, so an attempt would have been recorded; an empty list means
  // that none was made.
  EXPECT_TRUE(calls_.empty());
}

TEST_F(SocialNetworkingTest, TwitterLoginWaitsForThePluginsAnswerAndCanBeRetried) {
  TwitterPlugin();
  SNM::Initialize();
  EXPECT_EQ(calls_.front(), "init key secret");
  EXPECT_EQ(SNM::TwitterLoginStatus(), SNM::LoginStatus::Initialized);

  std::vector<bool> answers;
  SNM::LoginToTwitter([&](bool ok) { answers.push_back(ok); });
  // The dialog opens within the call itself, before the app takes a step.
  EXPECT_EQ(calls_.back(), "showLoginDialog");
  app_.Step(3);
  EXPECT_TRUE(answers.empty());  // still waiting for the dialog
  SNM::Twitter_loginFailedEvent("denied");
  app_.Step();
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "denied"));

  SNM::LoginToTwitter([&](bool ok) { answers.push_back(ok); });
  // The answer comes before the app has stepped, and one step is still enough to deliver it. The
  // earlier failure must not leak into this second attempt.
  SNM::Twitter_loginSucceededEvent("me");
  app_.Step();
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
}

TEST_F(SocialNetworkingTest, TwitterRequestsWaitForALoginAndReachTheBinding) {
  TwitterPlugin();
  SNM::Initialize();
  twitterLoggedIn_ = true;
  // Drops the "init key secret" entry so that the lists below begin with the first request.
  calls_.clear();
  SNM::PostTwitterUpdate("hello");
  EXPECT_EQ(calls_, std::vector<std::string>{"postStatusUpdate hello"});
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Twitter: posting update: hello"));
  // Handed over: later requests wait until the plug-in has answered.
  SNM::FollowOnTwitter("orlin");
  // Two requests now wait behind "hello". The bytes 'P' and 'N' are expected at the plug-in as the
  // string "PN".
  SNM::PostTwitterUpdateWithImage("pic", std::vector<std::uint8_t>{'P', 'N'});
  app_.Step(2);
  EXPECT_EQ(calls_.size(), 1u);
  // Each answer releases one waiting request at the next step: this one lets the follow request
  // out, and the request answer below lets the picture post out.
  SNM::Twitter_postSucceededEvent(PluginValue{});
  app_.Step();
  SNM::Twitter_requestSucceededEvent(PluginValue{});
  app_.Step();
  SNM::PostTwitterUpdateWithImage("file", std::string("/tmp/a.png"));
  // A failure frees the queue just as a success does, so the file post goes out at the next step.
  SNM::Twitter_postFailedEvent("busy");  // answers the picture post
  app_.Step();
  EXPECT_EQ(calls_, (std::vector<std::string>{
                        "postStatusUpdate hello",
                        "performRequest POST 1.1/friendships/create.json [screen_name;orlin;]",
                        "postStatusUpdateWithImage pic PN",
                        "postStatusUpdateWithImageFile file /tmp/a.png"}));
  EXPECT_TRUE(
      app_.Log().Contains(engine::LogType::Log, "Twitter: request - start following: orlin"));
  // The Twitter secret from the fixture must not turn up in a log entry, whatever its type.
  for (const auto& entry : app_.Log().Entries())
    EXPECT_EQ(entry.message.find("secret"), std::string::npos) << entry.message;
}

}  // namespace
}  // namespace Quarn
