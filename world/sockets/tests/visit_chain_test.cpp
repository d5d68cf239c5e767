// The economy in the built world: placing an item shows its model and draws visitors whose ticks
// fill its store; taps on the socket harvest or open its menus; a restart keeps everything.
#include <gtest/gtest.h>

#include "engine/core/scene_node.h"
#include "engine/render/camera.h"
#include "hud/hud_gate.h"
#include "world/animals/animal_controller.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/items/item_controller.h"
#include "world/sockets/collection_menu_seams.h"
#include "world/sockets/item_placement.h"
#include "world/sockets/socket_controller.h"
#include "world/tests/economy_fixture.h"
#include "world/time/orlin_time_manager.h"
#include "world/trees/tree_controller.h"
#include "world/zen/zen_mode_manager.h"

namespace Orlin::GameLogic::Testing {
namespace {

// Each test starts from a tree at level 1 whose scene nodes have been spawned anew. The helpers
// look up socket, nodes and controller on every call, because a rebuild or a reload replaces them
// and a kept pointer would go stale.
class VisitChainTest : public EconomyTest {
 protected:
  VisitChainTest() {
    Tree()->SetTreeLevel(1);
    Rebuild();
  }
  // The nodes appear some steps after Initialize. The limit of 30 steps lets a missing model end
  // in a failed check instead of an endless loop.
  void Rebuild() {
    TreeManager::Instance().ShutDown();
    TreeManager::Instance().Initialize();
    for (int i = 0; i < 30 && !Nodes(); ++i) app_.Step();
  }
  std::shared_ptr<SocketRecord> Socket() { return SocketNamed("Socket_1"); }
  const SpawnedSceneNodes* Nodes() {
    return TreeManager::Instance().SpawnedNodesOf(Socket().get());
  }
  SocketController* Controller() {
    return Nodes() && Nodes()->socketSceneNode
               ? Nodes()->socketSceneNode->GetComponent<SocketController>()
               : nullptr;
  }
  void Place() {
    // Set here so that the price is covered and the balance afterwards is known. A failed ASSERT
    // leaves only this helper, not the calling test.
    LocalPlayer::Instance().SetEcoPoints(1000);
    ASSERT_EQ(ItemPlacement::PlaceItem("Socket_1", kBurrow), ItemPlacement::Result::Placed);
  }
  // Steps until the item's object is there and 0.1 s more, when the visitor arrives.
  void UntilVisitorShows() {
    for (int i = 0; i < 60 && !(Nodes() && Nodes()->animalObject); ++i) app_.Step();
  }
  // Waits 0.2 + 0.05 = 0.25 s, past the double click time, so that the single click has been
  // handled on return. Without the wait a following tap would count as the second half of a double
  // click.
  void Tap() {
    engine::PointerEventData click(nullptr);
    Controller()->OnPointerClick(click);
    Seconds(SocketController::kDoubleClickTime + 0.05);
  }
};

TEST_F(VisitChainTest, APlacedItemShowsItsModelAndVisitorsFillItsStoreUpToCapacity) {
  ASSERT_NE(Controller(), nullptr) << "the tree's model opens Socket_1";
  Place();
  EXPECT_EQ(Balance(), 1000 - 50) << "a new item is bought at its price";
  auto item = ItemOf(kBurrow);
  EXPECT_TRUE(item->IsBought());
  EXPECT_EQ(Socket()->CurrentItem(), item);

  for (int i = 0; i < 30 && !Nodes()->itemSceneNode; ++i) app_.Step();
  ASSERT_NE(Nodes()->itemSceneNode, nullptr);
  EXPECT_NE(Nodes()->itemSceneNode->GetComponent<ItemController>(), nullptr);
  EXPECT_EQ(item->CurrentAnimal(), nullptr) << "no visitor before 0.1 s";

  UntilVisitorShows();
  ASSERT_NE(Nodes()->animalObject, nullptr);
  auto butterfly = AnimalOf(kButterfly);
  EXPECT_EQ(item->CurrentAnimal(), butterfly) << "the visitor is the animal manager's record";
  EXPECT_EQ(butterfly->CaptureStatus(), AnimalEnum::AnimalCaptureStatus::Seen);
  EXPECT_EQ(butterfly->Visits(), 1);
  EXPECT_EQ(item->CurrentEcoPoints(), 10) << "the visit produces once at its start";
  EXPECT_NE(services_.backend->LastArgs("ExecuteFunction/UpdateAnimalUserData")
                .dump()
                .find("\"Species\\\":100"),
            std::string::npos);

  // 10 a second; a 3 s visit ticks 4 times, the next visitor comes 0.1 s after it ended.
  std::vector<double> stores;
  // Visits start about every 3.1 s and add 4 * 10 = 40 each. The store holds 40 after 3 s, 80
  // after 6.1 s and reaches 100 at about 7.2 s, so 12 s are enough to see it stop there.
  for (int s = 0; s < 12; ++s) {
    Seconds(1);
    stores.push_back(item->CurrentEcoPoints());
  }
  // 10 from the start of the visit plus 10 from the tick after one second.
  EXPECT_EQ(stores.front(), 20);
  EXPECT_EQ(stores.back(), 100) << "the store stops at the capacity";
  for (std::size_t i = 1; i < stores.size(); ++i) EXPECT_GE(stores[i], stores[i - 1]);
  // Starts at about 0, 3.1, 6.2 and 9.3 s make four visits; asking for three leaves room for step
  // timing.
  EXPECT_GE(butterfly->Visits(), 3) << "each visit is counted";
  EXPECT_GE(butterfly->TotalVisits(), butterfly->Visits());
  EXPECT_FLOAT_EQ(Controller()->FillAmount(), 1.0f);
}

TEST_F(VisitChainTest, ATapHarvestsFromTheMarkOnAndOtherwiseOpensTheSocketsMenu) {
  ItemPlacementMenu::CurrentSocketController = nullptr;
  Tap();
  EXPECT_EQ(ItemPlacementMenu::CurrentSocketController, Controller()) << "an empty socket";
  auto item = ItemOf(kBurrow);
  // Must come before Place, or a visitor could already be on its way and change the stores set
  // below.
  item->Settings()->Animals.clear();  // no visitor adds to the store meanwhile
  Place();
  app_.Step(10);
  struct Case {
    double store;
    bool harvests;
  };
  // The item's capacity is 100, so 49 and 50 lie just below and exactly on a mark of one half, and
  // 100 is the full store.
  for (const Case c : {Case{49, false}, Case{50, true}, Case{100, true}}) {
    // Cleared for each case, since the 49 case leaves the controller here and the next ones expect
    // null.
    CloseUpMenu::CurrentSocketController = nullptr;
    item->SetCurrentEcoPoints(c.store);
    const double before = Balance();
    Tap();
    EXPECT_EQ(Balance() - before, c.harvests ? c.store : 0) << c.store;
    EXPECT_EQ(item->CurrentEcoPoints(), c.harvests ? 0 : c.store) << c.store;
    EXPECT_EQ(CloseUpMenu::CurrentSocketController, c.harvests ? nullptr : Controller()) << c.store;
  }

  // Closed gates: the HUD's, and a camera on its way.
  item->SetCurrentEcoPoints(100);
  // The full store would be harvested if either tap got through, so one check of an unchanged 100
  // at the end covers both gates. The HUD's gate is opened again before the second tap, which
  // leaves the camera state as the only thing that can stop it.
  HudGate::Instance().SetAllInteractionsEnabled(false);
  Tap();
  HudGate::Instance().SetAllInteractionsEnabled(true);
  auto* cameraNode = engine::SceneNode::Create("WorldCamera");
  cameraNode->AddComponent<engine::Camera>();
  auto* camera = cameraNode->AddComponent<AngleLookAtCameraController>();
  camera->SetCurrentState(AbstractCameraController::CameraState::Targeted);
  Tap();
  EXPECT_EQ(item->CurrentEcoPoints(), 100);
}

TEST_F(VisitChainTest, ZenModeHidesTheFillBarAndLeavingShowsItAgain) {
  SocketController* controller = Controller();
  ASSERT_NE(controller, nullptr);
  // The field is private, so the test reaches it by its reflected name and puts in a node of its
  // own to watch.
  const engine::FieldInfo* field =
      engine::ClassOf<SocketController>().FindField("ecoProgressBarContainer");
  ASSERT_NE(field, nullptr);
  engine::SceneNode* bar = engine::SceneNode::Create("FillBar");
  *static_cast<engine::Ref<engine::SceneNode>*>(field->AddressIn(controller)) = bar;
  auto& zen = ZenModeManager::Instance();
  zen.SetZenModeState(ZenModeState::TREE_VIEW);
  EXPECT_FALSE(bar->ActiveSelf());
  // The bar returns only because no close-up menu is open for this socket;
  // HandleZenModeToggledEvent would keep it hidden otherwise.
  zen.SetZenModeState(ZenModeState::DISABLED);
  EXPECT_TRUE(bar->ActiveSelf());
}

TEST_F(VisitChainTest, ARestartKeepsPlacementsStoresAndVisitsAndCountsAResumedVisitOnce) {
  Place();
  UntilVisitorShows();
  auto item = ItemOf(kBurrow);
  // A value that ticks of 10 from an empty store cannot produce, so finding at least 42 later
  // shows that the saved store was read.
  item->SetCurrentEcoPoints(42);
  const std::string itemGuid = item->Guid();
  ASSERT_EQ(AnimalOf(kButterfly)->Visits(), 1);
  // Saved explicitly because the store was changed directly after the last placement.
  OrlinTimeManager::Instance().SaveEverything(true);

  // Everything read back from the store, as at a new start.
  LocalPlayer::Instance().Shutdown();
  LocalPlayer::Instance().Load();
  for (int i = 0; i < 30 && !(Nodes() && Nodes()->animalObject); ++i) app_.Step();

  auto reloaded = ItemOf(kBurrow);
  ASSERT_NE(reloaded, nullptr);
  // The old record is still held by item, so its address cannot be reused and differing pointers
  // do mean a new record.
  EXPECT_NE(reloaded, item) << "new records from the store";
  EXPECT_EQ(reloaded->Guid(), itemGuid);
  EXPECT_EQ(Socket()->CurrentItem(), reloaded) << "the socket shares the item manager's record";
  // At least 42 and not exactly, because the resumed visit may tick while the nodes are being
  // spawned.
  EXPECT_GE(reloaded->CurrentEcoPoints(), 42);
  EXPECT_EQ(reloaded->CurrentAnimal(), AnimalOf(kButterfly))
      << "the stored visitor is the animal manager's record";
  EXPECT_EQ(AnimalOf(kButterfly)->Visits(), 1) << "the resumed visit was counted before";
  ASSERT_NE(Nodes()->animalObject, nullptr) << "the visit goes on";
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
