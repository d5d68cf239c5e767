/*
 * Runs booster records through activation, ticking, cooldown, saving and levelling on a simulated
 * clock, and checks what they do to the tree, the visit interval and a visual effect. Each test
 * builds its table rows with Row and passes them to Start, which loads the player on top of them
 * and records the manager's events in log. Owned then hands out a record with a level, and
 * Activate starts it. Time moves in two ways: Seconds runs the game so that ticks arrive, while
 * Away only advances the clocks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backend/gamedata/config_data.h"
#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/scene_node.h"
#include "foundation/serialization/stash_manager.h"
#include "world/boosters/booster_effect.h"
#include "world/boosters/booster_manager.h"
#include "world/player/local_player.h"
#include "world/tests/world_fixture.h"
#include "world/trees/tree_controller.h"
#include "world/trees/tree_manager.h"

namespace Orlin::GameLogic::Testing {
namespace {

using GameData::BoosterData;
using GameData::BoosterLevels;
using GameData::BoosterType;

// In the level lists of these tests the second number is the value, the third the running time in
// seconds and the fourth the cooldown in seconds: {1, 150, 600, 3600, 100} gives value 150, 600 s
// of running and 3600 s of cooldown.
std::shared_ptr<BoosterData> Row(int id, BoosterType type, std::vector<BoosterLevels> levels) {
  auto row = std::make_shared<BoosterData>();
  row->ID = id;
  row->Type = type;
  row->Levels = std::move(levels);
  return row;
}

// The game started with the fixture's tree (level 1: 1 point a second, 5 water a tap, perfect
// level 77, bonus 1.5) and the booster rows the test sets before the start.
class BoosterTest : public WorldTest {
 protected:
  // Stops short of loading the player. Start does that, because the booster rows must be in the
  // table first.
  BoosterTest() {
    StartHub();
    RunUntilReady();
    EXPECT_TRUE(StartClock());
  }
  // Runs before the base class and its app members are destroyed, so the player shuts down while
  // they still exist.
  ~BoosterTest() override { LocalPlayer::Instance().Shutdown(); }

  // Call it once per test, before any use of manager(). The rows go in ahead of Load, and the
  // handlers are added after it, so log holds no event of the load itself.
  void Start(std::vector<std::shared_ptr<BoosterData>> rows) {
    hub_->GameData().SetBoosterDatas(std::move(rows));
    LocalPlayer::Instance().Load();
    manager().OnBoosterActivated.Add([this](BoosterType t) { log.push_back(Name("on", t)); });
    manager().OnBoosterDeactivated.Add([this](BoosterType t) { log.push_back(Name("off", t)); });
    manager().OnBoosterTick.Add([this] { log.push_back("tick"); });
  }
  static BoosterManager& manager() { return BoosterManager::Instance(); }
  // Gives the record a level of at least 1, since a record at level 0 counts as not owned and
  // refuses to start. The null check is an EXPECT with a guard because ASSERT macros need a
  // function that returns void.
  static std::shared_ptr<BoosterRecord> Owned(BoosterType type, int level = 1) {
    auto record = manager().GetBoosterRecordByType(type);
    EXPECT_NE(record, nullptr);
    if (record) record->SetCurrentLevel(level);
    return record;
  }
  // Joins the word and the enum's number, so AnimalProduction activated reads "on2" and TreeEcoGen
  // ended reads "off1".
  static std::string Name(const char* what, BoosterType type) {
    return std::string(what) + std::to_string(static_cast<int>(type));
  }
  // Time passes with no frame (the game is closed).
  void Away(double seconds) {
    // Both clocks move by the same amount and no frame is stepped, so the cooldown shrinks while
    // the running time stays as it was.
    app_.RealClock().Advance(seconds);
    app_.WallClock().AdvanceSeconds(seconds);
  }
  static double CooldownLeft(const BoosterRecord& r) {
    return r.RemainingCooldown().TotalSeconds();
  }

  // Events in the order they arrived. Ticks carry no type, so their number and their place among
  // the on and off entries are what can be checked.
  std::vector<std::string> log;
};

TEST_F(BoosterTest, ARunCountsTicksWhileItsCooldownPassesOnTheGameClockAlsoWhileClosed) {
  Start({Row(1, BoosterType::AnimalProduction, {{1, 150, 600, 3600, 100}})});
  auto booster = Owned(BoosterType::AnimalProduction);
  ASSERT_TRUE(booster->IsAvailable()) << "a new record is available at once";
  ASSERT_TRUE(booster->Activate());
  EXPECT_EQ(log, (std::vector<std::string>{"on2"}));
  EXPECT_EQ(manager().GetActiveBoosterValue(BoosterType::AnimalProduction), 150);
  Seconds(100);
  // 600 s of running less 100 ticks leaves 500, and the cooldown, which began at the same
  // activation, is at 3600 - 100 = 3500.
  EXPECT_EQ(booster->RemainingDurationInSeconds(), 500);
  EXPECT_NEAR(CooldownLeft(*booster), 3500, 1);
  EXPECT_FALSE(booster->Activate()) << "cooling down";
  // The refused start must not refill the running time to 600.
  EXPECT_EQ(booster->RemainingDurationInSeconds(), 500);

  // The game is closed for half an hour: the autosave's record set is what the next start reads.
  OrlinTimeManager::Instance().SaveEverything(true);
  LocalPlayer::Instance().Shutdown();
  Away(1800);
  // Reads the stored set directly, before the next Load can touch it. The null default makes a
  // missing entry fail the assertion below.
  const auto stored = Quarn::StashManager::GetObject(BoosterManager::kRecordKey,
                                                     std::shared_ptr<BoosterRuntimeDatabase>());
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->Count(), 1);
  const auto reread = stored->ToArray().front();
  EXPECT_EQ(reread->RemainingDurationInSeconds(), 500) << "running time stands still";
  EXPECT_EQ(reread->CurrentLevel(), 1);
  EXPECT_EQ(reread->ActivationTime(), booster->ActivationTime());
  // 3500 s were left at the shutdown and 1800 s went by, which leaves 1700.
  EXPECT_NEAR(CooldownLeft(*reread), 1700, 1) << "the cooldown passed while closed";

  LocalPlayer::Instance().Load();
  // 500 s of running were left, so 499 ticks keep the booster active and one more ends it. The
  // pointer dates from before the shutdown, so the record it holds has to go on ticking after the
  // reload.
  Seconds(499);
  EXPECT_TRUE(booster->IsActive());
  Seconds(1);
  EXPECT_FALSE(booster->IsActive());
  EXPECT_EQ(log.back(), "tick");
  EXPECT_EQ(log[log.size() - 2], "off2") << "the end comes before that tick's event";
  EXPECT_FALSE(booster->IsAvailable());
  // The 500 s played since the load brought the cooldown from 1700 to 1200, so 1201 s pass its end
  // without a single tick.
  Away(1201);
  EXPECT_TRUE(booster->IsAvailable());
}

// One booster runs out of three records, so a tick event per record can be told from a tick event
// per running booster.
TEST_F(BoosterTest, TicksReachEveryRecordAndTheEndComesOnTheLastRunningSecond) {
  Start({Row(1, BoosterType::TreeEcoGen, {{1, 50, 2, 10, 1}}),
         Row(2, BoosterType::AnimalProduction, {{1, 150, 9, 10, 1}}),
         Row(3, BoosterType::BoostAnimalTick, {{1, 200, 9, 10, 1}})});
  ASSERT_TRUE(Owned(BoosterType::TreeEcoGen)->Activate());
  log.clear();
  Seconds(1);
  EXPECT_EQ(log, (std::vector<std::string>{"tick", "tick", "tick"}));
  EXPECT_EQ(manager().GetActiveBoosters().size(), 1u);
  log.clear();
  Seconds(1);
  // With a running time of 2 s the first second leaves 1 and the second one ends the run. The end
  // is reported ahead of the ticks of that second, and the ended record still ticks.
  EXPECT_EQ(log, (std::vector<std::string>{"off1", "tick", "tick", "tick"}));
  EXPECT_TRUE(manager().GetActiveBoosters().empty());
  EXPECT_FALSE(manager().IsBoosterActive(BoosterType::TreeEcoGen));
}

TEST_F(BoosterTest, OnlyAnOwnedAvailableBoosterStartsAndLevelsStopAtTheTable) {
  Start({Row(7, BoosterType::TreeEcoGen, {{1, 25, 60, 600, 1}, {2, 50, 120, 900, 2}})});
  // Fetched directly and not through Owned, which would raise the level from 0.
  auto booster = manager().GetBoosterRecordByType(BoosterType::TreeEcoGen);
  ASSERT_NE(booster, nullptr);
  int upgraded = 0;
  // Sums the ids, so the total shows both which booster was upgraded and how often: two upgrades
  // of id 7 give 14, and the refused third adds nothing.
  BoosterRecord::OnUpgraded.Add([&](int id) { upgraded += id; });
  // Not owned: no effect values to run with.
  EXPECT_FALSE(booster->Activate());
  EXPECT_TRUE(log.empty());
  // At level 0 the duration already reads as that of the first level, although the active value is
  // 0.
  EXPECT_EQ(booster->DurationInSeconds(), 60);
  EXPECT_EQ(manager().GetActiveBoosterValue(BoosterType::TreeEcoGen), 0);

  booster->LevelUp();
  booster->LevelUp();
  booster->LevelUp();  // the last level: refused
  EXPECT_EQ(booster->CurrentLevel(), 2);
  EXPECT_EQ(upgraded, 14);
  EXPECT_EQ(booster->DurationInSeconds(), 120);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Cannot upgrade higher"));

  // A stored level beyond a shortened table uses the last level.
  booster->SetCurrentLevel(5);
  // Level 5 in a table of two rows runs with the second one: 120 s and value 50.
  ASSERT_TRUE(booster->Activate());
  EXPECT_EQ(booster->RemainingDurationInSeconds(), 120);
  EXPECT_EQ(manager().GetActiveBoosterValue(BoosterType::TreeEcoGen), 50);

  // A reset cooldown makes it available at once; the run goes on.
  Seconds(10);
  booster->ResetCooldown();
  EXPECT_TRUE(booster->IsAvailable());
  // 120 s less the 10 played. Had the reset touched the run, this would differ.
  EXPECT_EQ(booster->RemainingDurationInSeconds(), 110);
}

// A value of 10 means 10 percent of the points the next tree level requires. With a running time
// of 0 the booster reports its start but no end.
TEST_F(BoosterTest, TheInstantBoosterPaysItsShareOfTheNextLevelOnceAndNeverRuns) {
  Start({Row(4, BoosterType::InstantEco, {{1, 10, 0, 7200, 1}})});
  const auto& tree = TreeManager::Instance().CurrentTree();
  ASSERT_NE(tree, nullptr);
  const GameData::UpdateSteps* next = tree->GetNextTreeData();
  ASSERT_NE(next, nullptr);
  const double before = LocalPlayer::Instance().EcoPoints();
  auto booster = Owned(BoosterType::InstantEco);
  ASSERT_TRUE(booster->Activate());
  // No frame runs between the two balance readings, so the tree's own production cannot mix into
  // the difference.
  EXPECT_DOUBLE_EQ(LocalPlayer::Instance().EcoPoints() - before, 0.1 * next->PointsRequired);
  EXPECT_FALSE(booster->IsActive());
  Seconds(3);
  EXPECT_EQ(std::count(log.begin(), log.end(), "off4"), 0);
  EXPECT_EQ(log.front(), "on4");
  EXPECT_NEAR(CooldownLeft(*booster), 7197, 1) << "the cooldown counts from the payout";
}

TEST_F(BoosterTest, ANewTableVersionRepointsRecordsKeepsTheirLevelAndAddsNewRows) {
  // The stored set of an older table version: booster 1 owned, and a record without data.
  auto stored = std::make_shared<BoosterRuntimeDatabase>();
  // The stored row has value 25 and the new table 40 under the same id, so the value read later
  // tells which row the record points to.
  auto owned =
      std::make_shared<BoosterRecord>(Row(1, BoosterType::TreeEcoGen, {{1, 25, 60, 600, 1}}));
  owned->SetCurrentLevel(1);
  stored->Add(owned);
  stored->Add(std::make_shared<BoosterRecord>());
  // Must be in the stash before Start, whose Load reads it.
  Quarn::StashManager::SetObject(BoosterManager::kRecordKey, stored);

  Start({Row(1, BoosterType::TreeEcoGen, {{1, 40, 60, 600, 1}}),
         Row(2, BoosterType::BoostAnimalTick, {{1, 200, 60, 600, 1}})});
  const int version = hub_->GameData().Config()->JsonVersions->BoosterVersion;
  EXPECT_EQ(manager().BoosterRDB()->DataVersion(), version);
  // The two stored records, including the one without data, plus one made for the new row 2.
  ASSERT_EQ(manager().Records().size(), 3u);
  const auto tree = manager().GetBoosterRecordByType(BoosterType::TreeEcoGen);
  EXPECT_EQ(tree->Guid(), owned->Guid());
  EXPECT_EQ(tree->CurrentLevel(), 1);
  EXPECT_EQ(tree->CurrentValue(), 40);
  // A record made for a new row starts at level 0, that is, not owned.
  EXPECT_EQ(manager().GetBoosterRecordByType(BoosterType::BoostAnimalTick)->CurrentLevel(), 0);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "does not map to an asset"));
  // Saved at once.
  const auto reread = Quarn::StashManager::GetObject(BoosterManager::kRecordKey,
                                                     std::shared_ptr<BoosterRuntimeDatabase>());
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(reread->DataVersion(), version);
  EXPECT_EQ(reread->Count(), 3);
}

// Calls the tree's timer handler by hand, one call for one second. The booster adds 5 water a
// call, and its value 50 adds half of the base point to the production.
TEST_F(BoosterTest, TheTreeBoosterAddsItsValueToProductionAndWatersEverySecond) {
  Start({Row(1, BoosterType::TreeEcoGen, {{1, 50, 600, 3600, 1}})});
  const auto& tree = TreeManager::Instance().CurrentTree();
  tree->SetTreeLevel(1);
  auto* node = engine::SceneNode::Create("Tree");
  auto* controller = node->AddComponent<TreeController>();
  controller->Initialize(tree);
  ASSERT_TRUE(Owned(BoosterType::TreeEcoGen)->Activate());
  struct Case {
    double water, produced, waterAfter;
  };
  // Below the minimum nothing is produced; above the perfect level the bonus and the booster add.
  for (const Case c : {Case{5, 0, 10}, Case{50, 1.5, 55}, Case{80, 2.0, 85}}) {
    tree->SetWaterLevel(c.water);
    const double before = LocalPlayer::Instance().EcoPoints();
    // At water 50 the call yields 1 + 0.5 = 1.5. At 80, above the perfect level 77, the bonus adds
    // another 0.5 for 2.0, where multiplying 1.5 by 1.5 would give 2.25.
    controller->HandleTreeTimer();
    EXPECT_DOUBLE_EQ(LocalPlayer::Instance().EcoPoints() - before, c.produced) << c.water;
    EXPECT_DOUBLE_EQ(tree->WaterLevel(), c.waterAfter) << c.water;
  }
  engine::Object::DestroyImmediate(node);
}

// The value is a percentage: 200 halves the interval of 1 s and 400 quarters it. A value of 0
// leaves it at 1 s and must not become a division by zero.
TEST_F(BoosterTest, TheVisitTickBoosterDividesTheTickIntervalByItsFactor) {
  Start({Row(3, BoosterType::BoostAnimalTick,
             {{1, 200, 5, 0, 1}, {2, 400, 5, 0, 1}, {3, 0, 5, 0, 1}})});
  EXPECT_FLOAT_EQ(manager().GetVisitTickInterval(), 1.0f) << "not running";
  struct Case {
    int level;
    float interval;
  };
  for (const Case c : {Case{1, 0.5f}, Case{2, 0.25f}, Case{3, 1.0f}}) {
    auto booster = Owned(BoosterType::BoostAnimalTick, c.level);
    ASSERT_TRUE(booster->Activate()) << c.level;
    EXPECT_FLOAT_EQ(manager().GetVisitTickInterval(), c.interval) << c.level;
    // Ends the run before the same record is started at the next level. The cooldown of 0 in the
    // rows makes it available again at once.
    booster->Deactivate();
  }
  EXPECT_FLOAT_EQ(manager().GetVisitTickInterval(), 1.0f);
}

TEST_F(BoosterTest, AnEffectShowsWhileItsTypeRunsAndLeavesTheEventsWhenDestroyed) {
  Start({Row(1, BoosterType::TreeEcoGen, {{1, 50, 2, 10, 1}}),
         Row(2, BoosterType::AnimalProduction, {{1, 150, 5, 10, 1}})});
  auto* root = engine::SceneNode::Create("Effect");
  auto* glow = engine::SceneNode::Create("Glow");
  glow->SetParent(root);
  glow->SetActive(false);
  auto* effect = root->AddComponent<BoosterEffect>();
  // Set before Initialize. The effect's type stays at its default, which answers to TreeEcoGen and
  // not to AnimalProduction.
  effect->boosterEffectObject = glow;
  effect->Initialize();
  EXPECT_FALSE(glow->ActiveSelf());
  ASSERT_TRUE(Owned(BoosterType::AnimalProduction)->Activate());
  EXPECT_FALSE(glow->ActiveSelf()) << "another type";
  ASSERT_TRUE(Owned(BoosterType::TreeEcoGen)->Activate());
  EXPECT_TRUE(glow->ActiveSelf());
  Seconds(2);
  EXPECT_FALSE(glow->ActiveSelf());
  engine::Object::DestroyImmediate(root);
  // AnimalProduction has 5 - 2 = 3 s left, so its end event falls into these 4 s. A handler left
  // behind by the destroyed effect would be called then.
  Seconds(4);  // the other booster ends with the effect gone
  EXPECT_FALSE(manager().IsBoosterActive(BoosterType::AnimalProduction));
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
