// The widget event listener: report order for one tap, the gates (own flag, canvas groups),
// state clearing on disable and the pool reset.
#include "ui_framework/widgets/widget_event_listener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/headless_app.h"
#include "engine/testing/ui_driver.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "foundation/extensions/scene_node_extension.h"

namespace Quarn {
namespace {

using engine::testing_ui::UiScene;

// The handlers keep a reference to `log`, so it must live as long as the listener can still
// report.
void RecordAll(WidgetEventListener* l, std::vector<std::string>& log) {
  l->onPointerEnter.Add([&](engine::SceneNode*) { log.push_back("enter"); });
  l->onPointerDown.Add([&](engine::SceneNode*) { log.push_back("down"); });
  l->onPointerPress.Add(
      [&](engine::SceneNode*, bool p) { log.push_back(p ? "press" : "release"); });
  l->onPointerUp.Add([&](engine::SceneNode*) { log.push_back("up"); });
  l->onPointerClick.Add([&](engine::SceneNode*) { log.push_back("click"); });
  l->onPointerExit.Add([&](engine::SceneNode*) { log.push_back("exit"); });
  l->onSelect.Add([&](engine::SceneNode*, bool s) { log.push_back(s ? "select" : "deselect"); });
}

// Members are built in the order written and each needs the ones before it: the driver takes the
// app, the button its panel, the listener its button.
struct ListenerScene {
  engine::HeadlessApp app;
  UiScene ui;
  engine::UiDriver driver{app};
  engine::SceneNode* panel = ui.Element("Panel", engine::Rect(0, 0, 400, 400));
  engine::SceneNode* button = ui.BoxAt("Button", engine::Rect(100, 100, 100, 50), panel);
  WidgetEventListener* listener = WidgetEventListener::Get(button);
  std::vector<std::string> log;
  ListenerScene() {
    RecordAll(listener, log);
    app.Step();
  }
};

TEST(WidgetEventListenerTest, OneTapReportsEveryStepInOrder) {
  ListenerScene s;
  EXPECT_EQ(WidgetEventListener::Get(s.button), s.listener) << "no second listener";
  ASSERT_TRUE(s.driver.Tap("Canvas/Panel/Button"));
  // Down comes before press and up before release, so a handler for the plain event runs ahead of
  // the one that gets the pressed state. The closing exit clears the inside flag checked below.
  EXPECT_EQ(s.log,
            (std::vector<std::string>{"enter", "down", "press", "up", "release", "click", "exit"}));
  EXPECT_FALSE(s.listener->IsPointerDown());
  EXPECT_FALSE(s.listener->IsPointerInside());
}

TEST(WidgetEventListenerTest, LockedGroupOrOwnFlagSilenceEverythingButKeepTheFlags) {
  ListenerScene s;
  auto* group = s.panel->AddComponent<engine::CanvasGroup>();
  group->SetInteractable(false);
  s.app.Step();
  // The tap itself still succeeds on a locked button; only the reports are held back.
  EXPECT_TRUE(s.driver.Tap("Canvas/Panel/Button"));
  EXPECT_TRUE(s.log.empty());

  // The group is opened again before the listener's own flag is cleared, so each gate is tested by
  // itself.
  group->SetInteractable(true);
  s.listener->SetInteractable(false);
  engine::PointerEventData down(nullptr);
  // Called directly and without an up, because a driver tap would release the pointer before the
  // flags could be read.
  s.listener->OnPointerEnter(down);
  s.listener->OnPointerDown(down);
  EXPECT_TRUE(s.listener->IsPressed()) << "the flags follow the pointer while locked";
  EXPECT_TRUE(s.log.empty());
}

TEST(WidgetEventListenerTest, ListenerEnabledUnderALockedGroupIsLockedAtOnce) {
  ListenerScene s;
  auto* group = s.panel->AddComponent<engine::CanvasGroup>();
  group->SetInteractable(false);
  // The group is locked before this listener exists, so no change will be announced to it; it has
  // to look at its groups when enabled. It lies clear of the first button and has its own log.
  engine::SceneNode* late = s.ui.BoxAt("Late", engine::Rect(250, 250, 100, 50), s.panel);
  std::vector<std::string> log;
  RecordAll(WidgetEventListener::Get(late), log);
  s.app.Step();
  EXPECT_TRUE(s.driver.Tap("Canvas/Panel/Late"));
  EXPECT_TRUE(log.empty());
}

TEST(WidgetEventListenerTest, OtherButtonsChangeNothingButStillClick) {
  ListenerScene s;
  engine::PointerEventData right(nullptr);
  right.button = engine::InputButton::Right;
  // Down and up of the right button leave neither flags nor log entries. The click is passed on,
  // so a handler that wants one button must check for it.
  s.listener->OnPointerDown(right);
  EXPECT_FALSE(s.listener->IsPointerDown());
  s.listener->OnPointerUp(right);
  s.listener->OnPointerClick(right);
  EXPECT_EQ(s.log, std::vector<std::string>{"click"});
}

// The canvas-group climb, as a table: each row builds groups on the element's node and on its
// two ancestors (listed from the element up) and gives the expected verdict.
TEST(WidgetEventListenerTest, CanvasGroupClimb) {
  struct Group {
    int level;  // 0 the element, 1 its parent, 2 the grandparent
    bool interactable;
    bool ignoreParents;
  };
  struct Case {
    const char* name;
    std::vector<Group> groups;
    bool allowed;
  };
  // The climb starts at the element and ends at the first group that is locked or ignores its
  // parents. In the third row the element's own group ends it before the locked grandparent is
  // seen. The last two rows put the same two groups on the parent in opposite order: the one added
  // first decides.
  const std::vector<Case> cases = {
      {"no groups", {}, true},
      {"locked two levels up", {{2, false, false}}, false},
      {"ignoring parents below the lock", {{0, true, true}, {2, false, false}}, true},
      {"ignoring group first on the node hides a locked one after it",
       {{1, true, true}, {1, false, false}},
       true},
      {"locked group first on the node", {{1, false, false}, {1, true, true}}, false},
  };
  // Each row gets a new app and canvas, so groups from one row cannot affect the next.
  for (const Case& c : cases) {
    engine::HeadlessApp app;
    UiScene ui;
    engine::SceneNode* top = ui.Element("Top", engine::Rect(0, 0, 100, 100));
    engine::SceneNode* mid = ui.Element("Mid", engine::Rect(0, 0, 100, 100), top);
    engine::SceneNode* leaf = ui.BoxAt("Leaf", engine::Rect(0, 0, 100, 100), mid);
    // Indexed by Group::level, from the element up.
    engine::SceneNode* levels[] = {leaf, mid, top};
    auto* l = WidgetEventListener::Get(leaf);
    for (const Group& g : c.groups) {
      auto* group = levels[g.level]->AddComponent<engine::CanvasGroup>();
      group->SetIgnoreParentGroups(g.ignoreParents);
      group->SetInteractable(g.interactable);
    }
    // Called by hand once all groups are in place, so the verdict is worked out from the row's
    // final state without stepping a frame.
    l->OnCanvasGroupChanged();
    EXPECT_EQ(l->GroupsAllowInteraction(), c.allowed) << c.name;
    EXPECT_EQ(l->IsInteractable(), c.allowed) << c.name;
  }
}

TEST(WidgetEventListenerTest, DisableClearsAHeldPressWithoutReporting) {
  ListenerScene s;
  engine::PointerEventData e(nullptr);
  s.listener->OnPointerEnter(e);
  s.listener->OnPointerDown(e);
  // Drops the entries made by the enter and down, so anything found later must come from disabling
  // or enabling.
  s.log.clear();
  s.button->SetActive(false);
  EXPECT_FALSE(s.listener->IsPointerDown());
  EXPECT_FALSE(s.listener->IsPointerInside());
  // Enabling again must not bring the held press back, even though no up was ever received.
  s.button->SetActive(true);
  EXPECT_FALSE(s.listener->IsPressed());
  EXPECT_TRUE(s.log.empty());
}

TEST(WidgetEventListenerTest, PoolResetDropsEveryHandlerAndUnlocks) {
  ListenerScene s;
  s.listener->SetInteractable(false);
  s.button->BroadcastMessage("OnReturnedToPool", engine::SendMessageOptions::DontRequireReceiver);
  // Checked before the tap: with the lock gone, an empty log can only mean that the handlers were
  // removed.
  EXPECT_TRUE(s.listener->Interactable());
  EXPECT_TRUE(s.driver.Tap("Canvas/Panel/Button"));
  EXPECT_TRUE(s.log.empty());
}

TEST(WidgetEventListenerTest, NodeSetInteractableReachesInactiveListeners) {
  ListenerScene s;
  engine::SceneNode* hidden = s.ui.BoxAt("Hidden", engine::Rect(0, 0, 10, 10), s.panel);
  auto* other = WidgetEventListener::Get(hidden);
  hidden->SetActive(false);
  SceneNodeExtension::SetInteractable(s.panel, false);
  // Interactable() reads the listener's own flag, so this shows the call sets each listener below
  // the panel, the inactive one included, and does not just lock a group above them.
  EXPECT_FALSE(s.listener->Interactable());
  EXPECT_FALSE(other->Interactable());
}

}  // namespace
}  // namespace Quarn
