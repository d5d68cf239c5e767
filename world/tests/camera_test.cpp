// The world camera: a drag orbits it with momentum, a target move flies to a pose and back.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_node.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/testing/headless_app.h"
#include "world/cameras/abstract_camera_controller.h"

namespace Orlin::GameLogic::Testing {
namespace {

using State = AbstractCameraController::CameraState;

// Places the camera 3 units from the vertical axis at height 1. The positions are set before the
// first step, so the node already stands at its base when a test reads Position().
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    node_ = engine::SceneNode::Create("WorldCamera");
    node_->AddComponent<engine::Camera>();
    camera_ = node_->AddComponent<AngleLookAtCameraController>();
    camera_->BasePosition = glm::vec3(0, 1, -3);
    camera_->LookAtPosition = glm::vec3(0, 0.5f, 0);
    app_.Step();
  }
  glm::vec3 Position() const { return node_->GetTransform()->Position(); }

  engine::HeadlessApp app_;
  engine::SceneNode* node_ = nullptr;
  AngleLookAtCameraController* camera_ = nullptr;
};

TEST_F(CameraTest, ADragOrbitsTheCameraAndTheTurnRunsOnAfterTheFingerLifts) {
  ASSERT_EQ(camera_->CurrentState(), State::Free);
  const glm::vec3 start = Position();
  EXPECT_NEAR(start.z, -3, 1e-4);
  engine::InputInjector::TouchDown(0, {100, 300});
  app_.Step();
  // A move event without a change of place, so the touch is known to the controller before the
  // real drag begins.
  engine::InputInjector::TouchMove(0, {100, 300});
  app_.Step();
  EXPECT_EQ(camera_->OriginRotation(), 0) << "a finger resting does not turn";
  engine::InputInjector::TouchMove(0, {150, 300});
  app_.Step();
  // The drag of 50 px turns by 50 / 10 = 5, and the frame then cuts the delta from 50 to 10.
  EXPECT_FLOAT_EQ(camera_->OriginRotation(), 5);  // 50 px / rotation speed 10
  EXPECT_FLOAT_EQ(camera_->Delta().x, 10);        // divided by the momentum after the frame
  engine::InputInjector::TouchUp(0, {150, 300});
  app_.Step();
  // With the finger up, the remaining delta of 10 adds 10 / 10 = 1 to the 5.
  EXPECT_FLOAT_EQ(camera_->OriginRotation(), 6) << "the remaining delta keeps turning";
  const glm::vec3 turned = Position();
  // The start at x 0 and z -3 lies 3 from the axis, and turning may change neither that distance
  // nor the height.
  EXPECT_NEAR(std::hypot(turned.x, turned.z), 3, 1e-3) << "the orbit keeps its radius";
  EXPECT_GT(std::abs(turned.x), 0.1f);
  EXPECT_NEAR(turned.y, 1, 1e-4);

  camera_->SetCurrentState(State::Locked);
  engine::InputInjector::TouchDown(0, {100, 300});
  app_.Step();
  // In the free state these 100 px would turn the camera by a further 10.
  engine::InputInjector::TouchMove(0, {200, 300});
  app_.Step();
  EXPECT_FLOAT_EQ(camera_->OriginRotation(), 6) << "a locked camera does not turn";
}

TEST_F(CameraTest, ATargetMoveFliesThereAndTheReturnComesBack) {
  const glm::vec3 home = Position();
  const glm::vec3 target(2, 0.5f, -1);
  int completed = 0;
  camera_->SetTarget(
      target, glm::quat(1, 0, 0, 0), [&] { ++completed; }, false);
  EXPECT_EQ(camera_->CurrentState(), State::Targeted);
  EXPECT_EQ(completed, 0);
  app_.AdvanceSeconds(1);
  // The callback comes once and only after the flight. Arriving does not free the camera: it stays
  // Targeted until the return.
  EXPECT_EQ(completed, 1);
  EXPECT_LT(glm::distance(Position(), target), 0.2f);
  EXPECT_EQ(camera_->CurrentState(), State::Targeted);

  camera_->ReturnToPreviousPosition(State::Free, true);
  EXPECT_EQ(camera_->CurrentState(), State::Free) << "an instant return is in force at once";
  // Checked without stepping a frame, so the return itself has to put the node back.
  EXPECT_LT(glm::distance(Position(), home), 1e-4f);
}

// The move replaces the base itself and not just the node's place, so BasePosition has to end at
// the new z of -6. The null callback must be accepted.
TEST_F(CameraTest, ABaseMoveGlidesToTheTreesAnchorAndFreesTheCamera) {
  camera_->SetBaseAndLookAt(glm::vec3(0, 2, 0), glm::vec3(0, 3, -6), nullptr);
  EXPECT_EQ(camera_->CurrentState(), State::LookAtBaseMove);
  app_.AdvanceSeconds(1.2);
  EXPECT_EQ(camera_->CurrentState(), State::Free);
  EXPECT_NEAR(camera_->BasePosition.z, -6, 1e-4);
  EXPECT_LT(glm::distance(Position(), glm::vec3(0, 3, -6)), 0.3f);
}

}  // namespace
}  // namespace Orlin::GameLogic::Testing
