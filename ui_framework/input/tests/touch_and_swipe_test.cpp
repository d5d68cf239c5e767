// Touches on world objects (messages and events, the first finger's ownership, pausing and
// resetting) and swipes (threshold, start before update, velocity, silent ends).
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/script.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "ui_framework/input/swipe_manager.h"
#include "ui_framework/input/touch_manager.h"

namespace Quarn {
namespace {

using engine::InputInjector;
using Log = std::vector<std::string>;

// Where the probes write; TouchScene sets it for its own lifetime. While it is null, probes drop
// their messages.
Log* gMessages = nullptr;

class TouchProbe final : public engine::Script {
 public:
  void OnTouchEnter(const engine::Touch&) { Add("enter"); }
  void OnTouchMove(const engine::Touch&) { Add("move"); }
  void OnTouchExit(const engine::Touch&) { Add("exit"); }
  // Messages are looked up by name, so these strings have to match the ones TouchManager sends.
  ORLIN_REFLECT(TouchProbe) {
    builder.Method<&TouchProbe::OnTouchEnter>("OnTouchEnter")
        .Method<&TouchProbe::OnTouchMove>("OnTouchMove")
        .Method<&TouchProbe::OnTouchExit>("OnTouchExit");
  }

 private:
  void Add(const char* what) {
    if (gMessages) gMessages->push_back(Node()->Name() + ":" + what);
  }
};

// A camera at the origin looking down +z over two 2 x 2 boxes 10 away: A on the left half of
// the screen's centre line, B on the right.
struct TouchScene {
  engine::HeadlessApp app;
  Log messages, events;
  TouchScene() {
    gMessages = &messages;
    engine::Screen::SetResolution(800, 600);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::Input::SetTouchSupported(true);
    engine::SceneNode* cam = engine::SceneNode::Create("Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    // With a width of 2, A covers x -2.5 to -0.5 and B 0.5 to 2.5, leaving a gap of 1 between
    // them.
    Box("A", -1.5f);
    Box("B", 1.5f);
  }
  // Members are destroyed after this body runs: the app, and with it the probes, goes last, when
  // the logs are already gone, so the pointer has to be cleared first.
  ~TouchScene() { gMessages = nullptr; }
  static void Box(const char* name, float x) {
    engine::SceneNode* n = engine::SceneNode::Create(name);
    n->GetTransform()->SetPosition({x, 0, 10});
    n->AddComponent<engine::BoxCollider>()->SetSize({2, 2, 2});
    n->AddComponent<TouchProbe>();
  }
  // Screen points over A and B and over nothing, on the centre line.
  static glm::vec2 OverA() { return ScreenOf(-1.5f); }
  static glm::vec2 OverB() { return ScreenOf(1.5f); }
  // Projects through the main camera, so the points fit whatever field of view it has; a
  // TouchScene must exist first.
  static glm::vec2 ScreenOf(float x) {
    return glm::vec2(engine::Camera::Main()->WorldToScreenPoint({x, 0, 10}));
  }
  // The handlers capture this scene, so it has to outlive the manager; declaring the scene first
  // in a test ensures that. The collider move event is not logged, so a slide's move appears only
  // in messages.
  void Watch(TouchManager& m) {
    m.OnTouchColliderBegin.Add([this](const engine::Touch&, engine::SceneNode* n) {
      events.push_back("begin " + n->Name());
    });
    m.OnTouchColliderEnter.Add([this](const engine::Touch&, engine::SceneNode* n) {
      events.push_back("enter " + n->Name());
    });
    m.OnTouchColliderExit.Add([this](const engine::Touch&, engine::SceneNode* n) {
      events.push_back("exit " + n->Name());
    });
    m.OnTouchColliderEnded.Add([this](const engine::Touch&, engine::SceneNode* n) {
      events.push_back("ended " + n->Name());
    });
    m.OnTouchEnded.Add(
        [this](const engine::Touch& t) { events.push_back("up " + std::to_string(t.fingerId)); });
  }
};

TEST(TouchManagerTest, ASlideFromAToBAndALiftSendTheMessagesInOrder) {
  TouchScene s;
  TouchManager manager(engine::kAllLayers);
  s.Watch(manager);
  InputInjector::TouchDown(0, TouchScene::OverA());
  s.app.Step();
  EXPECT_TRUE(s.messages.empty()) << "a press sends no message";
  InputInjector::TouchMove(0, TouchScene::OverB());
  s.app.Step();
  // One move covers both boxes: A is left, then B is entered, then B gets the move, all in the
  // same frame.
  EXPECT_EQ(s.messages, (Log{"A:exit", "B:enter", "B:move"}));
  InputInjector::TouchUp(0, TouchScene::OverB());
  s.app.Step();
  // The lift reaches the node as a message named exit but is raised as an event named ended; the
  // plain up event follows last.
  EXPECT_EQ(s.messages.back(), "B:exit") << "lifting over a node sends it an exit";
  EXPECT_EQ(s.events, (Log{"begin A", "exit A", "enter B", "ended B", "up 0"}));
}

TEST(TouchManagerTest, TheFirstFingerOwnsTheManagerWithoutMultiTouch) {
  TouchScene s;
  // Input allows several touches, so both fingers reach the manager; it is the manager's own flag,
  // off by default, that ignores the second.
  engine::Input::SetMultiTouchEnabled(true);
  TouchManager manager(engine::kAllLayers);
  s.Watch(manager);
  manager.SetNotifyCollider(false);
  InputInjector::TouchDown(0, TouchScene::OverA());
  s.app.Step();
  InputInjector::TouchDown(1, TouchScene::OverB());
  s.app.Step();
  InputInjector::TouchUp(1, TouchScene::OverB());
  s.app.Step();
  EXPECT_EQ(s.events, (Log{"begin A"})) << "the second finger is ignored while the first holds";
  EXPECT_TRUE(s.messages.empty()) << "no messages with NotifyCollider off";
  InputInjector::TouchUp(0, TouchScene::OverA());
  s.app.Step();
  EXPECT_EQ(s.events.back(), "up 0");
}

TEST(TouchManagerTest, PauseForgetsAndAResetOfAPausedManagerResumesIt) {
  TouchScene s;
  TouchManager manager(engine::kAllLayers);
  s.Watch(manager);
  EXPECT_TRUE(manager.Pause());
  EXPECT_FALSE(manager.Pause());
  InputInjector::TouchDown(0, TouchScene::OverA());
  s.app.Step();
  EXPECT_TRUE(s.events.empty()) << "paused";
  // The finger lifts while paused, so the manager resumes with no touch in progress.
  InputInjector::TouchUp(0, TouchScene::OverA());
  s.app.Step();

  // DoReset also restarts the routine, which is why Continue below finds nothing to resume and
  // returns false.
  manager.DoReset();
  EXPECT_FALSE(manager.IsPaused());
  InputInjector::TouchDown(0, TouchScene::OverB());
  // The second frame has the finger resting, a phase that raises nothing, so one begin is all that
  // is logged.
  s.app.Step(2);
  EXPECT_EQ(s.events, (Log{"begin B"})) << "running again after the reset";
  EXPECT_FALSE(manager.Continue()) << "not paused";
}

TEST(TouchManagerTest, WithoutAMainCameraNothingIsHitAndTheErrorIsLogged) {
  engine::HeadlessApp app;
  TouchManager manager(engine::kAllLayers);
  EXPECT_EQ(manager.GetSceneNode({10, 10}), nullptr);
  EXPECT_TRUE(app.Log().Contains(engine::LogType::Error,
                                 "Camera has been destroyed or is not set, touch input will not be "
                                 "recognized"));
}

struct SwipeScene {
  engine::HeadlessApp app;
  Log log;
  SwipeManager* swipes = nullptr;
  SwipeScene() {
    // 540 x 960 at 400 dpi is about 2.75 inches diagonally, so the phone threshold of 3 px applies
    // here rather than the tablet's 11.
    engine::Screen::SetResolution(540, 960);
    engine::Screen::SetDpi(400);  // a phone
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::Input::SetTouchSupported(true);
    swipes = SwipeManager::Instance();
    swipes->OnSwipeStart.Add(
        [this](Swipe* w) { log.push_back("start " + std::to_string(w->FingerId)); });
    swipes->OnSwipeUpdate.Add([this](Swipe*) { log.push_back("update"); });
    swipes->OnSwipeEnd.Add([this](Swipe*) { log.push_back("end"); });
  }
};

TEST(SwipeManagerTest, ATouchBecomesASwipeOnlyPastThePhoneThreshold) {
  SwipeScene s;
  ASSERT_NE(s.swipes, nullptr);
  EXPECT_EQ(s.swipes->Node()->Name(), "_SwipeManager");
  InputInjector::TouchDown(0, {100, 100});
  s.app.Step();
  // The record exists from the first touch frame and is counted, but Swipes leaves it out until
  // the swipe has started.
  EXPECT_EQ(SwipeManager::swipeCount(), 1);
  EXPECT_TRUE(SwipeManager::Swipes().empty()) << "new, not yet a swipe";
  InputInjector::TouchMove(0, {103, 100});  // exactly 3: not farther than the threshold
  s.app.Step();
  InputInjector::TouchUp(0, {103, 100});
  s.app.Step(2);
  EXPECT_TRUE(s.log.empty()) << "ended silently";
  EXPECT_EQ(SwipeManager::swipeCount(), 0);

  InputInjector::TouchDown(1, {100, 100});
  s.app.Step();
  InputInjector::TouchMove(1, {105, 100});
  s.app.Step();
  EXPECT_EQ(s.log, (Log{"start 1", "update"})) << "started, then updated in the same frame";
  Swipe* w = SwipeManager::GetSwipe(1);
  ASSERT_NE(w, nullptr);
  // LastPosition is still the touch-down point, so the first velocity is the whole way moved, 105
  // - 100.
  EXPECT_EQ(w->Velocity(), glm::vec2(5, 0));
  s.app.Step();
  EXPECT_EQ(w->Velocity(), glm::vec2(0.0f)) << "no movement this frame";
  EXPECT_EQ(SwipeManager::Swipes().size(), 1u);
  InputInjector::TouchUp(1, {105, 100});
  s.app.Step(2);
  EXPECT_EQ(s.log.back(), "end");
  // The record has gone back to the pool by now, so the manager is asked again and w is no longer
  // used.
  EXPECT_EQ(SwipeManager::GetSwipe(1), nullptr);
}

TEST(SwipeManagerTest, PausedItTracksNothing) {
  SwipeScene s;
  EXPECT_TRUE(s.swipes->Pause());
  EXPECT_FALSE(s.swipes->Pause());
  InputInjector::TouchDown(0, {100, 100});
  s.app.Step();
  EXPECT_EQ(SwipeManager::swipeCount(), 0);
  // The finger is still down after the pause; it is picked up although its first frame was missed.
  EXPECT_TRUE(s.swipes->Continue());
  s.app.Step();
  EXPECT_EQ(SwipeManager::swipeCount(), 1);
  // Drops the record even though the finger has not been lifted.
  SwipeManager::Reset();
  EXPECT_EQ(SwipeManager::swipeCount(), 0);
}

}  // namespace
}  // namespace Quarn

ORLIN_TYPE(Quarn::TouchProbe, engine::Script, "Quarn.Tests.TouchProbe")
