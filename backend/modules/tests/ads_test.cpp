/*
 * Runs the advertisement module against the scripted ad network and records each result its
 * handler receives. A show is started as a routine on a host node, and stepping the app lets the
 * network answer. The recorded values reveal which placement entry the module picked.
 */
#include <gtest/gtest.h>

#include <vector>

#include "backend/hub/tests/backend_test.h"
#include "backend/modules/ads/advertisement_module.h"
#include "backend/modules/player/player_model.h"
#include "engine/core/scene_node.h"

namespace Orlin::Backend::Testing {
namespace {

std::shared_ptr<AdvertisementVideoData> Placement(const char* id, float value) {
  auto data = std::make_shared<AdvertisementVideoData>();
  data->PlacementId = id;
  data->Value = value;
  return data;
}

// Hosts the routines under test.
class Host : public engine::Script {};

struct Seen {
  WatchAdResult result;
  float value;  // -1: no data
};

class AdsTest : public BackendTest {
 protected:
  AdsTest() {
    // Set before Initialize, which passes this id on to the network.
    player_.SetBackendId("player-9");
    // Two entries share one placement id with different values, so a result of 2 or 5 tells which
    // was chosen.
    ads_.SetData({Placement("rewardFactor2", 2), Placement("rewardFactor2", 5),
                  Placement("mole_reward_1", 3)});
    ads_.Initialize("0a1b2c3d", true);
    ads_.SetOnWatchAdResult(
        [this](WatchAdResult r, const std::shared_ptr<AdvertisementVideoData>& d) {
          seen_.push_back({r, d ? d->Value : -1.0f});
        });
    host_ = engine::SceneNode::Create("host")->AddComponent<Host>();
  }
  void Show(std::optional<std::string> placement) {
    host_->StartRoutine(ads_.Show(std::move(placement)));
    app_.Step(2);  // shown at the end of the frame, answered on a later one
  }

  // Declared before the module, which is constructed with a reference to it.
  PlayerModel player_;
  AdvertisementModule ads_{player_};
  engine::Script* host_ = nullptr;
  std::vector<Seen> seen_;
};

TEST_F(AdsTest, InitialisingTellsTheNetworkConsentUserAndKey) {
  std::vector<std::string> calls;
  for (const auto& c : services_.ads->Calls()) calls.push_back(c.call + " " + c.args.dump());
  // The order matters here: consent and user id reach the network before Init. The recorded call
  // says only that a key was given, not which.
  EXPECT_EQ(calls, (std::vector<std::string>{
                       R"(SetConsent {"consent":true})", R"(SetUserId {"userId":"player-9"})",
                       R"(Init {"keyGiven":true})", "ValidateIntegration null"}));
  EXPECT_EQ(ads_.IsInitialized(), std::optional<bool>(true));
}

TEST_F(AdsTest, AFailedShowReportsFailedThenSkippedWithTheFirstEntryOfThePlacement) {
  services_.ads->Script().Fail("ShowRewardedVideo", {509, "no fill"});
  Show("rewardFactor2");
  // One failed show gives two results, both with the value 2 of the first matching entry.
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].result, WatchAdResult::FAILED);
  EXPECT_EQ(seen_[1].result, WatchAdResult::SKIPPED);
  EXPECT_EQ(seen_[0].value, 2);
  EXPECT_EQ(seen_[1].value, 2);
}

TEST_F(AdsTest, ARewardUsesThePlacementTheNetworkReports) {
  Show("rewardFactor2");
  // Raised by hand to name a placement other than the one shown. The entry is looked up by the
  // reported id, so the value is 3 although rewardFactor2 was requested.
  services_.ads->RewardedVideoRewarded.Invoke({"mole_reward_1", "coins", 1});
  services_.ads->RewardedVideoRewarded.Invoke({"unknown", "coins", 1});
  ASSERT_EQ(seen_.size(), 3u);
  EXPECT_EQ(seen_[0].result, WatchAdResult::SUCCESS);
  EXPECT_EQ(seen_[0].value, 2);
  EXPECT_EQ(seen_[1].value, 3);
  EXPECT_EQ(seen_[2].value, -1);  // no entry: no data
}

TEST_F(AdsTest, AHandlerThatClearsItselfHearsOnlyFailed) {
  ads_.SetOnWatchAdResult([this](WatchAdResult r, const std::shared_ptr<AdvertisementVideoData>&) {
    seen_.push_back({r, 0});
    // Clearing the handler during FAILED means the SKIPPED that would follow has no one to go to.
    ads_.SetOnWatchAdResult(nullptr);
  });
  services_.ads->Script().Fail("ShowRewardedVideo", {1, "x"});
  host_->StartRoutine(ads_.Show(std::nullopt));
  EXPECT_TRUE(services_.ads->Calls().back().call !=
              "ShowRewardedVideo");  // not before the end of the frame
  app_.Step(2);
  // A show without a placement reaches the network as an empty string.
  EXPECT_EQ(services_.ads->Calls().back().args["placement"], "");
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].result, WatchAdResult::FAILED);
}

}  // namespace
}  // namespace Orlin::Backend::Testing
