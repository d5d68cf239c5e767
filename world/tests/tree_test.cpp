// The tree: its record's rules, the manager's records across starts, and the controller's
// watering and production on the one-second tick.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "backend/hub/backend_manager.h"
#include "engine/assets/scene_data.h"
#include "engine/core/scene_node.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/hud_gate.h"
#include "world/player/local_player.h"
#include "world/scene/world_input_gate.h"
#include "world/tests/world_fixture.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_controller.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

namespace Orlin::GameLogic::Testing {
namespace {

using engine::DateTime;
using engine::TimeSpan;

// The fixture's tree row has steps of levels 0, 1, 2 and 5; level 1: 1 point per second, 5 water
// a tap, capacity 110, minimum 11, perfect 77, bonus 1.5, drain 0.5 a second after 10 s.
class TreeTest : public WorldTest {
 protected:
  // The hub comes first, since the clock takes its time from the backend. EXPECT is used because a
  // fatal ASSERT does not compile in a constructor.
  TreeTest() {
    StartHub();
    RunUntilReady();
    EXPECT_TRUE(StartClock());
    LocalPlayer::Instance().Load();
  }
  // Runs before the base fixture's destructor, so the player shuts down while the engine and
  // services still exist.
  ~TreeTest() override { LocalPlayer::Instance().Shutdown(); }

  // Asks the manager on each call, so after a restart it gives the tree now in force and not an
  // earlier record.
  static std::shared_ptr<TreeRecord> Tree() { return TreeManager::Instance().CurrentTree(); }
  static DateTime Now() { return OrlinTimeManager::Instance().CurrentTime(); }
  static double Balance() { return LocalPlayer::Instance().EcoPoints(); }

  // A tree controller on its own node, for the current tree at `level` with `water`.
  TreeController& Controller(int level, double water) {
    // Level and water are set before Initialize, so the controller starts from them. The scene
    // node owns the returned controller: the reference is good until that node is destroyed.
    Tree()->SetTreeLevel(level);
    Tree()->SetWaterLevel(water);
    auto* node = engine::SceneNode::Create("Tree");
    auto* controller = node->AddComponent<TreeController>();
    controller->Initialize(Tree());
    return *controller;
  }
  // Calls the click handler directly, without an event system. The position matters only to the
  // drag test, which compares it with where the drag began.
  static void Tap(TreeController& tree, glm::vec2 at = {100, 100}) {
    engine::PointerEventData click(nullptr);
    click.position = at;
    tree.OnPointerClick(click);
  }
};

TEST_F(TreeTest, AFirstStartMakesOneLevelZeroTreeAndARestartKeepsIt) {
  ASSERT_NE(Tree(), nullptr);
  EXPECT_EQ(Tree()->TreeLevel(), 0);
  EXPECT_EQ(Tree()->Settings()->Name, "Oak");
  // The same guid after the restart proves that the record was read back; a newly made tree at
  // level 0 would fail here and on the fields below.
  const std::string guid = Tree()->Guid();
  Tree()->SetTreeLevel(2);
  Tree()->SetWaterLevel(40);
  Tree()->SetUpgradeInProgress(true);
  Tree()->SetUpgradeReadyTime(Now() + TimeSpan::FromSeconds(30));

  TreeManager::Instance().ShutDown();
  TreeManager::Instance().Initialize();
  ASSERT_NE(Tree(), nullptr);
  EXPECT_EQ(TreeManager::Instance().TreeRDB()->Count(), 1);
  EXPECT_EQ(Tree()->Guid(), guid);
  EXPECT_EQ(Tree()->TreeLevel(), 2);
  EXPECT_EQ(Tree()->WaterLevel(), 40);
  EXPECT_TRUE(Tree()->UpgradeInProgress());
  // The ready time is kept as a moment and not as seconds left, so the clock's progress is allowed
  // for by the tolerance.
  EXPECT_NEAR((Tree()->UpgradeReadyTime() - Now()).TotalSeconds(), 30, 0.5);
}

TEST_F(TreeTest, ATreeTableWhoseFirstRowIsNotIdOneStillFindsItsTreeOnRestart) {
  const auto& rows = hub_->GameData().Trees();
  ASSERT_FALSE(rows.empty());
  // Changes the shared row itself, so the manager sees a table that starts at id 7.
  rows.front()->ID = 7;
  // Saving the emptied set makes the next start a first start, with no record for the old id.
  TreeManager::Instance().TreeRDB()->Clear();
  TreeManager::Instance().Save();
  // The first start makes the tree for row 7 and the second must find it again. A lookup fixed on
  // id 1 would miss it.
  for (int start = 0; start < 2; ++start) {
    TreeManager::Instance().ShutDown();
    TreeManager::Instance().Initialize();
  }
  EXPECT_EQ(TreeManager::Instance().TreeRDB()->Count(), 1);
  EXPECT_EQ(Tree()->Settings()->ID, 7);
}

TEST_F(TreeTest, LevelUpFollowsTheStepsAndStopsAtTheTop) {
  std::vector<int> raised;
  // The event is static and the handler holds a reference to a local, so it is removed before the
  // test ends.
  const auto handle =
      TreeRecord::OnTreeLevelUpgraded.Add([&](int level) { raised.push_back(level); });
  // Three calls walk the steps 0 to 1, 2 and 5, skipping the levels that have no step. The fourth
  // finds nothing higher: it raises no event, leaves level 5 and logs the error.
  for (int i = 0; i < 4; ++i) TreeManager::Instance().LevelUpCurrentTree();
  TreeRecord::OnTreeLevelUpgraded.Remove(handle);
  EXPECT_EQ(raised, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(Tree()->TreeLevel(), 5);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Cannot upgrade higher"));
}

TEST_F(TreeTest, TheStepInForceFallsBackToTheFirstAndTheVersionsOnlyRise) {
  auto row = std::make_shared<GameData::TreeData>();
  GameData::UpdateSteps first;
  // The row's only step is for level 1, so a new record that has not been levelled up has no step
  // of its own and gets the first.
  first.Level = 1;
  first.WaterCapacity = 50;
  row->TreeUpdateSteps = {first};
  TreeRecord tree(row);
  // Compares addresses: the record hands out a pointer into the row's own steps, not a copy.
  EXPECT_EQ(tree.GetCurrentTreeData(), &row->TreeUpdateSteps[0]);

  TreeRuntimeDatabase trees;
  trees.SetDataVersion(5);
  // A lower version is ignored, so 5 stays; the sockets keep 4 over 2 in the same way.
  trees.SetDataVersion(3);
  EXPECT_EQ(trees.DataVersion(), 5);
  tree.Sockets()->SetDataVersion(4);
  tree.Sockets()->SetDataVersion(2);
  EXPECT_EQ(tree.Sockets()->DataVersion(), 4);
}

TEST_F(TreeTest, WaterStaysInTheTankWhateverTheAmount) {
  Tree()->SetTreeLevel(1);
  struct Case {
    double start, add, expected;
  };
  // 108 + 5 would be 113 and stops at the capacity of 110; 20 - 50 would be -30 and stops at 0.
  const Case cases[] = {{0, 5, 5}, {108, 5, 110}, {20, -50, 0}, {20, -5, 15}};
  for (const Case& c : cases) {
    Tree()->SetWaterLevel(c.start);
    Tree()->AddWater(c.add);
    EXPECT_EQ(Tree()->WaterLevel(), c.expected) << c.start << " + " << c.add;
  }
  Tree()->SetWaterLevel(10);
  // Draining -500 from 10 would add up to 510, so the upper limit has to hold in DrainWater as
  // well as in AddWater.
  Tree()->DrainWater(-500);
  EXPECT_EQ(Tree()->WaterLevel(), 110) << "a negative drain stops at the full tank";
  Tree()->DrainWater(200);
  EXPECT_EQ(Tree()->WaterLevel(), 0);
}

TEST_F(TreeTest, TimeAwayCapsTheWater) {
  Tree()->SetTreeLevel(1);  // capacity 110
  struct Case {
    double away, expected;
    bool raised;
  };
  // Time away sets a ceiling on the water instead of draining it by the second: 90 s allows half
  // of 110, 150 s a quarter and 200 s nothing. After 30 s the 88 is within the ceiling, so nothing
  // changes and no event is raised.
  const Case cases[] = {{30, 88, false}, {90, 55, true}, {150, 27.5, true}, {200, 0, true}};
  for (const Case& c : cases) {
    // The case before may have lowered the water, so each starts again from 88.
    Tree()->SetWaterLevel(88);
    LocalPlayer::Instance().Record()->SetOfflineBonusStartTime(Now() -
                                                               TimeSpan::FromSeconds(c.away));
    int events = 0;
    const auto handle = TreeRecord::OnTreeWaterLevelChanged.Add([&](bool added) {
      // The flag tells added water from lost water, and time away can only take it.
      EXPECT_FALSE(added);
      ++events;
    });
    Tree()->CheckOfflineWaterLevel();
    TreeRecord::OnTreeWaterLevelChanged.Remove(handle);
    EXPECT_DOUBLE_EQ(Tree()->WaterLevel(), c.expected) << c.away << " s away";
    EXPECT_EQ(events, c.raised ? 1 : 0) << c.away << " s away";
  }
}

// With a backend whose time is its own (as a hosted one's is), the device's clock moved a day
// forward between two runs does not end a running upgrade's countdown.
TEST_F(TreeTest, TheDeviceClockMovedForwardDoesNotEndACountdown) {
  // Starts level with the device clock, so only the separate advances below set the two apart.
  auto server = std::make_shared<engine::ManualWallClock>(app_.WallClock().UtcNowTicks());
  services_.serverClock = server;
  services_.Restart();
  ASSERT_TRUE(StartClock());
  Tree()->SetUpgradeInProgress(true);
  Tree()->SetUpgradeReadyTime(Now() + TimeSpan::FromSeconds(3600));
  app_.WallClock().AdvanceSeconds(86400);
  server->AdvanceSeconds(60);
  // Fetches the server time again, as a new run would. Of the 3600 s about 3540 are left; by the
  // device clock the upgrade would be 82800 s overdue.
  ASSERT_TRUE(StartClock());
  std::vector<int> ticks;
  const auto handle =
      TreeRecord::OnUpgradeTick.Add([&](TreeRecord*, int seconds) { ticks.push_back(seconds); });
  TreeManager::Instance().HandleUpgradeTick();
  TreeRecord::OnUpgradeTick.Remove(handle);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_GT(ticks[0], 3400);
  EXPECT_LE(ticks[0], 3600);
}

TEST_F(TreeTest, ARunningUpgradeTicksItsWholeSecondsOnTheGameClock) {
  struct Case {
    double readyIn;
    int reported;
  };
  // The fraction is cut towards zero: 2.7 reports 2 and -0.4 reports 0, where rounding down would
  // give -1. An overdue upgrade goes on reporting, with negative seconds.
  const Case cases[] = {{2.7, 2}, {-0.4, 0}, {-1.5, -1}};
  for (const Case& c : cases) {
    std::vector<int> ticks;
    const auto handle =
        TreeRecord::OnUpgradeTick.Add([&](TreeRecord*, int seconds) { ticks.push_back(seconds); });
    Tree()->SetUpgradeInProgress(false);
    // With no upgrade running this call must report nothing; a tick here would show as a second
    // entry in the list.
    TreeManager::Instance().HandleUpgradeTick();
    Tree()->SetUpgradeInProgress(true);
    Tree()->SetUpgradeReadyTime(Now() + TimeSpan::FromSeconds(c.readyIn));
    // Called in the same frame as the ready time was set, so the clock has not moved and the
    // fraction is exact.
    TreeManager::Instance().HandleUpgradeTick();
    TreeRecord::OnUpgradeTick.Remove(handle);
    EXPECT_EQ(ticks, std::vector<int>{c.reported}) << c.readyIn;
  }
}

TEST_F(TreeTest, TheManagerTicksUpgradesOncePerSecondAfterASecondInitialize) {
  // If this subscribed to the clock again, the three seconds below would give six ticks.
  TreeManager::Instance().Initialize();  // already initialised
  int ticks = 0;
  const auto handle = TreeRecord::OnUpgradeTick.Add([&](TreeRecord*, int) { ++ticks; });
  Tree()->SetUpgradeInProgress(true);
  Tree()->SetUpgradeReadyTime(Now() + TimeSpan::FromSeconds(60));
  Seconds(3);
  TreeRecord::OnUpgradeTick.Remove(handle);
  EXPECT_EQ(ticks, 3);
}

TEST_F(TreeTest, ThreeTapsStartProductionAndTheWaterDrainsAfterItsCooldown) {
  TreeController& tree = Controller(1, 0);
  const double start = Balance();
  // Each tap adds 5 water, so two give 10, just short of the minimum, and the third gives 15.
  Tap(tree);
  Tap(tree);
  Seconds(1);
  EXPECT_EQ(Balance(), start) << "10 water is below the minimum of 11";
  Tap(tree);
  EXPECT_EQ(Tree()->WaterLevel(), 15);
  Seconds(5);
  // One point a second for five seconds; 15 is far below the perfect level of 77, so there is no
  // bonus.
  EXPECT_DOUBLE_EQ(Balance(), start + 5);
  EXPECT_EQ(Tree()->WaterLevel(), 15) << "no drain within the cooldown";
  // Now 15 s after the last tap, 5 s beyond the cooldown: at 0.5 a second about 2.5 water is gone.
  Seconds(10);
  EXPECT_LT(Tree()->WaterLevel(), 15);
  // Some 25 s of draining leave about 2.5 water, well under the minimum of 11.
  Seconds(20);
  EXPECT_LT(Tree()->WaterLevel(), 11);
  const double stopped = Balance();
  Seconds(3);
  EXPECT_EQ(Balance(), stopped) << "production stops below the minimum";
}

TEST_F(TreeTest, TheProductionStepFollowsTheWaterThresholds) {
  struct Case {
    double water, produced;
  };
  // The minimum counts as enough, so 11 produces and 10.9 does not. The perfect level has to be
  // exceeded: 77 still gives 1, while 80 gives 1 x 1.5.
  const Case cases[] = {{11, 1}, {10.9, 0}, {77, 1}, {80, 1.5}};
  for (const Case& c : cases) {
    TreeController& tree = Controller(1, c.water);
    const double before = Balance();
    // One direct call stands for one second's tick, so no frames run and the water stays as set.
    tree.HandleTreeTimer();
    EXPECT_DOUBLE_EQ(Balance() - before, c.produced) << c.water;
    // Removes this case's controller at once, so that the next case works with a single one.
    engine::Object::DestroyImmediate(tree.Node());
  }
}

TEST_F(TreeTest, ATreeWithoutASeedNeitherProducesNorLosesWater) {
  // 50 water is above level 1's minimum and 80 s is well past its cooldown, so only level 0 can
  // explain that nothing changes.
  Controller(0, 50);
  const double start = Balance();
  Seconds(80);
  EXPECT_EQ(Balance(), start);
  EXPECT_EQ(Tree()->WaterLevel(), 50);
}

TEST_F(TreeTest, TapsWaterOnlyWhenAllowedAndNotAtTheEndOfADrag) {
  TreeController& tree = Controller(1, 0);
  HudGate::Instance().SetAllInteractionsEnabled(false);
  Tap(tree);
  EXPECT_EQ(Tree()->WaterLevel(), 0) << "interactions closed";
  HudGate::Instance().SetAllInteractionsEnabled(true);

  WorldInputGate::SetPendingTransition(true);
  Tap(tree);
  EXPECT_EQ(Tree()->WaterLevel(), 0) << "a menu transition is pending";
  // The gate is static and would go on refusing the taps below if it stayed set.
  WorldInputGate::SetPendingTransition(false);

  struct Case {
    float moved;
    double water;
  };
  // The cases build on each other's water. A click 8 px from the start of the drag is a tap and
  // gives 5, one at 12 px is a drag and leaves 5, and one at 9.9 px is a tap again and gives 10.
  const Case cases[] = {{8, 5}, {12, 5}, {9.9f, 10}};
  for (const Case& c : cases) {
    engine::PointerEventData drag(nullptr);
    drag.position = {100, 100};
    tree.OnBeginDrag(drag);
    // The click comes between the begin and the end of the drag, while the controller still knows
    // where the drag started.
    Tap(tree, {100 + c.moved, 100});
    tree.OnEndDrag(drag);
    EXPECT_EQ(Tree()->WaterLevel(), c.water) << c.moved << " px";
  }
}

TEST_F(TreeTest, TheUpgradeEffectGivesTheHudAndInputBackAfterItsWait) {
  // A component added in code has no upgrade effect, since that field is filled from scene data.
  TreeController& tree = Controller(2, 0);
  HudGate::Instance().SetActive(false);
  HudGate::Instance().SetInteractable(false);
  WorldInputGate::SetInputBlocked(true);
  tree.OnTreeUpgradeEffect();  // no effect set: at once
  // No frame has been stepped, so the HUD must be back within the call itself.
  EXPECT_TRUE(HudGate::Instance().IsActive());
  EXPECT_FALSE(WorldInputGate::IsInputBlocked());
}

TEST_F(TreeTest, WithAnEffectTheHudAndInputComeBackAfterTheEffectsWait) {
  // Scene data is used here because it can fill the controller's fields: the reference names the
  // child node, and the wait is 2 s.
  engine::SceneData data = engine::SceneData::Parse(R"({"nodes": [{"name": "Tree",
    "components": [{"class": "Orlin.GameLogic.TreeController", "fields": {
      "upgradeEffect": {"$ref": "Tree/Upgrade"}, "upgradeEffectWaitDurationInSeconds": 2}}],
    "children": [{"name": "Upgrade"}]}]})");
  ASSERT_TRUE(data.Ok()) << data.Errors()[0];
  engine::SceneNode* node = data.Instantiate().roots.at(0);
  auto* tree = node->GetComponent<TreeController>();
  ASSERT_NE(tree, nullptr);
  // The fixture's world build would give input back when its model fails to load.
  TreeManager::Instance().ShutDown();
  // The manager still hands out its current tree after ShutDown, so the record can be used without
  // the manager reacting to it.
  Tree()->SetTreeLevel(2);
  tree->Initialize(Tree());
  engine::SceneNode* effect = node->FindChild("Upgrade");
  EXPECT_FALSE(effect->ActiveSelf()) << "inactive until played";
  HudGate::Instance().SetActive(false);
  WorldInputGate::SetInputBlocked(true);
  tree->OnTreeUpgradeEffect();
  EXPECT_TRUE(effect->ActiveSelf());
  // 1.5 s is inside the wait of 2 s and the further second ends it, so the two checks lie on
  // either side.
  Seconds(1.5);
  EXPECT_FALSE(HudGate::Instance().IsActive());
  EXPECT_TRUE(WorldInputGate::IsInputBlocked());
  Seconds(1);
  EXPECT_TRUE(HudGate::Instance().IsActive());
  EXPECT_TRUE(HudGate::Instance().IsInteractable());
  EXPECT_FALSE(WorldInputGate::IsInputBlocked());
}

TEST_F(TreeTest, ALevelUpWhoseModelCannotLoadGivesTheHudAndInputBack) {
  HudGate::Instance().SetActive(false);
  WorldInputGate::SetInputBlocked(true);
  TreeManager::Instance().LevelUpCurrentTree();
  // Calls the handler directly with the level just reached, so the model load is asked for whether
  // or not the manager listens to the event.
  TreeManager::Instance().HandleTreeLevelUpgradedEvent(1);
  // Gives the load a few frames to fail and the HUD and input to be given back.
  app_.Step(5);
  EXPECT_TRUE(HudGate::Instance().IsActive());
  EXPECT_FALSE(WorldInputGate::IsInputBlocked());
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Oak_Level01"));
  // The failed model does not undo the level-up.
  EXPECT_EQ(Tree()->TreeLevel(), 1);
}

// A tree row without steps has no level and so no model: said in the log, and the HUD and input
// are given back as for a model that cannot load.
TEST_F(TreeTest, ATreeRowWithoutStepsIsLoggedAndGivesTheHudAndInputBack) {
  // Settings() gives the shared row and not a copy, so the manager's handler finds it without
  // steps too.
  Tree()->Settings()->TreeUpdateSteps.clear();
  TreeManager::Instance().Save();
  HudGate::Instance().SetActive(false);
  WorldInputGate::SetInputBlocked(true);
  TreeManager::Instance().HandleTreeLevelUpgradedEvent(0);
  app_.Step(5);
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "\"Oak\" has no steps"));
  EXPECT_TRUE(HudGate::Instance().IsActive());
  EXPECT_FALSE(WorldInputGate::IsInputBlocked());
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
