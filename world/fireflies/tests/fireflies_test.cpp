// The fireflies in the built world: spawning on the game-time timer at the tree's anchors up to
// the cap, collecting (the freed place, the progress and the bonus), restarts with fireflies
// in the record, and the faults of an empty queue, a stored count above the anchors and a
// device clock moved either way.
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "backend/gamedata/progression_data.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/particles/particle_system.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/hud_gate.h"
#include "world/fireflies/fireflies_manager.h"
#include "world/fireflies/firefly_controller.h"
#include "world/fireflies/firefly_screens.h"
#include "world/player/player_record.h"
#include "world/tests/economy_fixture.h"
#include "world/trees/tree_controller.h"

namespace Orlin::GameLogic::Testing {
namespace {

// The bonus row below uses the same value, so Seconds(kSpawnSeconds) covers one spawn interval.
constexpr double kSpawnSeconds = 20;
// The world positions of the tree's three anchors, in the order they are first filled. The tests
// compare them exactly, so a change to the anchors of the built tree must be repeated here.
const glm::vec3 kAnchors[] = {{1, 1, 0}, {0, 2, 1}, {-1, 1, 0}};

// Records each call instead of drawing it, so a test can check the values as well as how often the
// display was asked to show.
struct ShownProgress final : IFireflyProgressDisplay {
  void Show(int collected, int max, double reward) override {
    shown.emplace_back(collected, max, reward);
  }
  std::vector<std::tuple<int, int, double>> shown;
};
// Only notes the offer. It pays nothing and resets no count, so a collected count that has reached
// 5 stays there.
struct ShownReward final : IFirefliesRewardDialogue {
  void Show(double reward, int max) override { shown.emplace_back(reward, max); }
  std::vector<std::pair<double, int>> shown;
};

// Prepares the bonus row, the effect node and both recording screens. The constructor builds no
// world at a chosen level: each test calls Build first with the tree level it needs.
class FirefliesTest : public EconomyTest {
 protected:
  FirefliesTest() {
    auto row = std::make_shared<GameData::FirefliesBonusData>();
    row->FirefliesCountToTrigerBonus = 5;
    row->TimeSpanToSpawnNextFirefly = static_cast<int>(kSpawnSeconds);
    row->MaxActiveFireFlies = 3;
    // Entry n belongs to tree level n, so level 5 gives 700. Its neighbours 40 and 900 differ,
    // which makes an index that is off by one visible.
    for (double bonus : {10.0, 20.0, 30.0, 40.0, 700.0, 900.0})
      row->BonusForTreeLevel.push_back({bonus});
    hub_->GameData().SetFirefliesBonusDatas({row});
    // The collect effect the scene data holds.
    effect_ = engine::SceneNode::Create(FirefliesManager::kCollectEffectName);
    effect_->AddComponent<engine::ParticleSystem>();
    Fireflies().SetProgressDisplay(&progress_);
    Fireflies().SetRewardDialogue(&reward_);
  }
  // The screens are members of this fixture, so the manager has to let go of its pointers to them
  // before they are destroyed.
  ~FirefliesTest() override {
    Fireflies().SetProgressDisplay(nullptr);
    Fireflies().SetRewardDialogue(nullptr);
    TreeManager::Instance().ShutDown();
  }

  static FirefliesManager& Fireflies() { return FirefliesManager::Instance(); }
  static PlayerRecord& Record() { return *LocalPlayer::Instance().Record(); }

  // The world built again at that tree level (3 unlocks the features).
  void Build(int level) {
    // The level is set before the teardown, so the world that comes up afterwards is built for it.
    Tree()->SetTreeLevel(level);
    TreeManager::Instance().ShutDown();
    TreeManager::Instance().Initialize();
    // The tree controller can take several frames to appear. The limit of 30 steps keeps a build
    // that never finishes from hanging the test.
    for (int i = 0; i < 30 && !TreeManager::Instance().CurrentTreeController(); ++i) app_.Step();
    app_.Step();
  }
  // Follows the order of ActiveFireflies, where a new firefly stands last; the tests rely on this
  // when they look at back() after a spawn.
  static std::vector<glm::vec3> Positions() {
    std::vector<glm::vec3> out;
    for (engine::SceneNode* node : Fireflies().ActiveFireflies())
      out.push_back(node->GetTransform()->Position());
    return out;
  }
  // Enters through the click handler, so the HUD gate still applies. No ray is cast, so a firefly
  // hidden behind the tree can be tapped as well.
  static void Tap(engine::SceneNode* firefly) {
    engine::PointerEventData click(nullptr);
    firefly->GetComponent<FireflyController>()->OnPointerClick(click);
  }
  // Taps the first firefly in the world `count` times, waiting for a new one in between.
  void Collect(int count) {
    for (int i = 0; i < count; ++i) {
      if (Fireflies().ActiveFireflies().empty()) Seconds(kSpawnSeconds);
      // A failed ASSERT leaves only this helper, not the test that called it. The tapping stops,
      // and the caller goes on to its own checks.
      ASSERT_FALSE(Fireflies().ActiveFireflies().empty());
      Tap(Fireflies().ActiveFireflies().front());
    }
  }

  engine::SceneNode* effect_ = nullptr;
  ShownProgress progress_;
  ShownReward reward_;
};

// The free anchors form a queue. After two spawns only the third is left in it; collecting the
// first firefly puts the first anchor behind that one, so the next two spawns use the third and
// then the first.
TEST_F(FirefliesTest, OneSpawnsEveryIntervalAtTheAnchorsInOrderUpToTheCapAndAFreedPlaceComesLast) {
  Build(5);
  ASSERT_TRUE(FirefliesManager::IsInitialized());
  // Nothing after 19 seconds and one firefly after the 20th pins the interval from both sides.
  Seconds(kSpawnSeconds - 1);
  EXPECT_TRUE(Fireflies().ActiveFireflies().empty());
  Seconds(1);
  EXPECT_EQ(Positions(), std::vector<glm::vec3>({kAnchors[0]}));
  EXPECT_TRUE(Fireflies().ActiveFireflies()[0]->ActiveInHierarchy()) << "shown in the world";
  Seconds(kSpawnSeconds);
  EXPECT_EQ(Positions(), std::vector<glm::vec3>({kAnchors[0], kAnchors[1]}));
  EXPECT_EQ(Fireflies().ActiveFireflies()[1]->GetTransform()->LocalScale(), glm::vec3(2));

  // The first one is collected: its place goes behind the third anchor.
  Tap(Fireflies().ActiveFireflies().front());
  // Two separate figures of the record move with one tap: the active count falls from 2 to 1 and
  // the collected count rises from 0 to 1.
  EXPECT_EQ(Record().ActiveFirefliesInWorld(), 1);
  EXPECT_EQ(Record().CollectedFireflies(), 1);
  Seconds(kSpawnSeconds);
  EXPECT_EQ(Positions().back(), kAnchors[2]);
  Seconds(kSpawnSeconds);
  EXPECT_EQ(Positions().back(), kAnchors[0]);
  EXPECT_EQ(Record().ActiveFirefliesInWorld(), 3);

  // All three anchors are taken here, so a spawn attempt would find the queue empty. The absence
  // of that error shows that the cap is checked before an anchor is asked for.
  Seconds(kSpawnSeconds * 5);
  EXPECT_EQ(Fireflies().ActiveFireflies().size(), 3u) << "the cap holds";
  EXPECT_EQ(Record().ActiveFirefliesInWorld(), 3);
  EXPECT_FALSE(app_.Log().Contains(engine::LogType::Error, FirefliesManager::kEmptyQueueError));
}

// The spawn timer counts game time. Ten seconds before the clock jumps a day and ten after it add
// up to one interval of 20, and the first firefly comes exactly then.
TEST_F(FirefliesTest, TheDeviceClockMovedEitherWayNeitherSpawnsNorHoldsOne) {
  Build(5);
  Seconds(kSpawnSeconds / 2);
  app_.WallClock().AdvanceSeconds(24 * 3600);
  app_.Step();
  EXPECT_TRUE(Fireflies().ActiveFireflies().empty()) << "a clock moved forward spawns nothing";
  Seconds(kSpawnSeconds / 2);
  EXPECT_EQ(Fireflies().ActiveFireflies().size(), 1u);
  // Together with the day forward this leaves the device clock about a day behind its start; a
  // timer that compared wall times would now wait that long.
  app_.WallClock().AdvanceSeconds(-48 * 3600);
  Seconds(kSpawnSeconds);
  EXPECT_EQ(Fireflies().ActiveFireflies().size(), 2u) << "a clock moved back holds nothing";
  // Two fireflies are out and the cap is 3, so a week's jump and three more intervals add a single
  // one.
  app_.WallClock().AdvanceSeconds(7 * 24 * 3600);
  Seconds(kSpawnSeconds * 3);
  EXPECT_EQ(Record().ActiveFirefliesInWorld(), 3);
}

TEST_F(FirefliesTest, TheFifthCollectionOpensTheRewardWithTheLevelsBonusInsteadOfTheProgress) {
  Build(5);
  Collect(4);
  ASSERT_EQ(progress_.shown.size(), 4u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(progress_.shown[static_cast<std::size_t>(i)], std::make_tuple(i + 1, 5, 700.0));
  EXPECT_TRUE(reward_.shown.empty());
  // Unset after four collections and set after the fifth: the flag marks reaching the trigger, not
  // the first firefly collected.
  EXPECT_FALSE(Quarn::StashManager::GetBool(FirefliesManager::kCollectedFlagKey, false));
  EXPECT_EQ(effect_->GetComponent<engine::ParticleSystem>()->IsPlaying(), true);

  Collect(1);
  EXPECT_EQ(progress_.shown.size(), 4u);
  ASSERT_EQ(reward_.shown.size(), 1u);
  EXPECT_EQ(reward_.shown[0], std::make_pair(700.0, 5)) << "level 5: the fifth entry";
  EXPECT_TRUE(Quarn::StashManager::GetBool(FirefliesManager::kCollectedFlagKey, false));

  // The dialog was closed without paying: the count stays at the trigger, the next one asks again.
  EXPECT_EQ(Record().CollectedFireflies(), 5);
  Collect(1);
  EXPECT_EQ(reward_.shown.size(), 2u);
  EXPECT_EQ(progress_.shown.size(), 4u);
}

TEST_F(FirefliesTest, ATapWhileTheWorldTakesNoTapsLeavesTheFireflyAndTheCounts) {
  Build(5);
  Seconds(kSpawnSeconds);
  ASSERT_EQ(Fireflies().ActiveFireflies().size(), 1u);
  // The gate is shut just around the tap. HandleClickEvent then returns before it reaches the
  // manager or the pool, which is why neither count moves.
  HudGate::Instance().SetAllInteractionsEnabled(false);
  Tap(Fireflies().ActiveFireflies().front());
  HudGate::Instance().SetAllInteractionsEnabled(true);
  EXPECT_EQ(Fireflies().ActiveFireflies().size(), 1u);
  EXPECT_EQ(Record().ActiveFirefliesInWorld(), 1);
  EXPECT_EQ(Record().CollectedFireflies(), 0);
  EXPECT_TRUE(progress_.shown.empty());
}

// The stored count is brought into the range from 0 to the three anchors: 2 stays 2, 7 becomes 3
// and -1 becomes 0. The record takes the corrected value too.
TEST_F(FirefliesTest, ARebuildBringsBackTheRecordedFirefliesAtTheFirstAnchorsClampedToThem) {
  // (stored in the record, fireflies at the rebuild)
  for (const auto& [stored, shown] : {std::pair{2, 2}, {7, 3}, {-1, 0}}) {
    SCOPED_TRACE(stored);
    Build(5);
    // Written while a world is up, so the next Build tears that world down before it reads the
    // count. The case works only if the teardown leaves the stored number alone.
    Record().SetActiveFirefliesInWorld(stored);
    Build(5);
    EXPECT_EQ(static_cast<int>(Fireflies().ActiveFireflies().size()), shown);
    EXPECT_EQ(Record().ActiveFirefliesInWorld(), shown);
    const auto at = Positions();
    // The second pointer is the end of the range, so a shown count of 0 expects an empty list.
    EXPECT_EQ(at, std::vector<glm::vec3>(kAnchors, kAnchors + shown));
  }
  // Torn down: back in the pool, the count kept for the next build.
  TreeManager::Instance().ShutDown();
  EXPECT_FALSE(FirefliesManager::IsInitialized());
  EXPECT_TRUE(Fireflies().ActiveFireflies().empty());
  // The last case stored -1, which the rebuild turned into 0; the teardown keeps that value and
  // does not produce it.
  EXPECT_EQ(Record().ActiveFirefliesInWorld(), 0);
  EXPECT_FALSE(app_.Log().Contains(engine::LogType::Error, FirefliesManager::kEmptyQueueError));
}

TEST_F(FirefliesTest, WithoutAFreePlaceNothingIsTakenOrCountedAndTheFaultIsLogged) {
  // More fireflies allowed than the tree has anchors.
  hub_->GameData().FirefliesBonusDatas().front()->MaxActiveFireFlies = 5;
  Build(5);
  // The first three intervals fill the anchors. In the later ones the count of 3 is still below
  // the cap of 5, so a spawn is tried and meets the empty queue.
  Seconds(kSpawnSeconds * 6);
  EXPECT_EQ(Fireflies().ActiveFireflies().size(), 3u);
  EXPECT_EQ(Record().ActiveFirefliesInWorld(), 3) << "the record counts only fireflies placed";
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, FirefliesManager::kEmptyQueueError));
}

// Level 2 is just below the 3 that unlocks the features. The manager stays uninitialized, so three
// full intervals pass without a spawn.
TEST_F(FirefliesTest, BelowTheFeatureLevelNoFireflyComes) {
  Build(2);
  EXPECT_FALSE(FirefliesManager::IsInitialized());
  Seconds(kSpawnSeconds * 3);
  EXPECT_TRUE(Fireflies().ActiveFireflies().empty());
  EXPECT_EQ(Record().ActiveFirefliesInWorld(), 0);
}

TEST_F(FirefliesTest, AFireflyShowsTheLookOfTheHighestLevelTheTreeReached) {
  Build(5);
  Seconds(kSpawnSeconds);
  FireflyController* firefly =
      Fireflies().ActiveFireflies().front()->GetComponent<FireflyController>();
  // Gives the firefly two looks of one node each, at levels `first` and `second`, and returns
  // which of the two is active for a tree at `level`.
  const auto look = [&](int level, int first, int second) {
    firefly->SetVisualizationsForTreeLevels({});
    std::vector<FireflyVisualization> looks(2);
    looks[0].treeLevel = first;
    looks[1].treeLevel = second;
    for (auto& entry : looks)
      entry.visualizationObjects.emplace_back(engine::SceneNode::Create("look"));
    // The controller receives a copy of the list, but both lists refer to the same nodes. The
    // local one can therefore be read to see what was switched on.
    firefly->SetVisualizationsForTreeLevels(looks);
    Tree()->SetTreeLevel(level);
    // The level changes here without a rebuild or a new enable, so the look has to be refreshed by
    // hand.
    firefly->UpdateVisualization();
    return std::pair{looks[0].visualizationObjects[0]->ActiveSelf(),
                     looks[1].visualizationObjects[0]->ActiveSelf()};
  };
  // (tree level, looks' levels) -> which look shows
  EXPECT_EQ(look(4, 0, 5), std::pair(true, false));
  EXPECT_EQ(look(5, 0, 5), std::pair(false, true));
  EXPECT_EQ(look(12, 0, 5), std::pair(false, true));
  EXPECT_EQ(look(1, 3, 8), std::pair(true, false)) << "none reached: the first";
  EXPECT_EQ(look(5, 8, 3), std::pair(false, true)) << "the highest reached, wherever it stands";

  // The template's own looks at level 5: the large one with its halo.
  Tree()->SetTreeLevel(5);
  Seconds(kSpawnSeconds);
  // The first firefly had its looks replaced above, so only a freshly spawned one still carries
  // those of the template.
  engine::SceneNode* second = Fireflies().ActiveFireflies().back();
  EXPECT_FALSE(second->FindChild("Small")->ActiveSelf());
  EXPECT_TRUE(second->FindChild("Large")->ActiveSelf());
  EXPECT_TRUE(second->FindChild("Halo")->ActiveSelf());
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
