// The manager: touches reach the recognisers of the element they begin on, and disabling,
// removing and destroyed targets stop what runs.
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/gesture/motion_gestures.h"
#include "engine/gesture/press_gestures.h"
#include "engine/gesture/tests/gesture_test_support.h"
#include "engine/physics/colliders.h"
#include "engine/ui/events/physics_raycaster.h"
#include "engine/ui/tests/ui_test_scene.h"

namespace engine {
namespace {

using testing_gesture::GestureFixture;
using testing_ui::UiScene;
using Log = std::vector<std::string>;

// Each case taps one point and compares the whole log, so a recogniser that wrongly took the touch
// shows up as an extra entry. The screen recogniser has no target and therefore appears in every
// case.
TEST(GestureManagerTest, ATouchCountsForTheElementOrWorldObjectItBeginsOnAndForTheScreen) {
  GestureFixture f;
  UiScene ui;
  SceneNode* panel = ui.BoxAt("panel", Rect(100, 100, 200, 200));
  ui.BoxAt("button", Rect(150, 150, 40, 40), panel);
  ui.BoxAt("cover", Rect(250, 250, 100, 100));  // on top of the panel's corner
  // A world object behind the UI, filling the view of the camera that raycasts the world.
  SceneNode::Create("camera")->AddComponent<Camera>()->Node()->AddComponent<PhysicsRaycaster>();
  // Only the leaf has a collider, so the tap on the world object passes only if a hit on a child
  // counts for its parent.
  SceneNode* tree = SceneNode::Create("tree");
  SceneNode* leaf = SceneNode::Create("leaf", tree);
  leaf->GetTransform()->SetPosition({0, 0, 10});
  leaf->AddComponent<BoxCollider>()->SetSize({40, 40, 1});
  auto screen = f.Add<TapGestureRecognizer>("screen");
  auto onPanel = f.Add<TapGestureRecognizer>("panel");
  onPanel->SetTarget(panel);
  // Without this permission, whichever of the two recognised first would make the other fail,
  // because they share the touch.
  onPanel->RecognizeSimultaneouslyWith(screen);
  auto onTree = f.Add<TapGestureRecognizer>("tree");
  onTree->SetTarget(tree);
  onTree->RecognizeSimultaneouslyWith(screen);
  struct Case {
    const char* name;
    glm::vec2 at;
    Log want;
  };
  // The point (280, 280) lies in both the panel, which spans 100 to 300, and the cover, which
  // spans 250 to 350. The cover is on top and is not a child of the panel, so neither the panel
  // nor the world object behind it gets the tap.
  const Case cases[] = {
      {"on the panel, above the world", {120, 120}, {"screen:ended", "panel:ended"}},
      {"on a child of the panel", {160, 160}, {"screen:ended", "panel:ended"}},
      {"on the world object's child, outside the panel",
       {500, 450},
       {"screen:ended", "tree:ended"}},
      {"on an element that covers the panel", {280, 280}, {"screen:ended"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f.log.clear();
    f.Stroke(0, c.at, c.at, 1);
    EXPECT_EQ(f.log, c.want);
    // Lets time pass with no finger down, so the recognisers are back in Possible before the next
    // case.
    f.Frames();
  }
}

// Each case interrupts a pan that is already moving, checks that it is cancelled exactly once, and
// then tries a new stroke.
TEST(GestureManagerTest, StoppingWhatARunningPanNeedsCancelsIt) {
  struct Case {
    const char* name;
    std::function<void(GestureFixture&, PanGestureRecognizer&, SceneNode* target)> stop;
    bool pansAgain;  // a new stroke after the stop
  };
  // Only the cancelled finger leaves the manager, the recogniser and the target all in place and
  // enabled, so it is the one case that expects to pan again.
  const Case cases[] = {
      {"manager disabled",
       [](GestureFixture& f, PanGestureRecognizer&, SceneNode*) { f.manager->SetEnabled(false); },
       false},
      {"recogniser disabled",
       [](GestureFixture&, PanGestureRecognizer& pan, SceneNode*) { pan.SetEnabled(false); },
       false},
      {"recogniser removed",
       [](GestureFixture& f, PanGestureRecognizer& pan, SceneNode*) {
         f.manager->RemoveRecognizer(pan);
         EXPECT_FALSE(f.manager->Contains(pan));
       },
       false},
      {"target destroyed",
       [](GestureFixture&, PanGestureRecognizer&, SceneNode* target) { Object::Destroy(target); },
       false},
      {"finger cancelled",
       [](GestureFixture&, PanGestureRecognizer&, SceneNode*) { InputInjector::TouchCancel(0); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each case, because a stop may leave the manager disabled or the target
    // destroyed.
    GestureFixture f;
    UiScene ui;
    SceneNode* panel = ui.BoxAt("panel", Rect(0, 0, 400, 400));
    auto pan = f.Add<PanGestureRecognizer>("pan");
    pan->SetTarget(panel);
    EXPECT_TRUE(f.manager->Contains(*pan));
    int ended = 0;
    pan->OnEnded.Add([&](GestureRecognizer&) { ++ended; });
    f.Down(0, {100, 100});
    // The 40 pixels are well past the pan's default minimum distance of 10, which leaves room for
    // it to begin and then change.
    f.MoveAlong(0, {100, 100}, {140, 100}, 2);
    ASSERT_EQ(pan->State(), GestureState::Changed);
    c.stop(f, *pan, panel);
    f.Frames(2);  // a destroyed node goes at the end of the frame
    EXPECT_EQ(f.log.back(), "pan:cancelled");
    // The count catches a second OnEnded, which the last log entry alone would not reveal.
    EXPECT_EQ(ended, 1);
    // Plays out the interrupted stroke before the log is cleared, so the checks below see only
    // what the new touch causes.
    f.Move(0, {200, 100});
    f.Up(0, {200, 100});
    f.log.clear();
    f.Stroke(0, {100, 100}, {200, 100}, 5);
    if (c.pansAgain) {
      EXPECT_EQ(f.log.front(), "pan:began");
    } else {
      EXPECT_EQ(f.log, Log{});
    }
  }
}

// The handler drops the recogniser whose own event is being raised, so the manager has to keep the
// object alive until that call has returned.
TEST(GestureManagerTest, ARecogniserRemovedFromItsOwnHandlerStopsQuietly) {
  GestureFixture f;
  auto tap = f.Add<TapGestureRecognizer>("tap");
  auto other = f.Add<TapGestureRecognizer>("other");
  tap->RecognizeSimultaneouslyWith(other);
  tap->OnRecognized.Add([&](GestureRecognizer& r) { f.manager->RemoveRecognizer(r); });
  // Watches the lifetime without extending it.
  std::weak_ptr<TapGestureRecognizer> held = tap;
  tap.reset();  // the manager holds the only reference when the handler removes it
  f.Stroke(0, {10, 10}, {10, 10}, 1);
  EXPECT_TRUE(held.expired()) << "freed once the frame is done with it";
  // The second entry shows that the removal did not keep the other recogniser from receiving the
  // same stroke.
  EXPECT_EQ(f.log, (Log{"tap:ended", "other:ended"}));
  EXPECT_EQ(f.manager->RecognizerCount(), 1u);
  f.Frames();
  f.Stroke(0, {10, 10}, {10, 10}, 1);
  // The log was not cleared, so the second stroke adds exactly one entry and the removed tap adds
  // none.
  EXPECT_EQ(f.log, (Log{"tap:ended", "other:ended", "other:ended"}));
}

TEST(GestureManagerTest, InstanceIsTheLiveManagerAndMakesOneOnlyWhenThereIsNone) {
  {
    // The inner scope ends the fixture before the second part, which needs to start with no
    // manager.
    GestureFixture f;
    EXPECT_EQ(GestureManager::Instance(), f.manager);
    f.manager->SetEnabled(false);
    EXPECT_EQ(GestureManager::Instance(), f.manager) << "a disabled manager is still the one";
  }
  HeadlessApp app;
  GestureManager* made = GestureManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Node()->Name(), "_GestureManager");
  EXPECT_EQ(GestureManager::Instance(), made);
  // The scene's builder creates nothing, and the comparison with `made` after the load would also
  // fail if a new manager had replaced the old one.
  SceneManager::RegisterScene("next", [](Scene&) {});
  ASSERT_TRUE(SceneManager::LoadScene("next"));
  app.Step(2);
  EXPECT_EQ(GestureManager::Instance(), made) << "the made manager outlives a scene load";
}

}  // namespace
}  // namespace engine
