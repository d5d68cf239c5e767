// The floating eco-point numbers on the shipped game scene and content: the tree's production
// rises above the tree once a second, a harvest shows the paid amount at its socket, nothing
// rises while zen mode has closed the HUD's gate (the acorn counter then shows its balance), and
// every copy goes back to the pool after its clip; the water bar's drop plays at a watering and
// its animator follows the level.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "backend/formatting/currency_utilities.h"
#include "backend/hub/backend_manager.h"
#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/core/scene_changes.h"
#include "engine/core/scene_node.h"
#include "engine/ui/events/event_data.h"
#include "engine/ui/text/text.h"
#include "hud/menus/tests/shipped_game_test.h"
#include "hud/signifiers/signifier.h"
#include "world/items/item_record.h"
#include "world/player/local_player.h"
#include "world/sockets/item_placement.h"
#include "world/sockets/socket_controller.h"
#include "world/trees/socket_record.h"
#include "world/trees/tree_controller.h"
#include "world/zen/zen_mode_manager.h"

namespace Orlin::UI {
namespace {

class HudFeedbackTest : public Testing::ShippedGameTest {
 protected:
  struct Shown {
    std::string text;
    float x = 0;
  };
  static SignifierContainer& Container() { return *SignifierContainer::Instance(); }
  // Steps `seconds` frame by frame and returns each copy that came up meanwhile.
  std::vector<Shown> Watch(double seconds) {
    std::vector<Shown> risen;
    // The copies already up before the watch are not counted.
    std::set<std::int64_t> up = ActiveIds(nullptr);
    const int frames = static_cast<int>(seconds * 60 + 0.5);
    for (int f = 0; f < frames; ++f) {
      app_.Step();
      const std::set<std::int64_t> now = ActiveIds([&](engine::SceneNode* copy) {
        if (up.count(copy->InstanceId())) return;
        const auto rect = engine::UiDriver::ScreenRect(copy);
        risen.push_back({copy->GetComponentInChildren<engine::Text>()->GetText(),
                         rect ? rect->Center().x : -1.0f});
      });
      up = now;
    }
    return risen;
  }
  // The ids of the copies up now; `each` hears every one of them.
  static std::set<std::int64_t> ActiveIds(const std::function<void(engine::SceneNode*)>& each) {
    std::set<std::int64_t> ids;
    engine::SceneNode* node = Container().Node();
    for (std::size_t i = 0; i < node->ChildCount(); ++i) {
      engine::SceneNode* copy = node->Child(i);
      if (!copy->ActiveSelf() || !copy->GetComponent<Signifier>()) continue;
      ids.insert(copy->InstanceId());
      if (each) each(copy);
    }
    return ids;
  }
  static std::string Text(const std::string& path) {
    return engine::UiDriver::Find(path)->GetComponent<engine::Text>()->GetText();
  }
  static std::size_t ActiveCopies() {
    std::size_t active = 0;
    engine::SceneNode* node = Container().Node();
    for (std::size_t i = 0; i < node->ChildCount(); ++i)
      if (node->Child(i)->ActiveSelf()) ++active;
    return active;
  }
};

TEST_F(HudFeedbackTest, TheTreesPointsRiseEverySecondAndNothingWhileTheGateIsClosed) {
  StartNewPlayer();
  Plant();
  GameLogic::TreeController* tree = GameLogic::TreeManager::Instance().CurrentTreeController();
  EXPECT_TRUE(Watch(2).empty()) << "a dry tree produces nothing";
  for (int i = 0; i < 3; ++i) tree->HandleClickEvent(engine::PointerEventData(nullptr));
  Watch(0.5);
  const std::vector<Shown> risen = Watch(3);
  ASSERT_EQ(risen.size(), 3u);
  for (const Shown& s : risen) {
    EXPECT_EQ(s.text, "1");
    EXPECT_NEAR(s.x, 270, 60) << "above the tree in the middle of the screen";
  }

  // Zen mode closes the gate: the points still come, their numbers do not. The acorn counter
  // counting up meanwhile shows the balance at once when zen mode changes.
  auto& acorns = Backend::BackendManager::Instance()->Player().HardCurrency();
  acorns.SetCurrent(acorns.Current() + 40);
  app_.Step(2);
  GameLogic::ZenModeManager::Instance().SetZenModeState(GameLogic::ZenModeState::TREE_VIEW);
  app_.Step();
  EXPECT_EQ(Text("Canvas/SafeArea/Menus/HUD/TopBar/Acorns/Text"),
            std::to_string(static_cast<int>(acorns.Current())));
  const double before = GameLogic::LocalPlayer::Instance().EcoPoints();
  EXPECT_TRUE(Watch(3).empty());
  EXPECT_GT(GameLogic::LocalPlayer::Instance().EcoPoints(), before);
  EXPECT_EQ(ActiveCopies(), 0u) << "every copy went back after its clip";
  EXPECT_EQ(Container().QueuedPositions(), 0u) << "drained positions leave no queue behind";
  GameLogic::ZenModeManager::Instance().SetZenModeState(GameLogic::ZenModeState::DISABLED);
  EXPECT_EQ(Watch(1.5).size(), 1u);
}

TEST_F(HudFeedbackTest, AHarvestShowsThePaidAmountAtItsSocket) {
  StartNewPlayer();
  Plant();
  ASSERT_EQ(
      GameLogic::ItemPlacement::PlaceItem("GroundFront", GameData::ItemEnum::ItemSort::Dandelion),
      GameLogic::ItemPlacement::Result::Placed);
  auto row = Backend::BackendManager::Instance()->GameData().GetSocketByName("GroundFront");
  std::shared_ptr<GameLogic::SocketRecord> socket;
  ASSERT_TRUE(Tree().Sockets()->TryGetBySocketSettings(*row, socket));
  const auto item = socket->CurrentItem();
  item->Settings()->Animals.clear();  // no visitor adds numbers of its own
  app_.Step(30);
  const auto* nodes = GameLogic::TreeManager::Instance().SpawnedNodesOf(socket.get());
  ASSERT_TRUE(nodes && nodes->socketSceneNode);
  auto* controller = nodes->socketSceneNode->GetComponent<GameLogic::SocketController>();
  const double amount = item->CurrentBoostedCapacity();
  item->SetCurrentEcoPoints(amount);
  Watch(1.2);  // the tree, still dry, produces nothing
  const double balance = GameLogic::LocalPlayer::Instance().EcoPoints();

  // The first amount of a place shows at once, inside the tap.
  const std::set<std::int64_t> before = ActiveIds(nullptr);
  std::vector<std::string> risen;
  const std::uint64_t changes = engine::SceneChanges::UiCount();
  controller->HandleClickEvent(engine::PointerEventData(nullptr));
  EXPECT_GT(engine::SceneChanges::UiCount(), changes) << "the number is drawn";
  ActiveIds([&](engine::SceneNode* copy) {
    if (!before.count(copy->InstanceId()))
      risen.push_back(copy->GetComponentInChildren<engine::Text>()->GetText());
  });
  EXPECT_EQ(GameLogic::LocalPlayer::Instance().EcoPoints(), balance + amount);
  EXPECT_EQ(risen, std::vector<std::string>{CurrencyUtilities::CurrencyToString(amount)});
  // Its clip moves it on every frame: each one is drawn anew.
  for (int frame = 0; frame < 3; ++frame) {
    const std::uint64_t last = engine::SceneChanges::UiCount();
    app_.Step();
    EXPECT_GT(engine::SceneChanges::UiCount(), last) << frame;
  }
}

TEST_F(HudFeedbackTest, TheWaterBarsDropPlaysAtAWateringAndItsAnimatorFollowsTheLevel) {
  StartNewPlayer();
  Plant();
  const std::string bar = "Canvas/SafeArea/Menus/HUD/TopBar/WaterBar";
  auto* animator = engine::UiDriver::Find(bar)->GetComponent<engine::Animator>();
  auto* drop = engine::UiDriver::Find(bar + "/Drop")->GetComponent<engine::Animation>();
  ASSERT_TRUE(animator && drop);
  app_.Step(2);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("empty")) << "a new tree is dry";
  EXPECT_FALSE(drop->IsPlaying());

  GameLogic::TreeController* tree = GameLogic::TreeManager::Instance().CurrentTreeController();
  tree->HandleClickEvent(engine::PointerEventData(nullptr));
  EXPECT_TRUE(drop->IsPlaying());
  app_.Step(30);
  EXPECT_FALSE(drop->IsPlaying()) << "the drop's clip is short";
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("still"));

  const auto* step = Tree().GetCurrentTreeData();
  Tree().AddWater(step->PerfectWaterLevel);
  app_.Step(12);
  EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("full"));
}

}  // namespace
}  // namespace Orlin::UI
