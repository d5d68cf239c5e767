/*
 * Checks through LocalAnalyticsService that answers and push events wait for a later frame and
 * that logged events keep their parameter types. Where delivery matters, a test makes its calls,
 * expects that nothing has arrived, then runs one frame with HeadlessApp::Step and compares what
 * the callbacks collected. LogEvent needs no frame, since its events can be read straight after
 * the call.
 */
#include "engine/services/analytics/analytics_service.h"

#include <gtest/gtest.h>

#include "engine/testing/headless_app.h"

namespace engine::services {
namespace {

TEST(LocalAnalyticsService, DependencyCheckAnswersLaterWithTheScriptedStatus) {
  HeadlessApp app;
  LocalAnalyticsService service;
  std::vector<DependencyStatus> answers;
  service.CheckAndFixDependencies([&](DependencyStatus s) { answers.push_back(s); });
  // Set after the first check was asked but before the frame runs, so the first answer also
  // becomes UnavailableMissing instead of the default Available.
  service.SetDependencyStatus(DependencyStatus::UnavailableMissing);
  service.CheckAndFixDependencies([&](DependencyStatus s) { answers.push_back(s); });
  // The scripted failure affects the third check, which then answers UnavailableOther although the
  // status is still UnavailableMissing.
  service.Script().Fail("CheckAndFixDependencies", {});
  service.CheckAndFixDependencies([&](DependencyStatus s) { answers.push_back(s); });
  EXPECT_TRUE(answers.empty());
  app.Step();
  // The status is the one in force when the answer arrives.
  EXPECT_EQ(answers, (std::vector<DependencyStatus>{DependencyStatus::UnavailableMissing,
                                                    DependencyStatus::UnavailableMissing,
                                                    DependencyStatus::UnavailableOther}));
}

TEST(LocalAnalyticsService, RecordsEventsWithTypedParameters) {
  HeadlessApp app;
  LocalAnalyticsService service;
  service.LogEvent("login");
  service.LogEvent("level_reached",
                   {{"Type", std::string("Tree")}, {"Level", std::int64_t{3}}, {"Factor", 1.5}});
  ASSERT_EQ(service.Events().size(), 2u);
  EXPECT_TRUE(service.Events()[0].parameters.empty());
  const auto& p = service.Events()[1].parameters;
  ASSERT_EQ(p.size(), 3u);
  // std::get throws when the variant holds another alternative, so these lines check the stored
  // type as well as the value.
  EXPECT_EQ(std::get<std::string>(p[0].value), "Tree");
  EXPECT_EQ(std::get<std::int64_t>(p[1].value), 3);
  EXPECT_EQ(std::get<double>(p[2].value), 1.5);
  EXPECT_EQ(service.Calls()[1].args["parameters"]["Level"], 3);
}

TEST(LocalAnalyticsService, PushTokensAndMessagesArriveOnALaterFrame) {
  HeadlessApp app;
  LocalAnalyticsService service;
  std::vector<std::string> seen;
  service.TokenReceived.Add([&](IAnalyticsService* sender, const std::string& token) {
    EXPECT_EQ(sender, &service);
    seen.push_back("token " + token);
  });
  service.MessageReceived.Add([&](IAnalyticsService*, const PushMessage& message) {
    seen.push_back("message " + message.from + " " + message.data.at("k"));
  });
  service.DeliverToken("t1");
  service.DeliverMessage({"server", {{"k", "v"}}, PushNotification{"title", "body"}});
  EXPECT_TRUE(seen.empty());
  app.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"token t1", "message server v"}));
  EXPECT_EQ(service.Calls()[0].args.dump().find("t1"), std::string::npos);
}

}  // namespace
}  // namespace engine::services
