// Zen mode through the HUD's zen button: entering closes the screen it was entered from, gives the
// HUD its zen layout and closes the gate; leaving reopens that screen (the tree view only gets the
// default layout), shows the mole's dialog again with a close action, and opens the gate.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/graphics/image.h"
#include "hud/abstract_dialog.h"
#include "hud/hud.h"
#include "hud/hud_gate.h"
#include "ui_framework/tests/menu_scene.h"
#include "ui_framework/widgets/widget_event_listener.h"
#include "world/zen/zen_mode_manager.h"

namespace Orlin::UI::zentest {

// The mole's reward dialog as zen mode sees it: found by its node's name.
class MoleDialog : public AbstractDialog<MoleDialog> {
 public:
  ORLIN_REFLECT(MoleDialog);
  // The tests look only at whether the dialog is open, so there is no data to fill in.
  void UpdateDataInternal() override {}
};
inline void MoleDialog::Reflect(engine::ClassBuilder<MoleDialog>& b) {
  ReflectGameDialog(b);
}

}  // namespace Orlin::UI::zentest

// Stands outside the namespace, so the type is written with its full name.
ORLIN_TYPE(Orlin::UI::zentest::MoleDialog, Quarn::CachedSceneBehaviour, "Orlin.UI.Tests.MoleDialog")

namespace Orlin::UI::zentest {
namespace {

using GameLogic::ZenModeManager;
using GameLogic::ZenModeState;

struct ZenScene : Quarn::testing_menus::MenuScene {
  HUD* hud = nullptr;
  MoleDialog* mole = nullptr;
  engine::SceneNode *bottomBar = nullptr, *settings = nullptr, *eco = nullptr;
  std::vector<bool> toggles;
  // Declared after toggles, so it is destroyed first and the vector its callback fills is still
  // there until then.
  engine::Subscription toggled;

  ZenScene() {
    hud = AddMenu<HUD>("HUD", 0.0f);
    engine::SceneNode* n = hud->Node();
    // The HUD is off while its parts are created and assigned, and becomes active with all of them
    // set.
    n->SetActive(false);
    auto part = [&](const char* name) { return ui.Element(name, engine::Rect(0, 0, 50, 50), n); };
    hud->bottomBar = bottomBar = part("BottomBar");
    hud->settingsButton = settings = part("Settings");
    hud->ecoCurrencyContainer = eco = part("Eco");
    hud->backButton = part("Back");
    hud->zenModeButton = part("Zen")->AddComponent<engine::Image>();
    n->SetActive(true);
    for (const char* name : {"UpgradeTreeMenu", "CloseUpMenu", "MythicalCloseUpMenu"})
      AddMenu(name, 0.0f);
    engine::SceneNode* dialog =
        ui.Element(ZenModeManager::kMoleRewardDialogue, engine::Rect(0, 0, 800, 600), managerNode);
    dialog->SetActive(false);
    mole = dialog->AddComponent<MoleDialog>();
    manager = managerNode->AddComponent<Quarn::MenuManager>();
    manager->modalDialogs = {engine::Ref<engine::SceneNode>(dialog)};
    manager->startMenu = "HUD";
    managerNode->SetActive(true);
    app.Step();
    // Subscribed after the first frame, so toggles holds only what happens once the scene is set
    // up.
    toggled = ZenModeManager::Instance().OnZenModeToggled.Subscribe(
        [this](bool active) { toggles.push_back(active); });
  }
  // Runs before the members and the base scene are destroyed, so the HUD, the menus and the dialog
  // go while the app still exists.
  ~ZenScene() { engine::Object::DestroyImmediate(managerNode); }

  // The same call enters zen mode when it is off and leaves it when it is on. It goes straight to
  // the button's handler, so no position on the screen matters.
  void TapZen() {
    hud->HandleZenModeButtonClickEvent(nullptr);
    app.Step();
  }
  bool Current(const char* name) const {
    return manager->CurrentMenu() && manager->CurrentMenu()->Name() == name;
  }
  // The name must be one of the menus added in the constructor, since the result of GetMenu is
  // used directly.
  bool Active(const char* name) const { return manager->GetMenu(name)->IsActive(); }
  // The zen layout: no bottom bar, no settings button, no top-bar groups.
  bool ZenLayout() const {
    return !bottomBar->ActiveSelf() && !settings->ActiveSelf() && !eco->ActiveSelf();
  }
  // Not the opposite of ZenLayout: a layout that hides only some of the three parts fails both.
  bool DefaultLayout() const {
    return bottomBar->ActiveSelf() && settings->ActiveSelf() && eco->ActiveSelf();
  }
};

TEST(ZenModeTest, FromTheTreeViewTheUpgradeMenuClosesAndLeavingOnlyResetsTheHud) {
  ZenScene s;
  s.manager->ActivateMenu("UpgradeTreeMenu", nullptr);
  s.app.Step();
  ASSERT_TRUE(s.Current("UpgradeTreeMenu"));

  s.TapZen();
  auto& zen = ZenModeManager::Instance();
  EXPECT_EQ(zen.State(), ZenModeState::TREE_VIEW);
  EXPECT_TRUE(zen.IsZenModeActive());
  EXPECT_FALSE(s.Active("UpgradeTreeMenu"));
  EXPECT_TRUE(s.ZenLayout());
  EXPECT_FALSE(GameLogic::HudGate::Instance().AllInteractionsEnabled());
  // The closed gate keeps the other HUD buttons still; the zen button works on.
  s.hud->HandleSettingsButtonClickEvent(nullptr);
  // Entering zen mode closed the open menu, so having no current menu here means that the settings
  // click opened nothing.
  EXPECT_FALSE(s.manager->CurrentMenu());

  s.TapZen();
  EXPECT_EQ(zen.State(), ZenModeState::DISABLED);
  EXPECT_FALSE(zen.IsZenModeActive());
  EXPECT_FALSE(s.Active("UpgradeTreeMenu")) << "the upgrade-tree menu is not reopened";
  EXPECT_TRUE(s.DefaultLayout());
  EXPECT_TRUE(GameLogic::HudGate::Instance().AllInteractionsEnabled());
  // Exactly one event for each direction, the one for entering first.
  EXPECT_EQ(s.toggles, (std::vector<bool>{true, false}));
}

TEST(ZenModeTest, CloseUpsCloseOnEnteringAndOpenAgainOnLeaving) {
  struct Case {
    const char* menu;
    ZenModeState state;
  } cases[] = {{"CloseUpMenu", ZenModeState::CLOSEUP},
               {"MythicalCloseUpMenu", ZenModeState::MYTHICAL_CLOSEUP}};
  for (const Case& c : cases) {
    ZenScene s;
    s.manager->ActivateMenu(c.menu, nullptr);
    // Puts the HUD into a half-screen layout before entering, so the zen layout is reached from
    // another starting point than in the tree view test.
    s.hud->SetForHalfScreen(false, true);
    s.app.Step();
    s.TapZen();
    EXPECT_EQ(ZenModeManager::Instance().State(), c.state) << c.menu;
    EXPECT_FALSE(s.Active(c.menu)) << c.menu;
    EXPECT_TRUE(s.ZenLayout()) << c.menu;

    s.TapZen();
    EXPECT_TRUE(s.Current(c.menu)) << c.menu;
    EXPECT_TRUE(s.Active(c.menu)) << c.menu;
    EXPECT_TRUE(GameLogic::HudGate::Instance().AllInteractionsEnabled()) << c.menu;
  }
}

TEST(ZenModeTest, FromTheMoleDialogItShowsAgainAndTheBackButtonThenHidesIt) {
  ZenScene s;
  auto& zen = ZenModeManager::Instance();
  int shownAgain = 0;
  // Zen mode brings the dialog back through this hook; the counter shows that leaving calls it
  // exactly once.
  zen.showMoleRewardDialogue = [&] {
    ++shownAgain;
    s.mole->ShowInternal(nullptr, nullptr);
  };
  s.mole->ShowInternal(nullptr, nullptr);
  s.app.Step();
  ASSERT_TRUE(s.mole->IsActive());

  s.TapZen();
  EXPECT_EQ(zen.State(), ZenModeState::MOLE);
  EXPECT_FALSE(s.mole->IsActive());
  EXPECT_TRUE(s.ZenLayout());

  s.TapZen();
  EXPECT_EQ(shownAgain, 1);
  EXPECT_TRUE(s.mole->IsActive());
  EXPECT_FALSE(s.bottomBar->ActiveSelf()) << "the close-up layout";
  // Leaving registered one close action. The back button below runs it, which hides the dialog,
  // and uses it up, so the count returns to 0.
  EXPECT_EQ(s.hud->CloseButtonActionCount(), 1u);
  s.hud->HandleBackButtonClickEvent(nullptr);
  s.app.Step();
  EXPECT_FALSE(s.mole->IsActive());
  EXPECT_EQ(s.hud->CloseButtonActionCount(), 0u);
}

TEST(ZenModeTest, DisabledWhileOffStillResetsTheHudOpensTheGateAndTells) {
  ZenScene s;
  // Moves the HUD off its default layout and the next line closes the gate, as otherwise the
  // layout and gate checks would pass even if setting DISABLED a second time did nothing.
  s.hud->SetForFullScreen(false, true);
  GameLogic::HudGate::Instance().SetAllInteractionsEnabled(false);
  ZenModeManager::Instance().SetZenModeState(ZenModeState::DISABLED);
  EXPECT_EQ(s.toggles, std::vector<bool>{false});
  EXPECT_TRUE(s.DefaultLayout());
  EXPECT_TRUE(GameLogic::HudGate::Instance().AllInteractionsEnabled());
}

}  // namespace
}  // namespace Orlin::UI::zentest
