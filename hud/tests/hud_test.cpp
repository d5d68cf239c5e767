// The HUD: its layouts, the back button (close actions last in, first out; otherwise back to
// the default layout and out of the current menu), the gate, and waking before any tree exists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "hud/hud.h"
#include "hud/hud_gate.h"
#include "progression/progression_seams.h"
#include "ui_framework/tests/menu_scene.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/managers/progress_managers.h"

namespace Orlin::UI {
namespace {

struct HudScene : Quarn::testing_menus::MenuScene {
  HUD* hud = nullptr;
  Quarn::Menu* shop = nullptr;
  engine::Text* level = nullptr;
  engine::SceneNode *bottomBar = nullptr, *back = nullptr, *settings = nullptr,
                    *treeLevel = nullptr, *eco = nullptr, *wateringBackground = nullptr;
  engine::Image *zen = nullptr, *topBar = nullptr;
  engine::Button* buyEco = nullptr;

  HudScene() {
    GameLogic::TreeManager::Instance().SetCurrentTree(nullptr);
    hud = AddMenu<HUD>("HUD", 0.0f);
    engine::SceneNode* n = hud->Node();
    n->SetActive(false);
    auto part = [&](const char* name) { return ui.Element(name, engine::Rect(0, 0, 50, 50), n); };
    hud->bottomBar = bottomBar = part("BottomBar");
    hud->backButton = back = ui.BoxAt("Back", engine::Rect(0, 900, 60, 60), n);
    hud->settingsButton = settings = part("Settings");
    hud->treeLevelContainer = treeLevel = part("TreeLevel");
    hud->ecoCurrencyContainer = eco = part("Eco");
    hud->wateringBackground = wateringBackground = part("WateringBackground");
    hud->zenModeButton = zen = part("Zen")->AddComponent<engine::Image>();
    hud->topBarBackground = topBar = part("TopBar")->AddComponent<engine::Image>();
    hud->updateToTreeLevelText = level = part("Level")->AddComponent<engine::Text>();
    hud->canvas = n->AddComponent<engine::Canvas>();
    hud->buyEcoButton = buyEco = part("BuyEco")->AddComponent<engine::Button>();
    n->SetActive(true);
    shop = AddMenu("ShopMenu", 0.0f);
    Start("HUD");
  }
  ~HudScene() { engine::Object::DestroyImmediate(hud->Node()); }

  std::string Layout() const {
    auto on = [](bool v) { return v ? '1' : '0'; };
    return std::string{
        on(topBar->Enabled()),
        on(wateringBackground->ActiveSelf()),
        on(hud->canvas->OverrideSorting()),
        on(eco->ActiveSelf()),
        on(settings->ActiveSelf()),
        on(treeLevel->ActiveSelf()),
        on(bottomBar->ActiveSelf()),
        on(back->ActiveSelf() && Quarn::WidgetEventListener::Get(back)->IsInteractable()),
        on(Quarn::WidgetEventListener::Get(zen->Node())->IsInteractable())};
  }
};

TEST(HudTest, WakesWithoutATreeIntoTheDefaultLayoutWithTheGateOpen) {
  HudScene s;
  EXPECT_TRUE(s.hud->AllInteractionsEnabled());
  EXPECT_TRUE(GameLogic::HudGate::Instance().AllInteractionsEnabled());
  EXPECT_EQ(s.Layout(), "000111101");
  EXPECT_EQ(s.hud->CloseButtonActionCount(), 0u);
}

TEST(HudTest, LayoutsSetTheirElements) {
  HudScene s;
  struct Case {
    const char* name;
    void (*apply)(HUD&);
    const char* layout;  // top bar, watering, sorting, groups, settings, level, bottom, back, zen
  } cases[] = {
      {"full", [](HUD& h) { h.SetForFullScreen(true, true); }, "111101110"},
      {"full bare", [](HUD& h) { h.SetForFullScreen(false, false); }, "001100110"},
      {"half", [](HUD& h) { h.SetForHalfScreen(false, true); }, "001100011"},
      {"zen", [](HUD& h) { h.SetForZenMode(); }, "001000001"},
      {"default", [](HUD& h) { h.SetToDefault(); }, "000111101"},
  };
  for (const Case& c : cases) {
    s.hud->SetToDefault();
    c.apply(*s.hud);
    EXPECT_EQ(s.Layout(), c.layout) << c.name;
  }
  // Full screen leaves the bottom bar as it was.
  s.hud->EnableBottomBar(false);
  s.hud->SetForFullScreen(true, false);
  EXPECT_FALSE(s.bottomBar->ActiveSelf());
}

TEST(HudTest, BackPopsCloseActionsLastInFirstOutThenResets) {
  HudScene s;
  std::vector<int> closed;
  s.hud->SetForHalfScreen(true, false);
  s.hud->AddCustomCloseButtonAction([&] { closed.push_back(1); });
  s.hud->AddCustomCloseButtonAction([&] { closed.push_back(2); });
  ASSERT_TRUE(s.driver.Tap("Canvas/Menus/HUD/Back"));
  EXPECT_EQ(closed, (std::vector<int>{2}));
  EXPECT_EQ(s.Layout(), "001101010");  // not reset while an action was popped
  s.hud->HandleBackButtonClickEvent(nullptr);
  EXPECT_EQ(closed, (std::vector<int>{2, 1}));
  s.hud->HandleBackButtonClickEvent(nullptr);
  EXPECT_EQ(s.Layout(), "000111101");
}

TEST(HudTest, BackClosesTheCurrentMenuButNeverTheHud) {
  HudScene s;
  s.hud->HandleBackButtonClickEvent(nullptr);
  EXPECT_EQ(s.manager->CurrentMenu(), s.hud);  // the HUD is not deactivated
  s.manager->ActivateMenu("ShopMenu", nullptr);
  s.app.Step(3);
  ASSERT_EQ(s.manager->CurrentMenu(), s.shop);
  EXPECT_TRUE(s.hud->Node()->ActiveInHierarchy());  // stays on screen below the menu
  s.hud->SetForFullScreen(true, true);
  s.hud->AddCustomCloseButtonAction([] {});
  s.hud->HandleBackButtonClickEvent(nullptr);
  EXPECT_EQ(s.manager->CurrentMenu(), s.shop);  // the pushed action ran instead
  s.hud->HandleBackButtonClickEvent(nullptr);
  s.app.Step(3);
  EXPECT_FALSE(s.shop->IsActive());
  EXPECT_EQ(s.Layout(), "000111101");
}

TEST(HudTest, ClosedGateStopsTheBackButtonAndWorldTaps) {
  HudScene s;
  int closed = 0;
  s.hud->AddCustomCloseButtonAction([&] { ++closed; });
  s.hud->SetAllInteractionsEnabled(false);
  EXPECT_FALSE(GameLogic::HudGate::Instance().AllInteractionsEnabled());
  s.hud->HandleBackButtonClickEvent(nullptr);
  EXPECT_EQ(closed, 0);
  s.hud->SetAllInteractionsEnabled(true);
  s.hud->HandleBackButtonClickEvent(nullptr);
  EXPECT_EQ(closed, 1);
}

TEST(HudTest, LevelLabelFollowsTheTree) {
  HudScene s;
  const std::string label = s.level->GetText();
  auto tree = std::make_shared<GameLogic::TreeRecord>();
  tree->SetTreeLevel(7);
  GameLogic::TreeManager::Instance().SetCurrentTree(tree);
  s.hud->UpdateLevelLabel();
  EXPECT_EQ(s.level->GetText(), label + " 7");
  // A level-up rebuilds it (a new seed is planted without any change of the eco points after).
  tree->SetTreeLevel(8);
  GameLogic::TreeRecord::OnTreeLevelUpgraded.Invoke(8);
  EXPECT_EQ(s.level->GetText(), label + " 8");
  GameLogic::TreeManager::Instance().SetCurrentTree(nullptr);
}

TEST(HudTest, BuyButtonsUnlockAtTheFirstItemPlacement) {
  HudScene s;
  EXPECT_FALSE(s.buyEco->IsInteractable()) << "a new player has placed nothing";
  GameLogic::FeatureLockerManager::Instance().HandleItemPlacedEvent();
  EXPECT_TRUE(s.buyEco->IsInteractable());
}

}  // namespace
}  // namespace Orlin::UI
