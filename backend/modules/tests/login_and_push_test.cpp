#include <gtest/gtest.h>

#include "backend/modules/login/login_module.h"
#include "backend/modules/message/message_module.h"
#include "backend/modules/tests/modules_fixture.h"

namespace Orlin::Backend::Testing {
namespace {

using LoginTest = ModulesTest;

TEST_F(LoginTest, AKnownDeviceGetsItsAccountBackNotNewlyCreated) {
  LoginModule login;
  std::vector<LoginResult> results;
  const auto keep = [&](const LoginResult& r) { results.push_back(r); };
  login.Login("TITLE", keep, nullptr);
  login.Login("OTHER", keep, nullptr);
  EXPECT_TRUE(results.empty());  // answers come later
  app_.Step();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_TRUE(results[0].newlyCreated);
  EXPECT_FALSE(results[1].newlyCreated);
  EXPECT_EQ(results[0].playerId, results[1].playerId);
  EXPECT_EQ(services_.backend->TitleId(), "TITLE");  // given once, when none was set
  EXPECT_TRUE(services_.backend->Last("Login")->detail["create"].get<bool>());
}

TEST_F(LoginTest, AnUnreadableAnswerIsTheLoginsFailure) {
  const nlohmann::json answers[] = {
      nullptr, {{"PlayerId", ""}}, {{"PlayerId", 5}}, {{"PlayerId", "p"}, {"NewlyCreated", "yes"}}};
  for (const auto& answer : answers) {
    services_.backend->rawAnswers["Login"] = answer;
    LoginModule login;
    bool succeeded = false;
    std::string report;
    login.Login(
        "T", [&](const LoginResult&) { succeeded = true; },
        [&](const BackendError& e) { report = e.report; });
    app_.Step();
    EXPECT_FALSE(succeeded) << answer.dump();
    EXPECT_EQ(report.rfind("Login: ", 0), 0u) << answer.dump();
  }
}

using PushTest = ModulesTest;

TEST_F(PushTest, EveryTokenRegistersOnceAndTheTokenIsNotLogged) {
  MessageModule message;
  message.Initialize("player-1");
  EXPECT_TRUE(message.SystemReady());
  EXPECT_EQ(message.App(), services_.analytics->app);
  services_.analytics->SendToken("secret-token");
  services_.analytics->SendToken("secret-token");
  app_.Step();  // the token is handled on the main thread
  app_.Step();  // the registration answers
  EXPECT_EQ(services_.backend->Count("PushRegistration"), 2u);
  EXPECT_EQ(services_.backend->Last("PushRegistration")->detail["message"],
            "Push notifications registered successfully");
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Log, "Backend: Push Registration Successful"));
  for (const auto& entry : app_.Log().Entries())
    EXPECT_EQ(entry.message.find("secret-token"), std::string::npos) << entry.message;
}

TEST_F(PushTest, MissingDependenciesLeavePushOff) {
  services_.analytics->status = DependencyStatus::UnavailableMissing;
  MessageModule message;
  message.Initialize("player-1");
  services_.analytics->SendToken("t");
  app_.Step();
  EXPECT_FALSE(message.SystemReady());
  EXPECT_TRUE(services_.analytics->tokenHandlers.empty());
  EXPECT_EQ(services_.backend->Count("PushRegistration"), 0u);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "UnavailableMissing"));
}

TEST_F(PushTest, AMessageLogsItsDataBeforeItsNotification) {
  MessageModule message;
  message.Initialize("player-1");
  services_.analytics->SendMessage({"sender", {{"k", "v"}}, true});
  app_.Step();
  std::vector<std::string> lines;
  for (const auto& e : app_.Log().Entries())
    if (e.message.rfind("Backend", 0) == 0) lines.push_back(e.message);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "Backend: Received a new message from: sender",
                       "Backend: Received a message with data:", "Backend data element: k,v",
                       "Backend: Received a notification:"}));
}

TEST_F(PushTest, ATokenAfterTheModuleWentAwayDoesNothing) {
  auto message = std::make_unique<MessageModule>();
  message->Initialize("player-1");
  services_.analytics->SendToken("t");
  message.reset();
  app_.Step();
  app_.Step();
  EXPECT_EQ(services_.backend->Count("PushRegistration"), 0u);
}

}  // namespace
}  // namespace Orlin::Backend::Testing
