/*
 * Checks the local ad network against a headless app: answers wait for a frame, come in call order
 * and follow the script, and the record leaves out the app key.
 */
#include "engine/services/ads/ad_network.h"

#include <gtest/gtest.h>

#include "engine/testing/headless_app.h"

namespace engine::services {
namespace {

class AdNetworkTest : public ::testing::Test {
 protected:
  // Both events write to one list, so a test can check their order across successes and failures.
  AdNetworkTest() {
    ads_.RewardedVideoRewarded.Add(
        [this](const AdPlacement& p) { seen_.push_back("rewarded " + p.placementName); });
    ads_.RewardedVideoShowFailed.Add([this](const AdError& e) {
      seen_.push_back("failed " + std::to_string(e.code) + " " + e.description);
    });
  }
  HeadlessApp app_;
  LocalAdNetwork ads_;
  std::vector<std::string> seen_;
};

TEST_F(AdNetworkTest, ShowsRewardLaterUnlessToldToFail) {
  ads_.ShowRewardedVideo("rewardFactor2");
  ads_.Init("A1B2C3D4");
  ads_.ShowRewardedVideo("rewardFactor2");
  ads_.ShowRewardedVideo("");
  // Set after two shows that are still to be answered, yet it affects the show that follows, not
  // those.
  ads_.Script().Fail("ShowRewardedVideo", {520, "no fill"});
  ads_.ShowRewardedVideo("mole_1");
  EXPECT_TRUE(seen_.empty());
  app_.Step();
  EXPECT_EQ(seen_,
            (std::vector<std::string>{"failed 509 not initialised", "rewarded rewardFactor2",
                                      "rewarded DefaultRewardedVideo", "failed 520 no fill"}));
}

TEST_F(AdNetworkTest, RecordsPauseAndKeepsTheAppKeyOutOfTheRecord) {
  ads_.Init("A1B2C3D4");
  ads_.OnApplicationPause(true);
  EXPECT_TRUE(ads_.IsPaused());
  ads_.OnApplicationPause(false);
  EXPECT_FALSE(ads_.IsPaused());
  EXPECT_EQ(ads_.Calls()[0].args.dump().find("A1B2C3D4"), std::string::npos);
  // One Init and two pause calls.
  EXPECT_EQ(ads_.Calls().size(), 3u);
}

}  // namespace
}  // namespace engine::services
