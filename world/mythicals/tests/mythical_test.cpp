// The mythical creatures: draws without repeats, the stay at the tree's anchor timed on the game
// clock and its production boost, a restart during and after a stay, and draws or models that
// are missing.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "foundation/serialization/stash_manager.h"
#include "progression/notifiers/notifier_manager.h"
#include "world/managers/progress_managers.h"
#include "world/mythicals/mythical_booster_effect.h"
#include "world/mythicals/mythical_controller.h"
#include "world/mythicals/mythical_manager.h"
#include "world/tests/economy_fixture.h"
#include "world/trees/tree_controller.h"

namespace Orlin::GameLogic::Testing {
namespace {

using Species = GameData::MythicalEnum::MythicalSpecies;
using Status = GameData::MythicalEnum::MythicalCaptureStatus;

// Runs the manager in a built world with three creatures of different Duration (100, 60 and 30 s)
// and the same boost. Tests move the game clock with Seconds and single frames with app_.Step,
// because records change at once while scene objects need frames.
class MythicalTest : public EconomyTest {
 protected:
  MythicalTest() {
    // Set before a test calls Build, since the records are made from these rows when the manager
    // loads. Tests that need another table replace it before Build too.
    hub_->GameData().SetMythicalDatas({Row("Unicorn_V1", Species::Unicorn_V1, 100),
                                       Row("MysticalDeer_V1", Species::MysticalDeer_V1, 60),
                                       Row("MysticalBear_V1", Species::MysticalBear_V1, 30)});
  }

  static std::shared_ptr<GameData::MythicalData> Row(const char* name, Species species,
                                                     int duration) {
    auto row = std::make_shared<GameData::MythicalData>();
    row->Name = name;
    row->Species = species;
    // 150 percent makes the expected production factor 1.5 for whichever creature is drawn.
    row->BoostPercentage = 150;
    row->Duration = duration;
    return row;
  }
  static MythicalManager& Mythicals() { return MythicalManager::Instance(); }

  // The world built at that tree level (5 unlocks the features).
  void Build(int level) {
    // The level comes first because the feature lock is read while the world is built.
    Tree()->SetTreeLevel(level);
    TreeManager::Instance().ShutDown();
    TreeManager::Instance().Initialize();
    // The bound lets a build that never yields a tree fail in the test's own checks instead of
    // hanging.
    for (int i = 0; i < 30 && !TreeManager::Instance().CurrentTreeController(); ++i) app_.Step();
    app_.Step();
  }
  // Brings the drawn creature and steps until its object stands (or frames ran out).
  void Spawn() {
    Mythicals().SpawnNextMythical();
    // Steps only while no object stands. With an earlier creature still in the scene the loop ends
    // at once and the caller has to step itself.
    for (int i = 0; i < 30 && !Mythicals().CurrentMythicalSceneNode(); ++i) app_.Step();
  }
  // What one tree tick adds to the player's points.
  static double TreeTick() {
    // The water level is put back to the same value before each measurement, so two results differ
    // only by the boost.
    Tree()->SetWaterLevel(50);
    const double before = LocalPlayer::Instance().EcoPoints();
    TreeManager::Instance().CurrentTreeController()->HandleTreeTimer();
    return LocalPlayer::Instance().EcoPoints() - before;
  }
  // A stored record set with the unicorn's stay started `ago` seconds back on the game clock,
  // as a previous run left it.
  void StoreStayStarted(double ago) {
    auto db = std::make_shared<MythicalRuntimeDatabase>();
    auto record = std::make_shared<MythicalRecord>(hub_->GameData().MythicalDatas()[0]);
    record->SetAlreadyUsed(true);
    // Activated at the present clock time, then the clock is moved on: 40 leaves 60 of the
    // unicorn's 100 seconds, 120 puts the end 20 seconds in the past.
    record->Activate();
    db->Add(record);
    Quarn::StashManager::SetObject(MythicalManager::kRecordKey, db);
    activationTime_ = record->ActivationTime();
    Seconds(ago);
  }

  engine::DateTime activationTime_;
};

// No frame runs inside the loop, so this checks the records alone, without models or scene
// objects.
TEST_F(MythicalTest, ThreeDrawsHaveNoRepeatAndThenThePassStartsOverWithoutTheOneAtTheTree) {
  Build(5);
  ASSERT_EQ(Mythicals().MythicalRDB()->Count(), 3);
  ASSERT_NE(Mythicals().NextMythicalRecord(), nullptr) << "the first run draws one";
  std::set<Species> brought;
  for (int i = 0; i < 3; ++i) {
    Mythicals().SpawnNextMythical();
    brought.insert(Mythicals().CurrentMythicalRecord()->GetSpecies());
    // Drawn after the spawn, so the creature at the tree is already used and active. In the third
    // round all three are used: the flags are cleared and the two that are not at the tree remain.
    Mythicals().SetNextMythicalRecord();
    ASSERT_NE(Mythicals().NextMythicalRecord(), nullptr);
    EXPECT_EQ(Mythicals().GetNextMythicalRecord(), Mythicals().NextMythicalRecord());
  }
  EXPECT_EQ(brought.size(), 3u) << "no creature twice in a pass";
  const auto current = Mythicals().CurrentMythicalRecord();
  EXPECT_NE(Mythicals().NextMythicalRecord(), current) << "the new pass leaves the active one out";
  EXPECT_FALSE(Mythicals().NextMythicalRecord()->AlreadyUsed());
  int flagged = 0;
  for (const auto& record : *Mythicals().MythicalRDB()) flagged += record->IsNext() ? 1 : 0;
  // More than one flag would make the draw restored after a restart depend on record order.
  EXPECT_EQ(flagged, 1);
  EXPECT_EQ(Mythicals().GetRecordForMythicalSpecies(Species::None), nullptr);
  EXPECT_EQ(Mythicals().GetRecordForMythicalSpecies(Species::Unicorn_V2), nullptr);
  EXPECT_EQ(Mythicals().GetRecordForMythicalSpecies(Species::MysticalBear_V1)->GetSpecies(),
            Species::MysticalBear_V1);
}

TEST_F(MythicalTest, AStayStandsAtTheAnchorBoostsProductionAndEndsAfterItsDurationInGameSeconds) {
  Build(5);
  // Measured before any creature comes, as the base for the boosted tick and for the one after the
  // stay.
  const double plain = TreeTick();
  ASSERT_GT(plain, 0);
  int activated = 0, deactivated = 0, ticks = 0;
  const auto a = Mythicals().OnMythicalActivated.Subscribe([&] { ++activated; });
  const auto d = Mythicals().OnMythicalDeactivated.Subscribe([&] { ++deactivated; });
  const auto t = Mythicals().OnMythicalTick.Subscribe([&] { ++ticks; });

  // Held separately because the manager drops its current record at the end of the stay, while the
  // checks below still read it.
  const auto record = Mythicals().NextMythicalRecord();
  Spawn();
  ASSERT_NE(Mythicals().Controller(), nullptr) << "placeholder object without a model";
  const engine::Transform* placed = Mythicals().CurrentMythicalSceneNode()->GetTransform();
  EXPECT_EQ(placed->Position(), glm::vec3(4, 0, -1));
  EXPECT_EQ(placed->LocalScale(), glm::vec3(3));
  EXPECT_EQ(activated, 1);
  EXPECT_TRUE(record->CurrentlyActive());
  EXPECT_EQ(record->CaptureStatus(), Status::Seen);
  EXPECT_TRUE(NotifierManager::Instance().HasNotifiersOfType("MythicalNotifier"));
  EXPECT_DOUBLE_EQ(TreeTick(), plain * 1.5);
  EXPECT_EQ(Mythicals().CurrentBoostPercentage(), 150);

  const int duration = record->Data()->Duration;
  // For a Duration of 60 this passes 58.5 s. About 1.5 s are left, which truncates to the 1
  // expected below.
  Seconds(duration - 1.5);
  EXPECT_TRUE(record->CurrentlyActive());
  EXPECT_EQ(deactivated, 0);
  EXPECT_EQ(record->RemainingDurationInSeconds(), 1);
  // The one-second tick's phase is free: within the last 1.5 s one tick finds less than a second.
  Seconds(1.5);
  EXPECT_FALSE(record->CurrentlyActive()) << "ends at the tick with less than a second left";
  EXPECT_EQ(deactivated, 1);
  // The first and the last second may fall outside the counted ticks, so a stay of 60 s must give
  // at least 58.
  EXPECT_GE(ticks, duration - 2);
  EXPECT_EQ(Mythicals().CurrentMythicalRecord(), nullptr);
  EXPECT_EQ(Mythicals().CurrentMythicalSceneNode(), nullptr);
  EXPECT_TRUE(record->AlreadyUsed());
  EXPECT_DOUBLE_EQ(TreeTick(), plain);
}

TEST_F(MythicalTest, TheNextCreatureCutsTheStayShortWithoutDeactivation) {
  Build(5);
  int deactivated = 0;
  const auto d = Mythicals().OnMythicalDeactivated.Subscribe([&] { ++deactivated; });
  Spawn();
  const auto first = Mythicals().CurrentMythicalRecord();
  // Without this draw the second spawn would bring the first creature again.
  Mythicals().SetNextMythicalRecord();
  Spawn();
  // The first creature's object still stands, so Spawn took no step; this frame lets the spawn
  // tasklet run and remove it.
  app_.Step();
  EXPECT_FALSE(first->CurrentlyActive());
  EXPECT_TRUE(first->AlreadyUsed());
  EXPECT_NE(Mythicals().CurrentMythicalRecord(), first);
  EXPECT_TRUE(Mythicals().CurrentMythicalRecord()->CurrentlyActive());
  // The manager clears the active flag directly instead of calling Deactivate, so the event stays
  // silent.
  EXPECT_EQ(deactivated, 0);
}

TEST_F(MythicalTest, ARestartDuringAStayResumesItWithTheSameStart) {
  StoreStayStarted(40);
  int activations = 0;
  // Subscribed after the stay was stored, so the activation made there is not counted. Resuming
  // must add none, or the start time would be reset.
  const auto on = MythicalRecord::OnActivate.Subscribe([&](Species) { ++activations; });
  Build(5);
  const auto current = Mythicals().CurrentMythicalRecord();
  ASSERT_NE(current, nullptr);
  EXPECT_EQ(current->GetSpecies(), Species::Unicorn_V1);
  EXPECT_EQ(current->ActivationTime(), activationTime_);
  // The tolerance covers the frames stepped in Build and the truncation to whole seconds.
  EXPECT_NEAR(current->RemainingDurationInSeconds(), 60, 1);
  for (int i = 0; i < 30 && !Mythicals().CurrentMythicalSceneNode(); ++i) app_.Step();
  EXPECT_NE(Mythicals().CurrentMythicalSceneNode(), nullptr);
  EXPECT_EQ(activations, 0);
  EXPECT_NE(Mythicals().NextMythicalRecord(), current);
  Seconds(61);
  EXPECT_EQ(Mythicals().CurrentMythicalRecord(), nullptr);
}

TEST_F(MythicalTest, AStayThatRanOutWhileClosedEndsDuringStart) {
  StoreStayStarted(120);
  int deactivated = 0;
  // Subscribed before Build, because the overdue stay ends inside Initialize and the event would
  // otherwise be missed.
  const auto d = Mythicals().OnMythicalDeactivated.Subscribe([&] { ++deactivated; });
  Build(5);
  EXPECT_EQ(deactivated, 1);
  EXPECT_EQ(Mythicals().CurrentMythicalRecord(), nullptr);
  const auto unicorn = Mythicals().GetRecordForMythicalSpecies(Species::Unicorn_V1);
  EXPECT_FALSE(unicorn->CurrentlyActive());
  EXPECT_TRUE(unicorn->AlreadyUsed());
  // A spawn started by mistake would begin in a frame, so one is run before looking for an object.
  app_.Step();
  EXPECT_EQ(Mythicals().CurrentMythicalSceneNode(), nullptr) << "nothing spawned";
}

TEST_F(MythicalTest, BelowTheFeatureLevelARunningStayIsNotRestored) {
  StoreStayStarted(40);
  Build(2);
  for (int i = 0; i < 5; ++i) app_.Step();
  EXPECT_EQ(Mythicals().CurrentMythicalRecord(), nullptr);
  EXPECT_EQ(Mythicals().CurrentMythicalSceneNode(), nullptr);
  // The record keeps its active flag although the manager has no current creature; only the lookup
  // is skipped below the feature level.
  EXPECT_TRUE(Mythicals().GetRecordForMythicalSpecies(Species::Unicorn_V1)->CurrentlyActive());
}

TEST_F(MythicalTest, ADrawWithoutACandidateDrawsNothingAndTheStaySavedIsFound) {
  hub_->GameData().SetMythicalDatas({Row("Unicorn_V1", Species::Unicorn_V1, 100)});
  Build(5);
  const auto only = Mythicals().NextMythicalRecord();
  ASSERT_NE(only, nullptr);
  Mythicals().SpawnNextMythical();
  // The only creature is at the tree: nothing to draw, and no crash.
  Mythicals().SetNextMythicalRecord();
  EXPECT_EQ(Mythicals().NextMythicalRecord(), only) << "the previous draw is kept";
  // The default is null, so a non-null result proves that something was stored. The test never
  // saves: the spawn does it.
  const auto stored = Quarn::StashManager::GetObject(MythicalManager::kRecordKey,
                                                     std::shared_ptr<MythicalRuntimeDatabase>());
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->Count(), 1);
  EXPECT_TRUE(stored->ToArray()[0]->CurrentlyActive()) << "the stay is saved when it starts";
  EXPECT_EQ(stored->ToArray()[0]->ActivationTime(), only->ActivationTime());
}

TEST_F(MythicalTest, TheStayIsTimedFromTheSpawnWhateverTheModelDoes) {
  Build(5);
  const auto record = Mythicals().NextMythicalRecord();
  Mythicals().SpawnNextMythical();
  // No frame has run the model's load yet: the stay and its boost run from the spawn.
  EXPECT_TRUE(record->CurrentlyActive());
  EXPECT_EQ(Mythicals().CurrentBoostPercentage(), 150);
  // One second beyond the Duration leaves room for the tick's phase.
  Seconds(record->Data()->Duration + 1);
  EXPECT_FALSE(record->CurrentlyActive());
  EXPECT_EQ(Mythicals().CurrentMythicalRecord(), nullptr);
  EXPECT_EQ(Mythicals().CurrentBoostPercentage(), 0);
}

TEST_F(MythicalTest, TheBoosterEffectRunsWhileACreatureStaysAndLeavesTheEventsWhenDestroyed) {
  Build(5);
  // An effect made while a stay runs starts on; one made before starts off.
  const auto make = [] {
    engine::SceneNode* node = engine::SceneNode::Create("MythicalBoosterEffect");
    // The node is inactive while the component is added, so the effect object is assigned before
    // activation lets the script start.
    node->SetActive(false);
    auto* effect = node->AddComponent<MythicalBoosterEffect>();
    effect->boosterEffectObject = engine::SceneNode::Create("Effect", node);
    node->SetActive(true);
    return effect;
  };
  // Lives through the whole test and must follow two stays, while the one made later is destroyed
  // in the middle of the first.
  MythicalBoosterEffect* before = make();
  engine::SceneNode* shown = before->boosterEffectObject.Get();
  EXPECT_FALSE(shown->ActiveSelf());
  Spawn();
  EXPECT_TRUE(shown->ActiveSelf());
  MythicalBoosterEffect* during = make();
  EXPECT_TRUE(during->boosterEffectObject->ActiveSelf());
  // Destroyed during a stay on purpose: the end of this stay and the next spawn still raise
  // events, which must no longer reach it.
  engine::Object::DestroyImmediate(during->Node());

  Seconds(Mythicals().CurrentMythicalRecord()->Data()->Duration + 1);
  EXPECT_EQ(Mythicals().CurrentMythicalRecord(), nullptr);
  EXPECT_FALSE(shown->ActiveSelf()) << "off when the creature left";
  // The earlier draw is the creature that just left, so a new one is needed before spawning.
  Mythicals().SetNextMythicalRecord();
  Spawn();
  EXPECT_TRUE(shown->ActiveSelf()) << "on again for the next one";
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
