/*
 * Checks that one tracked event goes two ways: to analytics with a reduced set of typed
 * parameters, and to the backend's event log with its whole body. The tests read the recorded
 * analytics events and the last WritePlayerEvent call.
 */
#include <gtest/gtest.h>

#include "backend/hub/tests/backend_test.h"
#include "backend/modules/tracking/tracking_module.h"

namespace Orlin::Backend::Testing {
namespace {

using Tracking = BackendTest;

TEST_F(Tracking, MapValuesAreTypedForAnalyticsAndKeptWholeForTheEventLog) {
  LogIn();
  TrackingModule tracking;
  tracking.LogEvent("mixed", TrackingParameters{{"i", 7},
                                                {"t", std::string("text")},
                                                {"d", 2.5},
                                                {"b", true},
                                                {"f", 1.5f},
                                                {"l", std::int64_t{9}}});
  ASSERT_EQ(services_.analytics->Events().size(), 1u);
  // Only the int, the string and the double get through to analytics; the bool, float and 64-bit
  // integer are left out. The # in "#7" marks a value sent as a number of the integer kind.
  EXPECT_EQ(Describe(services_.analytics->Events()[0].parameters),
            (std::vector<std::string>{"i=#7", "t=text", "d=2.500000"}));
  const nlohmann::json write = services_.backend->LastArgs("WritePlayerEvent");
  EXPECT_EQ(write["eventName"], "mixed");
  EXPECT_EQ(
      write["body"],
      nlohmann::json({{"i", 7}, {"t", "text"}, {"d", 2.5}, {"b", true}, {"f", 1.5}, {"l", 9}}));
}

TEST_F(Tracking, LoginHasNoParametersAndNoBodyAnEmptyMapAnEmptyBody) {
  LogIn();
  TrackingModule tracking;
  tracking.Login();
  // Copied now, because LastArgs returns only the latest write and the next event replaces it.
  const nlohmann::json login = services_.backend->LastArgs("WritePlayerEvent");
  tracking.LogEvent("empty", TrackingParameters{});
  ASSERT_EQ(services_.analytics->Events().size(), 2u);
  EXPECT_EQ(services_.analytics->Events()[0].name, "login");
  EXPECT_TRUE(services_.analytics->Events()[0].parameters.empty());
  EXPECT_TRUE(services_.analytics->Events()[1].parameters.empty());
  EXPECT_EQ(login["eventName"], "login");
  // No parameters at all gives a null body, while an empty map gives an empty object, so the log
  // keeps the two apart.
  EXPECT_TRUE(login["body"].is_null());
  EXPECT_EQ(services_.backend->LastArgs("WritePlayerEvent")["body"], nlohmann::json::object());
}

TEST_F(Tracking, AFailedEventWriteIsLoggedAsAnErrorAfterTheCall) {
  LogIn();
  services_.backend->Fail("WritePlayerEvent");
  TrackingModule tracking;
  tracking.LogEvent("x", std::nullopt);
  // The failure is delivered on the next step, so a caller never sees the error while still inside
  // LogEvent.
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);  // never inside the call
  app_.Step();
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "error:"));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "scripted failure of WritePlayerEvent"));
}

}  // namespace
}  // namespace Orlin::Backend::Testing
