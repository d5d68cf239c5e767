// The socket close-up of a placed item: its panel, the harvest, the upgrade with its count-up,
// an upgrade the tree's level refuses (in the panel and in the detail dialog), the detail
// dialog's own close button and the way back to the tree view.
#include <gtest/gtest.h>

#include "collection/tests/collection_fixture.h"
#include "hud/widgets/upgrade_button.h"
#include "ui_framework/text/advanced_text.h"
#include "world/cameras/abstract_camera_controller.h"

namespace Orlin::UI::Testing {
namespace {

using CameraState = GameLogic::AbstractCameraController::CameraState;

TEST_F(CollectionTest, TheCloseUpHarvestsAndUpgradesBlockingInputUntilTheCountUpEnds) {
  PlayAt(3, 1000);
  Placed(kFront, kDandelion);
  auto* camera = GameLogic::AbstractCameraController::Instance();
  ASSERT_NE(camera, nullptr);
  const glm::vec3 cameraBefore = camera->Node()->GetTransform()->Position();
  OpenCloseUp(kFront);
  EXPECT_FALSE(Hud().bottomBar->ActiveSelf()) << "the half-screen layout";
  EXPECT_TRUE(Hud().backButton->ActiveSelf());
  EXPECT_EQ(Hud().CloseButtonActionCount(), 1u);
  EXPECT_NE(camera->Node()->GetTransform()->Position(), cameraBefore) << "at the socket";
  EXPECT_EQ(TextAt(std::string(kPanel) + "Name"), "Dandelion");
  EXPECT_EQ(TextAt(std::string(kPanel) + "Level/Current"), "1");
  EXPECT_EQ(TextAt(std::string(kPanel) + "Level/Max"), "/5");
  EXPECT_EQ(TextAt(std::string(kPanel) + "Capacity/Value"), "40");
  EXPECT_EQ(TextAt(std::string(kPanel) + "Capacity/Next/Text"), "+24");
  EXPECT_EQ(TextAt(std::string(kPanel) + "UpgradeButton/Cost"), "30");

  // The harvest pays the store, whatever it holds.
  auto item = Item(kDandelion);
  item->SetCurrentEcoPoints(15);
  const double beforeHarvest = Balance();
  Tap(std::string(kPanel) + "CollectButton");
  EXPECT_EQ(Balance(), beforeHarvest + 15);
  EXPECT_EQ(item->CurrentEcoPoints(), 0);

  // The upgrade: paid at once, the values count up while every tap is blocked.
  const double beforeUpgrade = Balance();
  Tap(std::string(kPanel) + "UpgradeButton");
  EXPECT_EQ(item->ItemLevel(), 2);
  EXPECT_EQ(Balance(), beforeUpgrade - 30);
  EXPECT_EQ(Events("level_reached").back(), "Type=Item Name=Dandelion Level=#2");
  ItemCloseUpMenu* panel = CloseUpMenu::Instance()->itemContainer.Get();
  ASSERT_TRUE(panel->IsCountingUp());
  EXPECT_TRUE(GameLogic::WorldInputGate::IsInputBlocked());
  EXPECT_TRUE(Shown(std::string(kMenus) + "InputBlocker"));
  const double counting = Balance();
  Tap(std::string(kPanel) + "UpgradeButton");
  EXPECT_EQ(item->ItemLevel(), 2) << "the blocker takes the tap";
  EXPECT_EQ(Balance(), counting);
  ASSERT_TRUE(StepUntil([&] { return !panel->IsCountingUp(); }, 600));
  EXPECT_FALSE(GameLogic::WorldInputGate::IsInputBlocked());
  EXPECT_FALSE(Shown(std::string(kMenus) + "InputBlocker"));
  EXPECT_EQ(item->ItemLevel(), 2) << "one upgrade";
  EXPECT_EQ(TextAt(std::string(kPanel) + "Level/Current"), "2");
  EXPECT_EQ(TextAt(std::string(kPanel) + "Capacity/Value"), "64");

  // Back: the camera where it was, free, the stack empty, the socket's bar shown again.
  Tap(kBack);
  ASSERT_TRUE(StepUntil([] { return !MenuActive(CloseUpMenu::kMenuName); }));
  Settle();
  EXPECT_EQ(Hud().CloseButtonActionCount(), 0u);
  EXPECT_EQ(camera->CurrentState(), CameraState::Free);
  EXPECT_EQ(camera->Node()->GetTransform()->Position(), cameraBefore);
  EXPECT_TRUE(Hud().bottomBar->ActiveSelf());
}

// The tree at level 1 does not allow Dandelion's second level (it needs 3): neither screen takes
// the price, blocks input or reports a level.
TEST_F(CollectionTest, AnUpgradeTheTreeLevelRefusesLeavesTheBalanceAndTheInputAlone) {
  PlayAt(1, 1000);
  Placed(kFront, kDandelion);
  OpenCloseUp(kFront);
  struct Screen {
    const char* name;
    std::function<void()> upgrade;
  };
  const Screen screens[] = {
      {"close-up", [&] { Tap(std::string(kPanel) + "UpgradeButton"); }},
      {"detail dialog",
       [&] {
         Tap(std::string(kPanel) + "InfoButton");
         ASSERT_TRUE(StepUntil([] { return DialogShown(); }));
         Settle();
         ASSERT_TRUE(Shown(std::string(kDialog) + "UpgradeButton"));
         Tap(std::string(kDialog) + "UpgradeButton");
       }},
  };
  for (const Screen& screen : screens) {
    const double before = Balance();
    screen.upgrade();
    app_.Step(5);
    EXPECT_EQ(Item(kDandelion)->ItemLevel(), 1) << screen.name;
    EXPECT_EQ(Balance(), before) << screen.name;
    EXPECT_FALSE(GameLogic::WorldInputGate::IsInputBlocked()) << screen.name;
    for (const std::string& e : Events("level_reached"))
      EXPECT_EQ(e.find("Type=Item"), std::string::npos) << screen.name << ": " << e;
  }
}

TEST_F(CollectionTest, TheDetailDialogsCloseButtonTakesItsBackActionOffTheStack) {
  PlayAt(3, 1000);
  Placed(kFront, kDandelion);
  OpenCloseUp(kFront);
  Tap(std::string(kPanel) + "InfoButton");
  ASSERT_TRUE(StepUntil([] { return DialogShown(); }));
  Settle();
  EXPECT_EQ(Hud().CloseButtonActionCount(), 2u);
  EXPECT_FALSE(Shown(std::string(kDialog) + "PlaceButton")) << "opened from the close-up";

  // An upgrade in the dialog counts up, then refreshes the close-up's panel.
  Tap(std::string(kDialog) + "UpgradeButton");
  EXPECT_TRUE(GameLogic::WorldInputGate::IsInputBlocked());
  ASSERT_TRUE(StepUntil([] { return !ItemDetailDialogue::Instance()->IsCountingUp(); }, 600));
  EXPECT_FALSE(GameLogic::WorldInputGate::IsInputBlocked());
  EXPECT_EQ(Item(kDandelion)->ItemLevel(), 2);
  EXPECT_EQ(CloseUpMenu::Instance()->itemContainer->currentLevelText->GetText(), "2");

  Tap(std::string(kDialog) + "CloseButton");
  ASSERT_TRUE(StepUntil([] { return !ItemDetailDialogue::Instance()->Node()->ActiveSelf(); }));
  EXPECT_EQ(Hud().CloseButtonActionCount(), 1u) << "the dialog's action went with it";
  EXPECT_TRUE(MenuActive(CloseUpMenu::kMenuName));
  // So the next back press closes the close-up.
  Tap(kBack);
  ASSERT_TRUE(StepUntil([] { return !MenuActive(CloseUpMenu::kMenuName); }));
  EXPECT_EQ(Hud().CloseButtonActionCount(), 0u);
}

TEST_F(CollectionTest, SwappingOpensThePlacementListAndBackReturnsToTheCloseUp) {
  PlayAt(3, 1000);
  Placed(kFront, kDandelion);
  OpenCloseUp(kFront);
  Tap(std::string(kPanel) + "SwapButton");
  ASSERT_TRUE(StepUntil([] { return MenuActive(ItemPlacementMenu::kMenuName); }));
  Settle();
  EXPECT_EQ(ItemPlacementMenu::CurrentSocketController(), Controller(kFront));
  EXPECT_EQ(ItemPlacementMenu::Instance()->Entries().size(), 3u);
  Tap(kBack);
  ASSERT_TRUE(StepUntil([] { return MenuActive(CloseUpMenu::kMenuName); }))
      << "the socket still holds its item";
  Settle();
  EXPECT_EQ(Hud().CloseButtonActionCount(), 1u);
}

}  // namespace
}  // namespace Orlin::UI::Testing
