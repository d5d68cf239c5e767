// The mole in the program's own run on the shipped content: a player at the tree level that
// unlocks features, with an item placed, finds the mole out of its molehill, taps it, watches the
// video of an offer and gets its reward; after a quit and a restart the mole is still away on
// the cooldown that was counting, and a running reward goes on.
#include <gtest/gtest.h>

#include <string>

#include "app/playthrough/tests/game_run.h"
#include "backend/gamedata/game_data_enums.h"
#include "backend/hub/backend_manager.h"
#include "progression/mole/mole_claim_currency_reward_dialogue.h"
#include "progression/mole/mole_reward_dialogue.h"
#include "world/mole/mole_controller.h"
#include "world/mole/mole_manager.h"
#include "world/sockets/item_placement.h"

namespace orlin::testing {
namespace {

using Orlin::GameData::MoleRewardsType;
using Orlin::GameLogic::MoleManager;
using Orlin::GameLogic::TreeManager;

constexpr const char* kChoice = "Canvas/SafeArea/Menus/MoleRewardDialogue/Panel/";
constexpr const char* kClaim = "Canvas/SafeArea/Menus/MoleClaimCurrencyRewardDialogue/Panel/";

MoleManager& Mole() {
  return MoleManager::Instance();
}
bool MoleOut() {
  return Mole().CurrentMole() && Mole().CurrentMole()->MoleIsActiveInWorld();
}
double Acorns() {
  return Orlin::Backend::BackendManager::Instance()->Player().HardCurrency().Current();
}
template <class Done>
bool StepUntil(GameRun& run, Done done, int frames = 600) {
  for (int i = 0; i < frames && !done(); ++i) run.app_.Step();
  return done();
}

TEST(MolePlaythroughTest, TheMoleGivesAVideosRewardAndARestartKeepsItsCooldown) {
  DataFolder data;
  double countdown = 0;
  int rewardId = 0;
  double rewardLeft = 0;
  {
    GameRun run(data.Path(), std::nullopt, true);
    ASSERT_TRUE(run.RunToPlayable()) << run.Errors();
    // A stored game at level 5 with its first item placed.
    Orlin::GameLogic::LocalPlayer::Instance().SetEcoPoints(1000);
    ASSERT_EQ(Orlin::GameLogic::ItemPlacement::PlaceItem(
                  "GroundFront", Orlin::GameData::ItemEnum::ItemSort::Dandelion),
              Orlin::GameLogic::ItemPlacement::Result::Placed);
    TreeManager::Instance().CurrentTree()->SetTreeLevel(5);
    const auto before = TreeControllerId();
    TreeManager::Instance().HandleTreeLevelUpgradedEvent(5);
    ASSERT_TRUE(
        StepUntil(run, [&] { return TreeControllerId() != before && GameRun::Playable(); }));
    ASSERT_TRUE(MoleOut()) << "the first mole of the tree comes out at once";
    // The camera glides to the new tree and the mole rises out of its molehill.
    run.app_.AdvanceSeconds(3);

    engine::SceneNode* model = Mole().Controller()->Node()->FindChild("Model");
    ASSERT_TRUE(run.driver_.TapWorld(model));
    auto* choice = Orlin::UI::MoleRewardDialogue::Instance();
    ASSERT_TRUE(StepUntil(run, [&] { return choice->IsActive() && !choice->IsPending(); }));
    const auto offer = choice->FirstMoleRewardOption();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(GameRun::Shown(std::string(kChoice) + "Shown/First/Title"),
              Orlin::UI::MoleRewardDialogue::GetBoosterName(offer->ID));
    ASSERT_TRUE(run.driver_.Tap(std::string(kChoice) + "Shown/First/WatchButton"));
    // The video plays and is rewarded; the choice closes and the mole goes back.
    ASSERT_TRUE(StepUntil(run, [&] { return !choice->IsActive(); }));
    EXPECT_FALSE(MoleOut());

    const bool instant = offer->Type == MoleRewardsType::InstantEco ||
                         offer->Type == MoleRewardsType::InstantGoldenAcorns;
    if (instant) {
      auto* claim = Orlin::UI::MoleClaimCurrencyRewardDialogue::Instance();
      ASSERT_TRUE(StepUntil(run, [&] { return claim->IsActive() && !claim->IsPending(); }));
      const double amount = claim->RewardAmount();
      const double eco = Balance();
      const double acorns = Acorns();
      ASSERT_TRUE(run.driver_.Tap(std::string(kClaim) + "ClaimButton"));
      run.app_.Step(10);
      if (offer->Type == MoleRewardsType::InstantEco)
        EXPECT_EQ(Balance(), eco + amount);
      else
        EXPECT_EQ(Acorns(), acorns + amount);
    } else {
      EXPECT_TRUE(Mole().IsMoleBoosterOfTypeActive(offer->Type));
      rewardId = offer->ID;
    }
    run.app_.AdvanceSeconds(10);
    countdown = Mole().CurrentMole()->TimeUntilNextMoleSpawn();
    EXPECT_LT(countdown, Mole().CurrentMole()->Data()->Cooldown);
    if (rewardId) rewardLeft = Mole().GetRemainingMoleBoosterDurationInSeconds(rewardId);
    EXPECT_EQ(run.Errors(), "");
  }

  GameRun again(data.Path());
  ASSERT_TRUE(again.RunToPlayable()) << again.Errors();
  EXPECT_FALSE(MoleOut()) << "a restart does not skip the cooldown";
  EXPECT_NEAR(Mole().CurrentMole()->TimeUntilNextMoleSpawn(), countdown, 6);
  if (rewardId) {
    EXPECT_TRUE(Mole().IsMoleBoosterOfTypeActive(Mole().GetMoleRewardById(rewardId)->Type));
    EXPECT_NEAR(Mole().GetRemainingMoleBoosterDurationInSeconds(rewardId), rewardLeft, 6);
  }
}

}  // namespace
}  // namespace orlin::testing
