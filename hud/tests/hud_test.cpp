// The HUD: its layouts, the back button (close actions last in, first out; otherwise back to
// the default layout and out of the current menu), the gate, and waking before any tree exists.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphics/image.h"
#include "engine/ui/text/text.h"
#include "foundation/serialization/stash_manager.h"
#include "hud/hud.h"
#include "hud/hud_gate.h"
#include "progression/progression_seams.h"
#include "shop/shop_menu.h"
#include "ui_framework/tests/menu_scene.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/audio/orlin_audio_manager.h"
#include "world/cameras/abstract_camera_controller.h"
#include "world/managers/progress_managers.h"
#include "world/zen/zen_mode_manager.h"

namespace Orlin::UI {
namespace {

// Builds a HUD and a shop menu by hand and checks how layouts, the close action stack, the
// interaction gate and the buttons act on each other. HudScene wires the HUD's fields on an
// inactive node, wakes it and starts the manager with it as the current menu.
// HudWithSoundAndCamera adds a sound device and a camera afterwards, so the button tests can count
// sounds and watch the camera state. The tree, gate, zen and notifier managers are reached through
// Instance and not owned by a scene, so tests set the state they rely on and some put it back.
struct HudScene : Quarn::testing_menus::MenuScene {
  HUD* hud = nullptr;
  Shop::ShopMenu* shop = nullptr;
  engine::Text* level = nullptr;
  engine::SceneNode *bottomBar = nullptr, *back = nullptr, *settings = nullptr,
                    *treeLevel = nullptr, *eco = nullptr, *wateringBackground = nullptr;
  engine::Image *zen = nullptr, *topBar = nullptr;
  engine::Button *buyEco = nullptr, *buyAcorns = nullptr;

  HudScene() {
    // Clears the tree before the HUD is created, so the HUD wakes with no current tree whatever
    // ran earlier.
    GameLogic::TreeManager::Instance().SetCurrentTree(nullptr);
    hud = AddMenu<HUD>("HUD", 0.0f);
    engine::SceneNode* n = hud->Node();
    // Keeps the HUD asleep until its fields below are assigned; SetActive(true) further down wakes
    // it with the whole set.
    n->SetActive(false);
    auto part = [&](const char* name) { return ui.Element(name, engine::Rect(0, 0, 50, 50), n); };
    hud->bottomBar = bottomBar = part("BottomBar");
    // Back gets a box of its own away from the other parts, which all share the corner at 0, 0,
    // because tests tap it through the driver by its path.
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
    hud->buyGoldenAcornsButton = buyAcorns = part("BuyAcorns")->AddComponent<engine::Button>();
    n->SetActive(true);
    shop = AddMenu<Shop::ShopMenu>("ShopMenu", 0.0f);
    // One toggle per category, in category order, as the shop's scene data has them.
    engine::SceneNode* toggles = ui.Element("Toggles", engine::Rect(0, 0, 50, 50), shop->Node());
    for (const char* name : {"Offers", "Booster", "Eco", "GoldenAcorn"})
      ui.Element(name, engine::Rect(0, 0, 50, 50), toggles)->AddComponent<engine::Toggle>();
    shop->toggleTransform = toggles->GetTransform();
    Start("HUD");
  }
  // The destructor body runs before the members and the base scene are torn down, so the HUD goes
  // while the app and the manager still exist.
  ~HudScene() { engine::Object::DestroyImmediate(hud->Node()); }

  // Packs nine flags into a string so that a whole layout is compared at once. For example, the
  // default "000111101" means no top bar, watering background or sorting override, then currency,
  // settings, level and bottom bar on, back off and zen on. Back counts as on only if it is both
  // visible and interactable; for zen only the interactable state is read.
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
    // Each case starts from the default, so nothing carries over from the one before. That is also
    // why "full bare" reports the bottom bar as on: the default switched it on and full screen
    // does not touch it.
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
  // Half screen makes the back button visible and interactable, which the tap below needs; in the
  // default layout it is off.
  s.hud->SetForHalfScreen(true, false);
  s.hud->AddCustomCloseButtonAction([&] { closed.push_back(1); });
  s.hud->AddCustomCloseButtonAction([&] { closed.push_back(2); });
  ASSERT_TRUE(s.driver.Tap("Canvas/Menus/HUD/Back"));
  EXPECT_EQ(closed, (std::vector<int>{2}));
  EXPECT_EQ(s.Layout(), "001101010");  // not reset while an action was popped
  // Calls the handler directly, which takes the same path as the tap. This press uses up action 1,
  // and the next one finds the stack empty and restores the default layout.
  s.hud->HandleBackButtonClickEvent(nullptr);
  EXPECT_EQ(closed, (std::vector<int>{2, 1}));
  s.hud->HandleBackButtonClickEvent(nullptr);
  EXPECT_EQ(s.Layout(), "000111101");
}

TEST(HudTest, AViewClosedAnotherWayTakesItsOwnCloseActionOffTheStack) {
  HudScene s;
  std::vector<int> closed;
  // The returned value identifies this one action, so a view can withdraw its own without knowing
  // its place in the stack.
  const auto first = s.hud->AddCustomCloseButtonAction([&] { closed.push_back(1); });
  const auto second = s.hud->AddCustomCloseButtonAction([&] { closed.push_back(2); });
  s.hud->AddCustomCloseButtonAction([&] { closed.push_back(3); });
  EXPECT_TRUE(s.hud->RemoveCustomCloseButtonAction(second)) << "from the middle";
  EXPECT_FALSE(s.hud->RemoveCustomCloseButtonAction(second)) << "once";
  // With 2 withdrawn, the two presses run 3 and then 1, which leaves the stack empty.
  s.hud->HandleBackButtonClickEvent(nullptr);
  s.hud->HandleBackButtonClickEvent(nullptr);
  EXPECT_EQ(closed, (std::vector<int>{3, 1})) << "the others keep their order";
  EXPECT_FALSE(s.hud->RemoveCustomCloseButtonAction(first)) << "an action that ran is gone";
  EXPECT_EQ(s.hud->CloseButtonActionCount(), 0u);
}

TEST(HudTest, BackClosesTheCurrentMenuButNeverTheHud) {
  HudScene s;
  // The stack is empty and the HUD itself is the current menu, so the press only resets the
  // layout.
  s.hud->HandleBackButtonClickEvent(nullptr);
  EXPECT_EQ(s.manager->CurrentMenu(), s.hud);  // the HUD is not deactivated
  s.manager->ActivateMenu("ShopMenu", nullptr);
  s.app.Step(3);
  ASSERT_EQ(s.manager->CurrentMenu(), s.shop);
  EXPECT_TRUE(s.hud->Node()->ActiveInHierarchy());  // stays on screen below the menu
  s.hud->SetForFullScreen(true, true);
  // An action on the stack takes the press before the open menu does, so closing the shop needs a
  // second press.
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
  // The refused press must not use up the action: it stays on the stack and runs once the gate is
  // open again.
  s.hud->HandleBackButtonClickEvent(nullptr);
  EXPECT_EQ(closed, 0);
  s.hud->SetAllInteractionsEnabled(true);
  s.hud->HandleBackButtonClickEvent(nullptr);
  EXPECT_EQ(closed, 1);
}

TEST(HudTest, LevelLabelFollowsTheTree) {
  HudScene s;
  // Read while there is no current tree, so it holds the label without a level; the expected texts
  // append a space and the number to it.
  const std::string label = s.level->GetText();
  auto tree = std::make_shared<GameLogic::TreeRecord>();
  tree->SetTreeLevel(7);
  GameLogic::TreeManager::Instance().SetCurrentTree(tree);
  s.hud->UpdateLevelLabel();
  EXPECT_EQ(s.level->GetText(), label + " 7");
  // A level-up rebuilds it (a new seed is planted without any change of the eco points after).
  tree->SetTreeLevel(8);
  // Raises the static event by hand. The label has to follow from the event alone, since
  // UpdateLevelLabel is not called again.
  GameLogic::TreeRecord::OnTreeLevelUpgraded.Invoke(8);
  EXPECT_EQ(s.level->GetText(), label + " 8");
  // The manager outlives this test, so the tree is taken out again.
  GameLogic::TreeManager::Instance().SetCurrentTree(nullptr);
}

TEST(HudTest, BuyButtonsUnlockAtTheFirstItemPlacement) {
  HudScene s;
  EXPECT_FALSE(s.buyEco->IsInteractable()) << "a new player has placed nothing";
  // The button is checked with no app step in between, so the unlock has to happen during the
  // event itself.
  GameLogic::FeatureLockerManager::Instance().HandleItemPlacedEvent();
  EXPECT_TRUE(s.buyEco->IsInteractable());
}

// The HUD with the game's sound (one clip for the button sound) and the world camera.
struct HudWithSoundAndCamera : HudScene {
  // Not owned: the constructor moves the device into AudioSystem and keeps this pointer to read
  // its counts.
  engine::MemoryAudioDevice* device = nullptr;
  GameLogic::AbstractCameraController* camera = nullptr;

  // The base constructor has already started the HUD, so here the sound and the camera appear
  // after it woke. The audio node is inactive until its collection is added, so the manager has
  // the button clip when it wakes.
  HudWithSoundAndCamera() {
    auto memory = std::make_unique<engine::MemoryAudioDevice>(8000, 30.0);
    device = memory.get();
    engine::AudioSystem::SetDevice(std::move(memory));
    std::string error;
    auto clip = engine::AudioClip::Create("button", 1, 8000, std::vector<float>(800, 0.5f), error);
    auto collection = std::make_shared<Audio::SfxAudioCollection>();
    collection->sfxType = Audio::SoundEffect::BUTTON;
    collection->soundEffects.emplace_back("button", clip);
    engine::SceneNode* audioNode = engine::SceneNode::Create("GameAudio");
    audioNode->SetActive(false);
    audioNode->AddComponent<Audio::OrlinAudioManager>()->audioSfxCollections.emplace_back(
        "c", collection);
    audioNode->SetActive(true);
    engine::SceneNode* cameraNode = engine::SceneNode::Create("WorldCamera");
    cameraNode->AddComponent<engine::Camera>();
    camera = cameraNode->AddComponent<GameLogic::AbstractCameraController>();
  }
  // Button sounds started since the last call.
  int Sounds() {
    app.AdvanceSeconds(0.05);
    const int now = device->StartCount("button");
    const int started = now - counted;
    counted = now;
    return started;
  }
  // Raises the click event on the listener directly, without a hit test, so parts that overlap in
  // the corner can be clicked one by one.
  void Click(engine::SceneNode* node) {
    Quarn::WidgetEventListener::Get(node)->onPointerClick.Invoke(node);
  }
  int counted = 0;
};

TEST(HudButtonsTest, BackFreesTheCameraAfterAnEmptyStackAndSoundsOnceOnEveryBranch) {
  using CameraState = GameLogic::AbstractCameraController::CameraState;
  HudWithSoundAndCamera s;
  struct Case {
    const char* name;
    bool pushAction, openShop, gateOpen;
    CameraState cameraAfter;
    int sounds;
  } cases[] = {
      {"a pushed close action", true, false, true, CameraState::Locked, 1},
      {"an open menu", false, true, true, CameraState::Free, 1},
      {"the HUD alone", false, false, true, CameraState::Free, 1},
      {"the gate closed", false, true, false, CameraState::Locked, 0},
  };
  // All cases share one scene, so each round ends by opening the gate and closing the shop.
  for (const Case& c : cases) {
    int closed = 0;
    if (c.openShop) {
      s.manager->ActivateMenu("ShopMenu", nullptr);
      s.app.Step(3);
    }
    // Turns the back button on; the default layout, which a press on an empty stack restores, has
    // it off.
    s.hud->SetForHalfScreen(false, true);
    if (c.pushAction) s.hud->AddCustomCloseButtonAction([&] { ++closed; });
    s.hud->SetAllInteractionsEnabled(c.gateOpen);
    // Starts from Locked so that Free can only come from the press.
    s.camera->SetCurrentState(CameraState::Locked);
    // Drops sounds from the setup, so the later count covers the tap alone.
    s.Sounds();
    // The tap has to land even with the gate closed: the button stays tappable and the refusal
    // comes from its handler.
    ASSERT_TRUE(s.driver.Tap("Canvas/Menus/HUD/Back")) << c.name;
    s.app.Step(3);
    EXPECT_EQ(s.camera->CurrentState(), c.cameraAfter) << c.name;
    EXPECT_EQ(s.Sounds(), c.sounds) << c.name;
    EXPECT_EQ(closed, c.pushAction ? 1 : 0) << c.name;
    if (c.openShop) {
      // The shop survives the press only when the gate is closed.
      EXPECT_EQ(s.shop->IsActive(), !c.gateOpen) << c.name;
    }
    s.hud->SetAllInteractionsEnabled(true);
    s.manager->DeactivateMenu(s.shop);
    s.app.Step(3);
  }
}

TEST(HudButtonsTest, ZenSettingsAndBuyButtonsAreWiredAtCreation) {
  using CameraState = GameLogic::AbstractCameraController::CameraState;
  HudWithSoundAndCamera s;
  auto& zen = GameLogic::ZenModeManager::Instance();

  // Zen: on from the tree view, off again; it works with the gate closed and is remembered.
  s.hud->SetAllInteractionsEnabled(false);
  s.Click(s.zen->Node());
  EXPECT_EQ(zen.State(), GameLogic::ZenModeState::TREE_VIEW);
  EXPECT_TRUE(zen.IsZenModeActive());
  // The flag is checked through StashManager, so turning zen mode on has to store it and not just
  // change the state.
  EXPECT_TRUE(Quarn::StashManager::GetBool(HUD::kZenModeUsedKey, false));
  s.Click(s.zen->Node());
  EXPECT_EQ(zen.State(), GameLogic::ZenModeState::DISABLED);
  EXPECT_EQ(s.Sounds(), 2);

  // The gate was closed before the first click and nothing here reopened it, so leaving zen mode
  // must have done so.
  EXPECT_TRUE(s.hud->AllInteractionsEnabled()) << "leaving zen mode opens the gate";

  // Settings: nothing while the gate is closed; a scene without the settings menu (yet) makes
  // the tap sound and logs nothing alarming.
  s.hud->SetAllInteractionsEnabled(false);
  s.Click(s.settings);
  EXPECT_EQ(s.Sounds(), 0);
  s.hud->SetAllInteractionsEnabled(true);
  // Earlier steps may have logged warnings, so only the change is compared; errors must be zero
  // for the whole run.
  const std::size_t warnings = s.app.Log().Count(engine::LogType::Warning);
  s.Click(s.settings);
  EXPECT_EQ(s.Sounds(), 1);
  EXPECT_EQ(s.app.Log().Count(engine::LogType::Warning), warnings);
  EXPECT_EQ(s.app.Log().Count(engine::LogType::Error), 0u);

  // Buy: the shop on the button's category, the close actions dropped, the daily shop badge
  // released and the camera locked once the shop is up.
  struct Buy {
    engine::Button* button;
    Shop::ShopCategory category;
  } buys[] = {{s.buyEco, Shop::ShopCategory::ECO}, {s.buyAcorns, Shop::ShopCategory::GOLDEN_ACORN}};
  auto& badges = GameLogic::NotifierManager::Instance();
  for (const Buy& b : buys) {
    // Registered again in each round, because opening the shop in the round before removed it.
    badges.RegisterNotifier("DailyShopVisitNotifier",
                            GameLogic::NotifierManager::DAILY_SHOP_VISIT_NOTIFIER_ID,
                            GameData::AnimalEnum::AnimalType::None, -1);
    s.hud->AddCustomCloseButtonAction([] {});
    // Starts from Free, so that Locked afterwards shows the purchase button's effect.
    s.camera->SetCurrentState(CameraState::Free);
    // Goes straight to the button's handlers, without a tap.
    b.button->onClick.Invoke();
    s.app.Step(3);
    EXPECT_TRUE(s.shop->IsActive());
    EXPECT_EQ(s.shop->ShownCategory(), b.category);
    EXPECT_EQ(s.hud->CloseButtonActionCount(), 0u);
    EXPECT_FALSE(badges.HasNotifiersOfType("DailyShopVisitNotifier"));
    EXPECT_EQ(s.camera->CurrentState(), CameraState::Locked);
    EXPECT_EQ(s.Sounds(), 1);
    // Closes the shop so that the next button has to open it again, and to leave it closed for the
    // check after the loop.
    s.manager->DeactivateMenu(s.shop);
    s.app.Step(3);
  }
  // The gate closed: no shop.
  s.hud->SetAllInteractionsEnabled(false);
  s.buyEco->onClick.Invoke();
  s.app.Step(3);
  EXPECT_FALSE(s.shop->IsActive());
  EXPECT_EQ(s.Sounds(), 0);
}

}  // namespace
}  // namespace Orlin::UI
