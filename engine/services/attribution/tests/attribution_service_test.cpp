/*
 * Takes one service through a refused start, a real one and a repeated one, then searches what was
 * recorded for the key.
 */
#include "engine/services/attribution/attribution_service.h"

#include <gtest/gtest.h>

#include "engine/testing/headless_app.h"

namespace engine::services {
namespace {

TEST(LocalAttributionService, StartsOnceWithAKeyItNeverRecords) {
  HeadlessApp app;
  LocalAttributionService service;
  service.Initialize("", "ReferralManager");
  EXPECT_FALSE(service.IsStarted());
  EXPECT_TRUE(app.Log().Contains(LogType::Error, "without a developer key"));

  service.SetDevKey("SECRET-KEY");
  service.Initialize("SECRET-KEY", "ReferralManager");
  service.Initialize("SECRET-KEY", "ReferralManager");
  EXPECT_TRUE(service.IsStarted());
  EXPECT_TRUE(service.DevKeyIs("SECRET-KEY"));
  EXPECT_TRUE(app.Log().Contains(LogType::Warning, "already started"));
  // Searching for the prefix alone also catches a key that was cut short, and the search covers
  // the refused calls as well.
  for (const CallRecord& call : service.Calls()) {
    EXPECT_EQ(call.args.dump().find("SECRET"), std::string::npos) << call.call;
  }
}

}  // namespace
}  // namespace engine::services
