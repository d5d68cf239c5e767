// The game's menu and dialog bases on the window framework: the back key reaches only the
// dialog shown last (once), then the menu; dialogs fill their controls a frame after a show,
// take the menu away and give it back, and drop callbacks of refused or interrupted calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "hud/abstract_dialog.h"
#include "hud/abstract_menu_singleton.h"
#include "ui_framework/tests/menu_scene.h"

namespace Orlin::UI::hudtest {

// Runs menus and dialogs in a simulated scene and checks who gets the back key, when callbacks run
// and when controls are locked. The small types count the calls that reach them. DialogScene
// collects dialogs first and then starts the manager with them, so a test calls AddDialog before
// StartHome, shows a dialog, advances the app past the 0.3 second fade and reads the state. Taps
// on close buttons and blockers land in one shared list, closes, whose order tells which dialog
// each key press reached.
class HomeMenu : public AbstractMenuSingleton<HomeMenu> {
 public:
  int escapes = 0;
  // Counts instead of acting, so a key that gets past the dialogs leaves a number behind.
  void HandleEscapeEvent() override { ++escapes; }
  ORLIN_REFLECT(HomeMenu);
};
inline void HomeMenu::Reflect(engine::ClassBuilder<HomeMenu>&) {}

// Self is handed on to AbstractDialog, so FirstDialog and SecondDialog have separate template
// bases and can stand side by side in one scene. filled shows both whether and in which frame a
// show filled the controls.
template <class Self>
class CountingDialog : public AbstractDialog<Self> {
 public:
  int filled = 0;
  void UpdateDataInternal() override { ++filled; }
};

class FirstDialog : public CountingDialog<FirstDialog> {
 public:
  ORLIN_REFLECT(FirstDialog);
};
inline void FirstDialog::Reflect(engine::ClassBuilder<FirstDialog>& b) {
  ReflectGameDialog(b);
}

class SecondDialog : public CountingDialog<SecondDialog> {
 public:
  ORLIN_REFLECT(SecondDialog);
};
inline void SecondDialog::Reflect(engine::ClassBuilder<SecondDialog>& b) {
  ReflectGameDialog(b);
}

}  // namespace Orlin::UI::hudtest

ORLIN_TYPE(Orlin::UI::hudtest::HomeMenu, Quarn::Menu, "Orlin.UI.Tests.HomeMenu")
ORLIN_TYPE(Orlin::UI::hudtest::FirstDialog, Quarn::CachedSceneBehaviour,
           "Orlin.UI.Tests.FirstDialog")
ORLIN_TYPE(Orlin::UI::hudtest::SecondDialog, Quarn::CachedSceneBehaviour,
           "Orlin.UI.Tests.SecondDialog")

namespace Orlin::UI::hudtest {
namespace {

struct DialogScene : Quarn::testing_menus::MenuScene {
  HomeMenu* home = nullptr;
  std::vector<std::string> closes;  // "<dialog>:close" / "<dialog>:blocker" per tap

  // A dialog node faded over `fade` seconds with the parts asked for.
  template <class D>
  D* AddDialog(const std::string& name, bool close, bool blocker, float fade = 0.3f) {
    engine::SceneNode* node = ui.Element(name, engine::Rect(0, 0, 800, 600), managerNode);
    // The node stays inactive while components and fields are set, so the dialog has its blocker
    // and closeButton before it can wake.
    node->SetActive(false);
    node->AddComponent<engine::CanvasGroup>();
    // With a fade of 0 no transition is added, so a test can count single frames without a tween
    // in between.
    if (fade > 0.0f) {
      auto* t = node->AddComponent<Quarn::CanvasGroupAlphaTransition>();
      t->time = fade;
    }
    auto* d = node->AddComponent<D>();
    if (blocker) {
      engine::SceneNode* b = ui.BoxAt("Blocker", engine::Rect(0, 0, 800, 600), node);
      // name is copied into the handler because the handler outlives this call, while the scene
      // itself is held by pointer and has to outlive the node.
      Quarn::WidgetEventListener::Get(b)->onPointerClick.Add(
          [this, name](engine::SceneNode*) { closes.push_back(name + ":blocker"); });
      d->blocker = b;
    }
    if (close) {
      engine::SceneNode* c = ui.BoxAt("Close", engine::Rect(700, 500, 80, 80), node);
      Quarn::WidgetEventListener::Get(c)->onPointerClick.Add(
          [this, name](engine::SceneNode*) { closes.push_back(name + ":close"); });
      d->closeButton = c;
    }
    pendingDialogs.emplace_back(node);
    return d;
  }

  void StartHome() {
    home = AddMenu<HomeMenu>("Home", 0.3f);
    // The manager is added to an inactive node so that modalDialogs and startMenu are in place
    // when it wakes. The half second at the end outlasts Home's 0.3 second fade, so tests begin
    // with the menu fully in.
    managerNode->SetActive(false);
    manager = managerNode->AddComponent<Quarn::MenuManager>();
    manager->modalDialogs = pendingDialogs;
    manager->startMenu = "Home";
    managerNode->SetActive(true);
    app.AdvanceSeconds(0.5);
  }

  // Holds Escape for one frame and steps twice after the release, so each call is one separate
  // press. A dialog's fade is still running on return, so callers advance 0.4 seconds before they
  // check IsActive.
  void PressBack() {
    engine::InputInjector::Key(engine::KeyCode::Escape, true);
    app.Step();
    engine::InputInjector::Key(engine::KeyCode::Escape, false);
    app.Step(2);
  }

  std::vector<engine::Ref<engine::SceneNode>> pendingDialogs;
};

TEST(GameBasesTest, BackKeyClosesOnlyTheDialogShownLastThenTheNext) {
  DialogScene s;
  auto* first = s.AddDialog<FirstDialog>("First", true, true);
  auto* second = s.AddDialog<SecondDialog>("Second", true, true);
  s.StartHome();
  ASSERT_EQ(FirstDialog::Instance(), first);
  EXPECT_FALSE(first->IsActive()) << "woken once, then hidden";
  first->ShowInternal(nullptr, nullptr);
  second->ShowInternal(nullptr, nullptr);
  s.app.AdvanceSeconds(0.4);

  // Both dialogs have a blocker as well, so the single entry also shows that the close button is
  // preferred and that one press makes one tap.
  s.PressBack();
  EXPECT_EQ(s.closes, std::vector<std::string>{"Second:close"});
  s.app.AdvanceSeconds(0.4);
  EXPECT_FALSE(second->IsActive());
  EXPECT_TRUE(first->IsActive());
  EXPECT_EQ(s.home->escapes, 0) << "a dialog that takes the back key was open";

  s.PressBack();
  EXPECT_EQ(s.closes, (std::vector<std::string>{"Second:close", "First:close"}));
  s.app.AdvanceSeconds(0.4);
  EXPECT_FALSE(first->IsActive());

  s.PressBack();
  EXPECT_EQ(s.home->escapes, 1) << "with no dialog open the menu gets the key";
  EXPECT_EQ(s.closes.size(), 2u);
}

TEST(GameBasesTest, BackKeyUsesTheBlockerWithoutCloseButtonAndNothingWithNeither) {
  DialogScene s;
  auto* blockerOnly = s.AddDialog<FirstDialog>("First", false, true);
  auto* bare = s.AddDialog<SecondDialog>("Second", false, false);
  s.StartHome();
  blockerOnly->ShowInternal(nullptr, nullptr);
  s.app.AdvanceSeconds(0.4);
  s.PressBack();
  EXPECT_EQ(s.closes, std::vector<std::string>{"First:blocker"});
  s.app.AdvanceSeconds(0.4);
  EXPECT_FALSE(blockerOnly->IsActive());

  // First is already hidden here, so Second is the only dialog open; with nothing to tap, the
  // press leaves it showing.
  bare->ShowInternal(nullptr, nullptr);
  s.app.AdvanceSeconds(0.4);
  s.PressBack();
  s.app.AdvanceSeconds(0.4);
  EXPECT_TRUE(bare->IsActive());
}

TEST(GameBasesTest, ControlsAreFilledTheFrameAfterTheShow) {
  DialogScene s;
  auto* d = s.AddDialog<FirstDialog>("First", true, false, 0.0f);
  s.StartHome();
  EXPECT_TRUE(d->ShowInternal(nullptr, nullptr));
  // The show is accepted at once, but the fill waits for the next step.
  EXPECT_EQ(d->filled, 0);
  s.app.Step();
  EXPECT_EQ(d->filled, 1);
  EXPECT_FALSE(d->ShowInternal(nullptr, nullptr)) << "already visible";
  EXPECT_TRUE(
      s.app.Log().Contains(engine::LogType::Warning, "The dialog First is already visible."));
  s.app.Step();
  EXPECT_EQ(d->filled, 1) << "a refused show refills nothing";
  EXPECT_TRUE(Quarn::WidgetEventListener::Get(d->closeButton.Get())->Interactable());
}

TEST(GameBasesTest, DialogTakesTheMenuAwayAndGivesItBack) {
  DialogScene s;
  auto* d = s.AddDialog<FirstDialog>("First", true, false);
  d->hideCurrentMenu = true;
  s.StartHome();
  ASSERT_EQ(s.manager->CurrentMenu(), s.home);
  d->ShowInternal(nullptr, nullptr);
  // CurrentMenu is empty right after the show, while Home has yet to fade; its State is checked
  // after 0.4 seconds, when the fade is over.
  EXPECT_EQ(s.manager->CurrentMenu(), nullptr);
  s.app.AdvanceSeconds(0.4);
  EXPECT_EQ(s.home->State, Quarn::MenuState::Deactivated);
  d->Hide(nullptr);
  s.app.AdvanceSeconds(0.4);
  EXPECT_EQ(s.manager->CurrentMenu(), s.home);
  EXPECT_EQ(s.home->State, Quarn::MenuState::Active);
}

TEST(GameBasesTest, RefusedAndInterruptedCallsDropTheirCallbacks) {
  DialogScene s;
  auto* d = s.AddDialog<FirstDialog>("First", true, false);
  s.StartHome();
  int refusedHide = 0, interruptedShow = 0, hidden = 0, shown = 0;
  // The dialog has not been shown yet, so there is nothing to hide and the call returns false.
  EXPECT_FALSE(d->Hide([&] { ++refusedHide; }));
  d->ShowInternal(nullptr, [&] { ++interruptedShow; });
  // Stops a third of the way into the 0.3 second fade, so the Hide that follows cuts the show
  // short.
  s.app.AdvanceSeconds(0.1);
  d->Hide([&] { ++hidden; });
  s.app.AdvanceSeconds(0.4);
  EXPECT_EQ(hidden, 1);
  d->ShowInternal(nullptr, [&] { ++shown; });
  s.app.AdvanceSeconds(0.4);
  d->Hide(nullptr);
  s.app.AdvanceSeconds(0.4);
  // The counts are read after a second, complete show and hide, so a dropped callback that was
  // still stored and ran late would be caught too.
  EXPECT_EQ(refusedHide, 0);
  EXPECT_EQ(interruptedShow, 0);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 1);
}

TEST(GameBasesTest, MenuInstanceIsFoundWhileInactiveAndLocksDuringItsTransitions) {
  DialogScene s;
  s.AddMenu("Other", 0.3f);
  s.StartHome();
  engine::SceneNode* button = s.ui.BoxAt("Play", engine::Rect(0, 0, 10, 10), s.home->Node());
  auto* listener = Quarn::WidgetEventListener::Get(button);
  s.manager->ActivateMenu("Other");
  EXPECT_FALSE(s.home->EnableBackButton());
  EXPECT_FALSE(listener->Interactable());
  // Home needs 0.3 seconds to leave and Other 0.3 to enter, so 0.7 covers both.
  s.app.AdvanceSeconds(0.7);  // Home out, Other in
  EXPECT_FALSE(s.home->Node()->ActiveSelf());
  EXPECT_EQ(HomeMenu::Instance(), s.home) << "found under the manager while inactive";
  s.manager->ActivateMenu("Home");
  // Other takes the first 0.3 seconds, which leaves 0.15 of Home's 0.3. The next 0.25 bring the
  // total to 0.7, past the 0.6 that both fades need.
  s.app.AdvanceSeconds(0.45);  // Other out, Home halfway in
  EXPECT_FALSE(listener->Interactable()) << "locked while tweening in";
  s.app.AdvanceSeconds(0.25);
  EXPECT_TRUE(listener->Interactable());
  EXPECT_TRUE(s.home->EnableBackButton());
}

}  // namespace
}  // namespace Orlin::UI::hudtest
