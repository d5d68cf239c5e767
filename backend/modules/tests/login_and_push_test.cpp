/*
 * Checks device login and push registration against scripted services. Calls only queue their
 * answers, so each test steps the app before it looks at callbacks, log lines or the recorded
 * backend calls. The push tests also watch the analytics service's token event, whose listeners
 * show whether the module is subscribed.
 */
#include <gtest/gtest.h>

#include "backend/hub/tests/backend_test.h"
#include "backend/modules/login/login_module.h"
#include "backend/modules/message/message_module.h"

namespace Orlin::Backend::Testing {
namespace {

using LoginTest = BackendTest;

TEST_F(LoginTest, AKnownDeviceGetsItsAccountBackNotNewlyCreated) {
  LoginModule login;
  std::vector<LoginResult> results;
  const auto keep = [&](const LoginResult& r) { results.push_back(r); };
  login.Login("TITLE", keep, nullptr);
  // Same device, second login: the account made by the first call comes back, so the player ids
  // match and only the first result is newly created.
  login.Login("OTHER", keep, nullptr);
  EXPECT_TRUE(results.empty());  // answers come later
  app_.Step();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].newlyCreated);
  EXPECT_FALSE(results[1].newlyCreated);
  EXPECT_EQ(results[0].playerId, results[1].playerId);
  // The title id started empty, so the first login filled it in; OTHER did not replace it.
  EXPECT_EQ(BackendServices::Current().titleId, "TITLE");  // given once, when none was set
  EXPECT_TRUE(services_.backend->LastArgs("LoginWithDeviceId")["createAccount"].get<bool>());
}

TEST_F(LoginTest, AFailedLoginReachesTheErrorCallbackOnly) {
  // The scripted code comes back to the caller as an error whose name is NotLoggedIn.
  services_.backend->Fail("LoginWithDeviceId", 1001);
  LoginModule login;
  bool succeeded = false;
  std::string failure;
  login.Login(
      "T", [&](const LoginResult&) { succeeded = true; },
      [&](const BackendError& e) { failure = e.name; });
  app_.Step();
  EXPECT_FALSE(succeeded);
  EXPECT_EQ(failure, "NotLoggedIn");
}

TEST_F(LoginTest, AnAnswerWithoutAPlayerIdIsTheLoginsFailure) {
  // The backend reports success here, but with an empty player id. The module must turn that into
  // a failure, since later calls would have no player to refer to.
  services_.backend->loginAnswer = services::LoginResult{"", true};
  LoginModule login;
  bool succeeded = false;
  std::string failure;
  login.Login(
      "T", [&](const LoginResult&) { succeeded = true; },
      [&](const BackendError& e) { failure = e.Report(); });
  app_.Step();
  EXPECT_FALSE(succeeded);
  // Only part of the report is compared, so the rest of its wording may change.
  EXPECT_NE(failure.find("Login: the answer has no player id"), std::string::npos) << failure;
}

class PushTest : public BackendTest {
 protected:
  PushTest() { LogIn(); }
};

TEST_F(PushTest, EveryTokenRegistersOnceAndTheTokenIsNotLogged) {
  MessageModule message;
  message.Initialize("player-1");
  app_.Step();  // the dependency check answers
  EXPECT_TRUE(message.SystemReady());
  EXPECT_EQ(message.App(), services_.analytics);
  services_.analytics->DeliverToken("secret-token");
  // The same token again is not filtered out: two deliveries make two registrations.
  services_.analytics->DeliverToken("secret-token");
  app_.Step(3);
  EXPECT_EQ(services_.backend->Count("RegisterAndroidPush"), 2u);
  EXPECT_EQ(services_.backend->LastArgs("RegisterAndroidPush")["confirmationMessage"],
            "Push notifications registered successfully");
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Backend: Push Registration Successful"));
  // Goes through every entry of whatever type, because a token in a single log line would be
  // enough to leak it.
  for (const auto& entry : app_.Log().Entries())
    EXPECT_EQ(entry.message.find("secret-token"), std::string::npos) << entry.message;
}

TEST_F(PushTest, MissingDependenciesLeavePushOff) {
  // Must be set before Initialize, which starts the dependency check.
  services_.analytics->SetDependencyStatus(services::DependencyStatus::UnavailableMissing);
  MessageModule message;
  message.Initialize("player-1");
  app_.Step();
  services_.analytics->DeliverToken("t");
  app_.Step(3);
  EXPECT_FALSE(message.SystemReady());
  // The module never subscribed, so the token delivered above had no listener and no registration
  // was sent.
  EXPECT_TRUE(services_.analytics->TokenReceived.Empty());
  EXPECT_EQ(services_.backend->Count("RegisterAndroidPush"), 0u);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "UnavailableMissing"));
}

TEST_F(PushTest, AMessageLogsItsDataBeforeItsNotification) {
  MessageModule message;
  message.Initialize("player-1");
  app_.Step();
  services_.analytics->DeliverMessage(
      {"sender", {{"k", "v"}}, services::PushNotification{"t", "b"}});
  app_.Step();
  std::vector<std::string> lines;
  for (const auto& e : app_.Log().Entries())
    if (e.message.rfind("Backend", 0) == 0) lines.push_back(e.message);
  // The full list is compared, so a changed order or an extra line fails the test too.
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Backend: Received a new message from: sender",
                       "Backend: Received a message with data:", "Backend data element: k,v",
                       "Backend: Received a notification:"}));
}

TEST_F(PushTest, AModuleThatWentAwayNoLongerListens) {
  auto message = std::make_unique<MessageModule>();
  message->Initialize("player-1");
  app_.Step();
  // Shows that the module did listen; without this the empty check after the reset would prove
  // nothing.
  EXPECT_FALSE(services_.analytics->TokenReceived.Empty());
  message.reset();
  EXPECT_TRUE(services_.analytics->TokenReceived.Empty());
  services_.analytics->DeliverToken("t");
  app_.Step(3);
  EXPECT_EQ(services_.backend->Count("RegisterAndroidPush"), 0u);
}

}  // namespace
}  // namespace Orlin::Backend::Testing
