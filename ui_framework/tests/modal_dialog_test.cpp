// The framework's modal dialog: showing over the current menu, closing all at once, the back
// key on press, refills on a language change.
#include "ui_framework/dialogs/abstract_modal_dialog.h"

#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "ui_framework/tests/menu_scene.h"

namespace Quarn::dialogtest {

// Hands Self on to AbstractModalDialog, so AlphaDialog and BetaDialog are separate dialog types,
// each reached through its own Instance(). The counter is how a test sees that a dialog was filled
// again.
template <class Self>
class PlainDialog : public AbstractModalDialog<Self> {
 public:
  int updates = 0;
  void UpdateData() override { ++updates; }
};

class AlphaDialog : public PlainDialog<AlphaDialog> {
 public:
  ORLIN_REFLECT(AlphaDialog);
};
inline void AlphaDialog::Reflect(engine::ClassBuilder<AlphaDialog>& b) {
  ReflectDialog(b);
}

class BetaDialog : public PlainDialog<BetaDialog> {
 public:
  ORLIN_REFLECT(BetaDialog);
};
inline void BetaDialog::Reflect(engine::ClassBuilder<BetaDialog>& b) {
  ReflectDialog(b);
}

}  // namespace Quarn::dialogtest

ORLIN_TYPE(Quarn::dialogtest::AlphaDialog, Quarn::CachedSceneBehaviour, "Quarn.Tests.AlphaDialog")
ORLIN_TYPE(Quarn::dialogtest::BetaDialog, Quarn::CachedSceneBehaviour, "Quarn.Tests.BetaDialog")

namespace Quarn::dialogtest {
namespace {

// Call AddDialog for each dialog first and StartHud once after that, because StartHud hands the
// collected list to the manager before waking it.
struct DialogScene : testing_menus::MenuScene {
  Menu* hud = nullptr;
  std::vector<engine::Ref<engine::SceneNode>> dialogs;

  template <class D>
  D* AddDialog(const std::string& name, bool hideMenu) {
    // The node's own active flag is off, so activating the manager's node does not by itself bring
    // the dialog up. The manager wakes it through its modalDialogs list.
    engine::SceneNode* node = ui.Element(name, engine::Rect(0, 0, 800, 600), managerNode);
    node->SetActive(false);
    node->AddComponent<engine::CanvasGroup>();
    node->AddComponent<CanvasGroupAlphaTransition>()->time = 0.3f;
    auto* d = node->AddComponent<D>();
    d->hideCurrentMenu = hideMenu;
    dialogs.emplace_back(node);
    return d;
  }
  void StartHud() {
    hud = AddMenu("HUD", 0.3f);
    manager = managerNode->AddComponent<MenuManager>();
    // The manager's fields are filled while its node is still inactive, so it already finds its
    // dialogs and start menu when it wakes.
    manager->modalDialogs = dialogs;
    manager->startMenu = "HUD";
    managerNode->SetActive(true);
    // 0.4 s is longer than the HUD's 0.3 s fade, so tests begin with the menu fully shown.
    app.AdvanceSeconds(0.4);
  }
};

TEST(ModalDialogTest, SecondDialogTakesNoMenuAndCloseAllLeavesTheMenuDeactivated) {
  DialogScene s;
  auto* a = s.AddDialog<AlphaDialog>("Alpha", true);
  auto* b = s.AddDialog<BetaDialog>("Beta", true);
  s.StartHud();
  ASSERT_EQ(AlphaDialog::Instance(), a);
  EXPECT_FALSE(a->IsActive()) << "woken once by the manager, then switched off";
  EXPECT_TRUE(a->ShowInternal(nullptr, nullptr));
  EXPECT_EQ(s.manager->CurrentMenu(), nullptr);
  // Beta asks to hide the current menu as well, but Alpha has already taken the HUD and
  // CurrentMenu() is null. The show must still succeed.
  EXPECT_TRUE(b->ShowInternal(nullptr, nullptr));
  s.app.AdvanceSeconds(0.4);
  EXPECT_TRUE(s.manager->IsAnyDialogActive());
  EXPECT_EQ(s.manager->GetModalDialog("Beta"), b);
  EXPECT_EQ(s.manager->GetModalDialog<AlphaDialog>(), a);

  s.manager->CloseAllDialogs();
  // No time is advanced after the close, so both dialogs must be off within the call, without
  // playing their 0.3 s fades.
  EXPECT_FALSE(a->IsActive());
  EXPECT_FALSE(b->IsActive());
  EXPECT_FALSE(s.manager->IsAnyDialogActive());
  EXPECT_EQ(s.manager->CurrentMenu(), nullptr) << "the menu is not activated again";
  EXPECT_EQ(s.hud->State, MenuState::Deactivated);
}

TEST(ModalDialogTest, BackKeyPressHidesOnlyWhenTheDialogUsesIt) {
  DialogScene s;
  auto* a = s.AddDialog<AlphaDialog>("Alpha", false);
  s.StartHud();
  a->enableBackButton = false;
  a->ShowInternal(nullptr, nullptr);
  s.app.AdvanceSeconds(0.4);
  engine::InputInjector::Key(engine::KeyCode::Escape, true);
  s.app.Step();
  EXPECT_FALSE(a->IsHiding());
  // The key is released and a frame stepped before the second press, since the dialog reacts to
  // the press and not to a key that is held down.
  engine::InputInjector::Key(engine::KeyCode::Escape, false);
  s.app.Step();
  a->enableBackButton = true;
  engine::InputInjector::Key(engine::KeyCode::Escape, true);
  s.app.Step();
  EXPECT_TRUE(a->IsHiding());
}

TEST(ModalDialogTest, LanguageChangeRefillsAShownDialog) {
  DialogScene s;
  auto* a = s.AddDialog<AlphaDialog>("Alpha", false);
  s.StartHud();
  a->ShowInternal(nullptr, nullptr);
  // Compared with a count taken after the show, so any fill done by showing itself does not
  // matter.
  const int before = a->updates;
  s.managerNode->BroadcastMessage("OnLocalize", engine::SendMessageOptions::DontRequireReceiver);
  EXPECT_EQ(a->updates, before + 1);
}

TEST(ModalDialogTest, ShowCallbackOnAFullyShownDialogRunsOnceAtOnce) {
  DialogScene s;
  auto* a = s.AddDialog<AlphaDialog>("Alpha", false);
  s.StartHud();
  a->ShowInternal(nullptr, nullptr);
  s.app.AdvanceSeconds(0.4);
  int done = 0;
  EXPECT_FALSE(a->ShowInternal(nullptr, [&] { ++done; }));
  EXPECT_EQ(done, 1);
  // Showing again without a callback must leave the count at 1: the earlier callback was used up
  // and is not kept for later shows.
  a->HideImmediately();
  a->ShowInternal(nullptr, nullptr);
  s.app.AdvanceSeconds(0.4);
  EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace Quarn::dialogtest
