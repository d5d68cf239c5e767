// The mole in the built world: when it shows and how, its countdown across rebuilds and saves,
// the rewards it gives and how production reads them, and calls made before it is set up.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/assets/scene_data.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/settings/settings_store.h"
#include "foundation/serialization/custom_serializer.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/hud_gate.h"
#include "progression/locker/feature_locker_manager.h"
#include "progression/notifiers/world_notifier_manager.h"
#include "world/managers/progress_managers.h"
#include "world/mole/mole_controller.h"
#include "world/mole/mole_manager.h"
#include "world/scene/prototyp_on_animation_finished.h"
#include "world/tests/economy_fixture.h"
#include "world/trees/tree_controller.h"

namespace Orlin::GameLogic::Testing {
namespace {

using GameData::MoleRewardsType;

// The row for level n has a cooldown of 30 + n seconds, so a countdown shows which row it came
// from: 35 at level 5, 36 at level 6.
constexpr double kCooldown = 30;

class MoleTest : public EconomyTest {
 protected:
  MoleTest() {
    GameData::IGameDataModule& data = hub_->GameData();
    std::vector<std::shared_ptr<GameData::MoleData>> moles;
    // The rows end at level 7 while the tree goes up to 9, which leaves levels 8 and 9 for the
    // case of a missing row.
    for (int level = 0; level <= 7; ++level) {
      auto row = std::make_shared<GameData::MoleData>();
      row->TreeLevel = level;
      row->Cooldown = kCooldown + level;
      row->Rewards = {"MOLE_ECOGEN_1", "MOLE_INSTANTECO_2"};
      moles.push_back(row);
    }
    data.SetMoleDatas(moles);
    // The fixture's oak stops at level 5; the tree takes levels up to 9 here (a stored level
    // above the last step is refused as no level).
    auto& steps = data.Trees().front()->TreeUpdateSteps;
    // Each added step is a copy of the last one with only its level changed, so the new levels
    // keep the rest of the level 5 step.
    for (int level = 6; level <= 9; ++level) {
      GameData::UpdateSteps step = steps.back();
      step.Level = level;
      steps.push_back(step);
    }
    // The IDs match the table positions 1 to 4. EcoGen has two rows with different values (200 and
    // 300), so a lookup by type shows whether it took the table's first row or the running one.
    data.SetMoleRewardsDatas(
        {Reward(1, MoleRewardsType::EcoGen, 60, 200), Reward(2, MoleRewardsType::InstantEco, 0, 50),
         Reward(3, MoleRewardsType::Visits, 0, 100), Reward(4, MoleRewardsType::EcoGen, 60, 300)});
    // Subscribed before any build, so the showing made by a test's first build already counts as
    // 1.
    appeared_ = Mole().OnMoleAppeared.Subscribe([this] { ++appearances_; });
  }

  static std::shared_ptr<GameData::MoleRewardsData> Reward(int id, MoleRewardsType type, int time,
                                                           int value) {
    auto row = std::make_shared<GameData::MoleRewardsData>();
    row->ID = id;
    row->Type = type;
    row->Time = time;
    row->RewardValue = value;
    return row;
  }
  static MoleManager& Mole() { return MoleManager::Instance(); }
  static void ItemPlaced() { LocalPlayer::Instance().Record()->SetWasAnyItemEverPlaced(true); }

  // The world built again for the level (as after a level-up).
  void Build(int level) {
    // The level is set before the shutdown and restart, because the new build has to find it
    // already in place.
    Tree()->SetTreeLevel(level);
    TreeManager::Instance().ShutDown();
    TreeManager::Instance().Initialize();
    // The tree controller may take several frames to arrive. The limit of 30 steps lets a build
    // that never finishes fail in the test's expectations instead of hanging.
    for (int i = 0; i < 30 && !TreeManager::Instance().CurrentTreeController(); ++i) app_.Step();
    app_.Step();
  }
  // The animator's state once it has taken the last trigger.
  std::string State() {
    app_.Step();
    // Needs a placed mole: the controller is used without a check, so a test below the unlock
    // level must not call this.
    engine::Animator* animator = Mole().Controller()->MoleAnimator();
    for (const char* name :
         {"hidden", MoleController::kAppearTrigger, MoleController::kDisappearTrigger,
          MoleController::kDirectAppearTrigger})
      if (animator->GetCurrentAnimatorStateInfo(0).IsName(name)) return name;
    // An animator in none of the four states gives a string that matches no expected name, so the
    // comparison fails visibly.
    return "?";
  }
  // Also false when no record is current, so below the unlock level it reads the same as a hidden
  // mole.
  static bool Shown() {
    return Mole().CurrentMole() && Mole().CurrentMole()->MoleIsActiveInWorld();
  }
  // Unlike Shown, this needs a current record and does not check for one.
  static double Countdown() { return Mole().CurrentMole()->TimeUntilNextMoleSpawn(); }
  // The records as the settings store holds them.
  static std::shared_ptr<MoleRuntimeDatabase> Stored() {
    // The null default lets a test tell records that were never saved from a saved but empty set.
    return Quarn::StashManager::GetObject(MoleManager::kRecordKey,
                                          std::shared_ptr<MoleRuntimeDatabase>());
  }
  // The literal has the same value as MoleManager::kWorldNotifierId and has to change together
  // with it.
  static bool Marked() { return WorldNotifierManager::Instance().Contains("mole"); }

  int appearances_ = 0;
  engine::Subscription appeared_;
};

TEST_F(MoleTest, AtTheUnlockLevelWithAnItemTheFirstBuildShowsTheMoleAtTheTreesAnchor) {
  ItemPlaced();
  Build(5);
  ASSERT_NE(Mole().Controller(), nullptr);
  const engine::Transform* mole = Mole().Controller()->Node()->GetTransform();
  EXPECT_EQ(mole->Position(), glm::vec3(2, 0, 3));
  EXPECT_EQ(mole->LocalScale(), glm::vec3(2));
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Countdown(), MoleRecord::kShownCountdown);
  EXPECT_EQ(Mole().CurrentMole()->Data()->TreeLevel, 5);
  EXPECT_EQ(appearances_, 1);
  EXPECT_TRUE(Marked());
  EXPECT_EQ(State(), MoleController::kDirectAppearTrigger);
}

TEST_F(MoleTest, BelowTheUnlockLevelThereIsNoMoleUntilTheLevelUpThatReachesIt) {
  ItemPlaced();
  // Taken from the locker, so the test keeps to one level below the unlock level if that level
  // moves; the level 5 built later must still reach it.
  Build(FeatureLockerManager::Instance().TreeLevelToUnlockFeatures() - 1);
  EXPECT_EQ(Mole().Controller(), nullptr);
  EXPECT_EQ(Mole().CurrentMole(), nullptr);
  EXPECT_EQ(Mole().MoleRDB()->Count(), 0);
  // Three seconds is longer than the one second a new record waits for its first appearance, so a
  // mole counting down by mistake would have had time to show.
  Seconds(3);
  EXPECT_EQ(appearances_, 0);

  Build(5);
  ASSERT_NE(Mole().Controller(), nullptr);
  EXPECT_EQ(Mole().Controller()->Node()->GetTransform()->Position(), glm::vec3(2, 0, 3));
  EXPECT_TRUE(Shown());
  // This showing comes from the build and not from an expired countdown, hence the direct trigger.
  EXPECT_EQ(State(), MoleController::kDirectAppearTrigger);
}

TEST_F(MoleTest, WithoutAnItemTheMoleNeverShowsAndItsCountdownStartsOverAtEachExpiry) {
  Build(5);
  ASSERT_NE(Mole().Controller(), nullptr);
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Marked());
  // The value is 35, the cooldown of the level 5 row, and not the 1 second a new record starts
  // with.
  EXPECT_EQ(Countdown(), kCooldown + 5) << "the attempt to show restarted the countdown";
  // 35.5 seconds cover the 35 ticks the countdown needs, with half a second to spare so that the
  // check does not fall on a tick.
  Seconds(kCooldown + 5.5);
  EXPECT_FALSE(Shown());
  EXPECT_NEAR(Countdown(), kCooldown + 5, 1) << "expired and started over";
  EXPECT_EQ(appearances_, 0);
  // The disappear trigger is taken even though this mole was never shown.
  EXPECT_EQ(State(), MoleController::kDisappearTrigger);
}

TEST_F(MoleTest, LeavingSendsTheMoleAwayUntilItsCooldownHasPassedInGameSeconds) {
  ItemPlaced();
  Build(5);
  // Stands for the player leaving the offer.
  Mole().RestartCooldown();
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(Marked());
  EXPECT_EQ(Countdown(), kCooldown + 5);
  EXPECT_EQ(State(), MoleController::kDisappearTrigger);

  // After 34.5 seconds one of the 35 ticks is still to come, and the full second that follows
  // contains it. The half-second offset also absorbs the frame that State() steps.
  Seconds(kCooldown + 5 - 0.5);
  EXPECT_FALSE(Shown());
  Seconds(1);
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(Marked());
  // One showing from the build and one from the expired countdown.
  EXPECT_EQ(appearances_, 2);
  // A mole that comes out after its countdown uses the animated trigger, where a build uses the
  // direct one.
  EXPECT_EQ(State(), MoleController::kAppearTrigger);
  Seconds(5);
  EXPECT_EQ(appearances_, 2) << "the countdown left the tick when the mole showed";
}

TEST_F(MoleTest, ACountdownAndTheShownStateSurviveARebuildAndASave) {
  ItemPlaced();
  Build(5);
  Mole().RestartCooldown();
  // Ten ticks and half a second: 35 - 10 leaves 25, read well away from the next tick.
  Seconds(10.5);
  const double left = Countdown();
  EXPECT_NEAR(left, kCooldown + 5 - 10, 0.01);

  Build(6);
  EXPECT_FALSE(Shown()) << "a rebuild does not skip the cooldown";
  // The record moves to the level 6 row, yet the countdown stays at 25 and does not start over at
  // that row's 36.
  EXPECT_EQ(Countdown(), left);
  EXPECT_EQ(Mole().CurrentMole()->Data()->TreeLevel, 6);
  EXPECT_EQ(appearances_, 1);
  Seconds(1);
  EXPECT_EQ(Countdown(), left - 1) << "one countdown on the tick, not two";

  OrlinTimeManager::Instance().SaveEverything(true);
  auto stored = Stored();
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->Count(), 1);
  // This value was reached by the tick just before the save, so an older stored copy would not
  // match it.
  EXPECT_EQ(stored->ToArray()[0]->TimeUntilNextMoleSpawn(), left - 1);
  EXPECT_FALSE(stored->ToArray()[0]->MoleIsActiveInWorld());

  // Shows the mole while the countdown still has seconds left.
  Mole().SpawnMole();
  EXPECT_TRUE(Shown());
  Build(7);
  EXPECT_TRUE(Shown()) << "a level-up while shown shows it again";
  EXPECT_EQ(State(), MoleController::kDirectAppearTrigger);
  // The first build, SpawnMole and the build at level 7 count once each; the build at level 6 fell
  // within the cooldown and adds none.
  EXPECT_EQ(appearances_, 3);
}

TEST_F(MoleTest, ShowingSendingAwayAndTapsBeforeTheMoleIsSetUpAreIgnored) {
  ItemPlaced();
  // Level 2 is below the unlock level, so the build leaves the manager without a mole and without
  // a current record.
  Build(2);
  Mole().SpawnMole();
  Mole().RestartCooldown();
  EXPECT_EQ(Mole().CurrentMole(), nullptr);
  EXPECT_EQ(appearances_, 0);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Warning, "before the mole is set up"));

  // A reward earned meanwhile still runs, on the tree's record.
  Mole().ActivateBooster(Mole().GetMoleRewardById(1));
  EXPECT_TRUE(Mole().IsMoleBoosterOfTypeActive(MoleRewardsType::EcoGen));
  // The activation itself created the record, since none was current before it.
  EXPECT_EQ(Mole().MoleRDB()->Count(), 1);
}

TEST_F(MoleTest, ATapOpensTheChoiceOnlyWhileTheWorldTakesTaps) {
  ItemPlaced();
  Build(5);
  int taps = 0;
  // The event is static and outlives this test, while the handler captures a local counter; the
  // token held here ends the subscription with the scope.
  const auto tapped = MoleController::OnMoleTapped.Subscribe([&] { ++taps; });
  engine::PointerEventData click(nullptr);
  // Both clicks use the same event data and the same mole, so only the gate can explain the
  // different result.
  HudGate::Instance().SetAllInteractionsEnabled(false);
  Mole().Controller()->OnPointerClick(click);
  EXPECT_EQ(taps, 0);
  HudGate::Instance().SetAllInteractionsEnabled(true);
  Mole().Controller()->OnPointerClick(click);
  EXPECT_EQ(taps, 1);
}

TEST_F(MoleTest, ARewardRunsForItsTimeRestartsAtItsFullTimeAndIsSavedWhenItStarts) {
  ItemPlaced();
  Build(5);
  std::vector<int> started;
  std::vector<int> ended;
  int ticks = 0;
  // The ids are kept in the order of the events, which the last two checks compare as whole
  // sequences.
  const auto onStart = Mole().OnMoleBoosterActivated.Subscribe(
      [&](const MoleManager::RewardPtr& r) { started.push_back(r->ID); });
  const auto onEnd = Mole().OnMoleBoosterDeactivated.Subscribe(
      [&](const MoleManager::RewardPtr& r) { ended.push_back(r->ID); });
  const auto onTick = Mole().OnMoleBoosterTick.Subscribe([&] { ++ticks; });

  // From here on the settings in a file, as the game keeps them.
  const std::filesystem::path file = dataDir_ / "mole-settings.db";
  auto store = std::make_shared<engine::SettingsStore>(file);
  // The store is swapped after the build and before the activation, so the reward's save goes to
  // the file.
  engine::SettingsStore::SetDefault(store);
  const auto ecoGen = Mole().GetMoleRewardById(1);
  Mole().ActivateBooster(ecoGen);
  // Committed at its start: a kill right after the video keeps the reward.
  ASSERT_TRUE(store->WaitUntilWritten());
  // A second store opened on the same file shows what reached the disk, not what the first one
  // holds in memory.
  const engine::SettingsStore disk(file);
  const auto stored =
      Quarn::Serialization::CustomSerializer::DeserializeFromString<MoleRuntimeDatabase>(
          disk.GetString(MoleManager::kRecordKey));
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->Count(), 1);
  // Still the full 60, because no game second passes between the start and this read.
  EXPECT_EQ(stored->ToArray()[0]->GetActiveMoleBoosters().Get(1), 60);
  EXPECT_TRUE(Mole().IsMoleBoosterOfTypeActive(MoleRewardsType::EcoGen));
  EXPECT_EQ(ActiveMoleRewardValue(MoleRewardsType::EcoGen), 200);
  // 20.5 seconds hold 20 ticks, so 60 - 20 leaves 40.
  Seconds(20.5);
  EXPECT_EQ(Mole().GetRemainingMoleBoosterDurationInSeconds(1), 40);
  EXPECT_EQ(ticks, 20) << "one tick a second";
  Mole().ActivateBooster(ecoGen);
  EXPECT_EQ(Mole().GetRemainingMoleBoosterDurationInSeconds(1), 60) << "restarted, not added";

  // An instant reward stays in the dictionary for its time (0): it ends on the next tick.
  Mole().ActivateBooster(Mole().GetMoleRewardById(2));
  // One tick serves both rewards: reward 2 goes from 0 to -1 and ends, while reward 1 goes from 60
  // to 59, the value expected after the rebuild.
  Seconds(1);
  EXPECT_EQ(ended, std::vector<int>{2});
  EXPECT_EQ(Mole().GetRemainingMoleBoosterDurationInSeconds(2), 0);

  Build(6);
  EXPECT_EQ(Mole().GetRemainingMoleBoosterDurationInSeconds(1), 59) << "kept across a rebuild";
  // The remaining 59 ticks bring reward 1 to exactly 0, which already counts as ended.
  Seconds(59);
  EXPECT_FALSE(Mole().IsMoleBoosterOfTypeActive(MoleRewardsType::EcoGen));
  EXPECT_EQ(ActiveMoleRewardValue(MoleRewardsType::EcoGen), 0);
  // Reward 1 is listed twice because restarting it raises the activation event again, but it ends
  // only once.
  EXPECT_EQ(started, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(ended, (std::vector<int>{2, 1}));
}

TEST_F(MoleTest, ProductionReadsTheRunningRewardOfAType) {
  ItemPlaced();
  Build(5);
  EXPECT_EQ(Mole().GetMoleRewardByType(MoleRewardsType::EcoGen)->ID, 1) << "the table's first";
  EXPECT_EQ(Mole().GetActiveMoleRewardByType(MoleRewardsType::EcoGen), nullptr);
  // Reward 4 is the second EcoGen row, so a lookup that ignored running rewards would still return
  // row 1 and its value of 200.
  Mole().ActivateBooster(Mole().GetMoleRewardById(4));
  EXPECT_EQ(Mole().GetMoleRewardByType(MoleRewardsType::EcoGen)->ID, 4) << "the running one";
  EXPECT_EQ(ActiveMoleRewardValue(MoleRewardsType::EcoGen), 300);
  // No row has this type, so neither the running rewards nor the table can supply one.
  EXPECT_EQ(Mole().GetMoleRewardByType(MoleRewardsType::Capacity), nullptr);
}

TEST_F(MoleTest, RewardIdNamesNameTheirRowByPositionAndOthersNameNone) {
  struct Case {
    const char* name;
    int id;  // 0: none
  };
  // The number after the last underscore is a position counted from 1, so MOLE_A_B_2 names row 2.
  // With four rows, X_5 lies past the end and X_0 before the start; X_two and the empty name hold
  // no number.
  for (const Case& c : {Case{"MOLE_ECOGEN_1", 1}, Case{"MOLE_A_B_2", 2}, Case{"X_4", 4},
                        Case{"X_5", 0}, Case{"X_0", 0}, Case{"X_two", 0}, Case{"", 0}}) {
    const auto row = Mole().GetMoleRewardByRewardIdName(c.name);
    EXPECT_EQ(row ? row->ID : 0, c.id) << c.name;
  }
}

TEST_F(MoleTest, ASavedRewardWithoutARowIsDroppedFromTheRunningRewards) {
  ItemPlaced();
  Build(5);
  // Written straight into the record, past ActivateBooster, to imitate a save made with another
  // table: 99 has no row here, while 3 has one.
  Mole().CurrentMole()->GetActiveMoleBoosters().Set(99, 30);
  Mole().CurrentMole()->GetActiveMoleBoosters().Set(3, 30);
  Build(6);
  ASSERT_EQ(Mole().ActiveMoleBoosters().size(), 1u);
  EXPECT_EQ(Mole().ActiveMoleBoosters()[0]->ID, 3);
  // The id leaves the record as well as the list of running rows, so a later save no longer
  // carries it.
  EXPECT_FALSE(Mole().CurrentMole()->GetActiveMoleBoosters().ContainsKey(99));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Warning, "has no MoleRewards row"));
}

TEST_F(MoleTest, ATreeLevelTheTableDoesNotReachKeepsTheMoleAway) {
  ItemPlaced();
  // The tree has a step for level 9 but the mole table ends at 7, so the level is valid and only
  // the row is missing.
  Build(9);
  EXPECT_EQ(appearances_, 0);
  EXPECT_FALSE(Shown());
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "No Mole row for tree level 9"));
  // A direct request does not get round the missing row either.
  Mole().SpawnMole();
  EXPECT_EQ(appearances_, 0);
}

// The hook on an object of its own, with the fixture's mole animator ("appear" lasts 1.5 s).
TEST_F(MoleTest, TheAnimationHookWaitsForItsClipPlusTheDelayFromItsCreation) {
  struct Case {
    const char* clip;
    bool animator;
    double waits;  // -1: no wait starts
  };
  // The clip "appear" gives 1.5 + 0.5 = 2.0 seconds. A clip name the animator lacks adds nothing,
  // which leaves the delay of 0.5, and without an animator no wait begins.
  for (const Case& c :
       {Case{"appear", true, 2.0}, Case{"none", true, 0.5}, Case{"appear", false, -1}}) {
    // The trailing comma belongs to the animator's entry, so leaving the entry out still gives a
    // valid component list.
    const std::string animator =
        c.animator
            ? R"({"class": "Engine.Animator", "fields": {"m_Controller": "Animators/Mole"}},)"
            : "";
    const std::string reference = c.animator ? R"("animator": {"$ref": "Hook"},)" : "";
    engine::SceneData data = engine::SceneData::Parse(
        R"({"nodes": [{"name": "Hook", "components": [)" + animator +
        R"({"class": "Orlin.GameLogic.PrototypOnAnimationFinished", "fields": {)" + reference +
        R"("animationName": ")" + c.clip + R"(", "additionalDelay": 0.5}}]}]})");
    ASSERT_TRUE(data.Ok()) << data.Errors()[0];
    auto* hook = data.Instantiate().roots.at(0)->GetComponent<PrototypOnAnimationFinished>();
    ASSERT_NE(hook, nullptr);
    if (c.waits < 0) {
      EXPECT_FALSE(hook->IsWaiting()) << c.clip;
      continue;
    }
    EXPECT_TRUE(hook->IsWaiting()) << c.clip;
    // The end is bracketed by 0.1 seconds on each side: for a wait of 2.0 the hook still waits at
    // 1.9 and is done at 2.1.
    Seconds(c.waits - 0.1);
    EXPECT_TRUE(hook->IsWaiting()) << c.clip;
    Seconds(0.2);
    EXPECT_FALSE(hook->IsWaiting()) << c.clip;
  }
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
