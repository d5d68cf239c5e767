// The input helper with the mouse standing in for fingers, the density-scaled drag threshold,
// the input module lookup and the arc ball.
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/script.h"
#include "engine/input/input.h"
#include "engine/physics/colliders.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/testing/headless_app.h"
#include "engine/ui/tests/ui_test_scene.h"
#include "ui_framework/input/advanced_event_system.h"
#include "ui_framework/input/arc_ball.h"
#include "ui_framework/input/input_helper.h"

namespace Quarn {
namespace {

using engine::Input;
using engine::InputInjector;
using engine::TouchPhase;

// Reads the helper's touches in the frame, as game code does (between frames the mouse's
// last position has already been taken).
class TouchReader final : public engine::Script {
 public:
  // A copy taken during the last Update, so the test can look at it after Step has returned.
  std::vector<engine::Touch> seen;
  void Update() override { seen = InputHelper::Touches(); }
  ORLIN_REFLECT(TouchReader) { (void)builder; }
};

// Finger ids are the mouse button numbers: buttons 0 and 2 are used, so an id cannot be mistaken
// for a position in the list.
TEST(InputHelperTest, HeldMouseButtonsStandInForFingersInTheEditor) {
  engine::HeadlessApp app;
  auto* reader = engine::SceneNode::Create("Reader")->AddComponent<TouchReader>();
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
  // With nothing held the id list is empty but the position list still has one entry, so its size
  // does not tell whether there is input.
  EXPECT_TRUE(InputHelper::FingerIds().empty());
  EXPECT_EQ(InputHelper::TouchPositions(), std::vector<glm::vec3>{glm::vec3(0.0f)})
      << "one zero position with nothing held";
  EXPECT_FALSE(InputHelper::IsInputAvailable());

  InputInjector::MouseMove({100, 50});
  InputInjector::MouseButton(0, true);
  InputInjector::MouseButton(2, true);
  app.Step();
  EXPECT_EQ(InputHelper::TouchCount(), 2);
  const auto& touches = InputHelper::Touches();
  ASSERT_EQ(touches.size(), 2u);
  EXPECT_EQ(touches[0].fingerId, 0);
  EXPECT_EQ(touches[1].fingerId, 2);
  EXPECT_EQ(touches[0].phase, TouchPhase::Began);
  EXPECT_EQ(InputHelper::GetTouchPhase(0), TouchPhase::Began);
  EXPECT_EQ(InputHelper::FingerIds(), std::vector<int>{0});
  EXPECT_EQ(InputHelper::GetInputScreenPosition(), glm::vec3(100, 50, 0));

  InputInjector::MouseMove({110, 50});
  app.Step();
  EXPECT_EQ(InputHelper::GetTouchPhase(0), TouchPhase::Moved);
  // The mouse went from x 100 to 110, hence the delta of 10 below.
  ASSERT_EQ(reader->seen.size(), 2u);
  EXPECT_EQ(reader->seen[0].phase, TouchPhase::Moved);
  EXPECT_EQ(reader->seen[0].deltaPosition, glm::vec2(10, 0))
      << "against the mouse at the end of the previous frame";
  app.Step();
  EXPECT_EQ(reader->seen[0].phase, TouchPhase::Stationary);

  InputInjector::MouseButton(0, false);
  app.Step();
  EXPECT_EQ(InputHelper::GetTouch(0).phase, TouchPhase::Ended) << "released this frame";
  // Button 2 is still down, yet 1 finds nothing: with the mouse the argument is a button number,
  // not an index. A fingerId of -1 marks the empty answer.
  EXPECT_EQ(InputHelper::GetTouch(1).fingerId, -1) << "neither a touch nor an active button";
  EXPECT_EQ(InputHelper::GetTouch(7).fingerId, -1);
}

// Finger 4 is the only touch and so sits at index 0. GetTouchLocation and GetTouchPhase look it up
// by id, while GetTouch takes the index here.
TEST(InputHelperTest, RealTouchesAnswerByFingerId) {
  engine::HeadlessApp app;
  engine::Application::SetPlatform(engine::RuntimePlatform::Android);
  Input::SetTouchSupported(true);
  InputInjector::TouchDown(4, {30, 40});
  app.Step();
  EXPECT_EQ(InputHelper::TouchCount(), 1);
  EXPECT_EQ(InputHelper::GetTouchLocation(4), glm::vec2(30, 40));
  EXPECT_EQ(InputHelper::GetTouchLocation(5), glm::vec2(0.0f));
  EXPECT_EQ(InputHelper::GetTouchPhase(5), TouchPhase::Ended) << "a finger no touch has";
  EXPECT_EQ(InputHelper::FingerIds(), std::vector<int>{4});
  ASSERT_EQ(InputHelper::Touches().size(), 1u);
  EXPECT_EQ(InputHelper::GetTouch(0).fingerId, 4);
  EXPECT_EQ(InputHelper::GetTouch(3).fingerId, -1) << "out of range";
  InputInjector::SetAcceleration({1, 2, 3});
  app.Step();
  // The x and y axes are turned by a quarter: the new x is minus the old y, 2 to -2, and the new y
  // is the old x, 1; z passes through.
  EXPECT_EQ(InputHelper::Acceleration(), glm::vec3(-2, 1, 3));
}

TEST(AdvancedEventSystemTest, DragThresholdFollowsTheDensity) {
  struct Case {
    float dpi;
    int expected;
  };
  // The expected values fit 8 * dpi / 100 with rounding: 320 gives 25.6, so 26, and 400 gives 32.
  // A density of 0 keeps 8 and does not drop to 0.
  for (const Case& c : {Case{100, 8}, Case{320, 26}, Case{400, 32}, Case{0, 8}}) {
    engine::HeadlessApp app;
    engine::Screen::SetDpi(c.dpi);
    engine::SceneNode* n = engine::SceneNode::Create("EventSystem");
    auto* system = n->AddComponent<AdvancedEventSystem>();
    EXPECT_EQ(system->PixelDragThreshold(), c.expected) << c.dpi << " dpi";
  }
  EXPECT_EQ(AdvancedEventSystem::PixelDragFor(8, 0, 320), 8) << "a reference of 0 divides nothing";
  // The pair pins down the rounding rule: rounding halves up would also give 8 for 7.5, but 7 for
  // 6.5.
  EXPECT_EQ(AdvancedEventSystem::PixelDragFor(5, 100, 150), 8) << "7.5 rounds to the even 8";
  EXPECT_EQ(AdvancedEventSystem::PixelDragFor(5, 100, 130), 6) << "6.5 rounds to the even 6";
}

// Adds nothing to its base, so the class itself is the only thing that can make Current refuse it.
class DerivedInputModule final : public AdvancedInputModule {
 public:
  ORLIN_REFLECT(DerivedInputModule) { (void)builder; }
};

TEST(AdvancedInputModuleTest, CurrentIsOnlyTheExactClassAndSwitchesMultiTouch) {
  for (int kind = 0; kind < 3; ++kind) {
    engine::HeadlessApp app;
    engine::SceneNode* n = engine::SceneNode::Create("EventSystem");
    n->AddComponent<engine::EventSystem>();
    engine::BaseInputModule* module = nullptr;
    if (kind == 0) {
      // The global switch starts at true, so the false seen below must come from the module. Its
      // own flag is changed while it is disabled, and enabling it again carries the flag over to
      // Input.
      Input::SetMultiTouchEnabled(true);
      auto* m = n->AddComponent<AdvancedInputModule>();
      m->SetEnabled(false);
      m->SetMultiTouchEnabled(false);
      m->SetEnabled(true);
      EXPECT_FALSE(Input::MultiTouchEnabled()) << "set on enable";
      module = m;
    }
    if (kind == 1) module = n->AddComponent<engine::StandaloneInputModule>();
    if (kind == 2) module = n->AddComponent<DerivedInputModule>();
    app.Step();
    EXPECT_EQ(AdvancedInputModule::Current() != nullptr, kind == 0) << kind;
    (void)module;
  }
}

TEST(ArcBallTest, MeasuresTheSweepFromTheFirstHitAndDampsIt) {
  engine::HeadlessApp app;
  engine::Screen::SetResolution(800, 600);
  engine::Application::SetPlatform(engine::RuntimePlatform::LinuxEditor);
  engine::SceneNode* camNode = engine::SceneNode::Create("Camera");
  camNode->SetTag("MainCamera");
  camNode->AddComponent<engine::Camera>();
  engine::SceneNode* ballNode = engine::SceneNode::Create("Ball");
  // The ball sits 10 in front of the camera at the centre of the 800 x 600 screen, so (400, 300)
  // points at its middle.
  ballNode->GetTransform()->SetPosition({0, 0, 10});
  ballNode->AddComponent<engine::SphereCollider>()->SetRadius(3);
  auto* arc = ballNode->AddComponent<ArcBall>();

  InputInjector::MouseMove({10, 10});  // over empty space: nothing tracked
  InputInjector::MouseButton(0, true);
  app.Step();
  EXPECT_FALSE(arc->Dragging());
  InputInjector::MouseMove({400, 300});  // reaches the ball: the first hit is the press point
  app.Step();
  EXPECT_TRUE(arc->Dragging());
  // The first hit only sets the point to measure from; there is no sweep yet, so the speed is
  // exactly 0.
  EXPECT_EQ(arc->AngularVelocity(), 0.0f);
  InputInjector::MouseMove({430, 300});
  app.Step();
  const float speed = arc->AngularVelocity();
  EXPECT_GT(speed, 0.0f);
  InputInjector::MouseButton(0, false);
  app.Step(2);
  EXPECT_FALSE(arc->Dragging());
  EXPECT_LT(arc->AngularVelocity(), speed) << "damped every frame";
  // Damping alone would only approach 0; the cut-off makes the exact comparison hold.
  app.Step(200);
  EXPECT_EQ(arc->AngularVelocity(), 0.0f) << "stops below 0.01";
}

}  // namespace
}  // namespace Quarn

ORLIN_TYPE(Quarn::TouchReader, engine::Script, "Quarn.Tests.TouchReader")
ORLIN_TYPE(Quarn::DerivedInputModule, Quarn::AdvancedInputModule, "Quarn.Tests.DerivedInputModule")
