#include <gtest/gtest.h>

#include "backend/modules/tests/modules_fixture.h"
#include "backend/modules/tracking/tracking_module.h"

namespace Orlin::Backend::Testing {
namespace {

using Tracking = ModulesTest;

TEST_F(Tracking, MapValuesAreTypedForAnalyticsAndKeptWholeForTheEventLog) {
  TrackingModule tracking;
  tracking.LogEvent("mixed", TrackingParameters{{"i", 7},
                                                {"t", std::string("text")},
                                                {"d", 2.5},
                                                {"b", true},
                                                {"f", 1.5f},
                                                {"l", std::int64_t{9}}});
  ASSERT_EQ(services_.analytics->events.size(), 1u);
  const std::vector<AnalyticsParameter> expected{
      {"i", std::int64_t{7}}, {"t", std::string("text")}, {"d", 2.5}};
  EXPECT_EQ(services_.analytics->events[0].second, expected);

  const RecordedCall* write = services_.backend->Last("WritePlayerEvent");
  ASSERT_NE(write, nullptr);
  EXPECT_EQ(write->detail["name"], "mixed");
  EXPECT_EQ(
      write->detail["body"],
      nlohmann::json({{"i", 7}, {"t", "text"}, {"d", 2.5}, {"b", true}, {"f", 1.5}, {"l", 9}}));
}

TEST_F(Tracking, LoginHasNoParametersAndNoBodyAnEmptyMapAnEmptyBody) {
  TrackingModule tracking;
  tracking.Login();
  tracking.LogEvent("empty", TrackingParameters{});
  ASSERT_EQ(services_.analytics->events.size(), 2u);
  EXPECT_EQ(services_.analytics->events[0].first, "login");
  EXPECT_TRUE(services_.analytics->events[0].second.empty());
  EXPECT_TRUE(services_.analytics->events[1].second.empty());
  ASSERT_EQ(services_.backend->Count("WritePlayerEvent"), 2u);
  EXPECT_TRUE(services_.backend->calls[0].detail["body"].is_null());
  EXPECT_EQ(services_.backend->calls[1].detail["body"], nlohmann::json::object());
}

TEST_F(Tracking, AFailedEventWriteIsLoggedAsAnErrorAfterTheCall) {
  services_.backend->failures["WritePlayerEvent"] = {2, "ServiceUnavailable", "down",
                                                     "report: down"};
  TrackingModule tracking;
  tracking.LogEvent("x", std::nullopt);
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);  // never inside the call
  app_.Step();
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "error:report: down"));
}

}  // namespace
}  // namespace Orlin::Backend::Testing
