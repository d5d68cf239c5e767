#include <gtest/gtest.h>

#include <vector>

#include "backend/modules/ads/advertisement_module.h"
#include "backend/modules/player/player_model.h"
#include "backend/modules/tests/modules_fixture.h"
#include "engine/core/routine_scheduler.h"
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

class AdsTest : public ModulesTest {
 protected:
  AdsTest() {
    player_.SetBackendId("player-9");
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
    app_.Step();
  }

  PlayerModel player_;
  AdvertisementModule ads_{player_};
  engine::Script* host_ = nullptr;
  std::vector<Seen> seen_;
};

TEST_F(AdsTest, InitialisingTellsTheNetworkConsentUserAndKey) {
  EXPECT_EQ(services_.ads->calls,
            (std::vector<std::string>{"consent", "user player-9", "init 0a1b2c3d", "validate"}));
  EXPECT_EQ(ads_.IsInitialized(), std::optional<bool>(true));
}

TEST_F(AdsTest, AFailedShowReportsFailedThenSkippedWithTheFirstEntryOfThePlacement) {
  Show("rewardFactor2");
  ASSERT_EQ(services_.ads->shown.size(), 1u);
  services_.ads->showFailed(509, "no fill");
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].result, WatchAdResult::FAILED);
  EXPECT_EQ(seen_[1].result, WatchAdResult::SKIPPED);
  EXPECT_EQ(seen_[0].value, 2);
  EXPECT_EQ(seen_[1].value, 2);
}

TEST_F(AdsTest, ARewardUsesThePlacementTheNetworkReports) {
  Show("rewardFactor2");
  services_.ads->rewarded("mole_reward_1", 1, "coins");
  services_.ads->rewarded("unknown", 1, "coins");
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_EQ(seen_[0].result, WatchAdResult::SUCCESS);
  EXPECT_EQ(seen_[0].value, 3);
  EXPECT_EQ(seen_[1].value, -1);  // no entry: no data
}

TEST_F(AdsTest, AClearedHandlerHearsNothingAndShowWaitsForTheEndOfTheFrame) {
  ads_.SetOnWatchAdResult([this](WatchAdResult r, const std::shared_ptr<AdvertisementVideoData>&) {
    seen_.push_back({r, 0});
    ads_.SetOnWatchAdResult(nullptr);  // clears itself on its first result
  });
  host_->StartRoutine(ads_.Show(std::nullopt));
  EXPECT_TRUE(services_.ads->shown.empty());
  app_.Step();
  ASSERT_EQ(services_.ads->shown.size(), 1u);
  EXPECT_EQ(services_.ads->shown[0], std::nullopt);
  services_.ads->showFailed(1, "x");
  ASSERT_EQ(seen_.size(), 1u);
  EXPECT_EQ(seen_[0].result, WatchAdResult::FAILED);
}

}  // namespace
}  // namespace Orlin::Backend::Testing
