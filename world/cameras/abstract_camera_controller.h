// The one world camera: its state, the drag input with momentum, the saved previous pose and the
// moves to a target pose and to the tree's base pose. The kinds derived from it turn the drag
// into a pose.
#pragma once

#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "foundation/core/scene_behaviour_singleton.h"

namespace engine {
class Camera;
}

namespace Orlin::GameLogic {

class AbstractCameraController : public Quarn::SceneBehaviourSingleton<AbstractCameraController> {
 public:
  ORLIN_REFLECT(AbstractCameraController);

  enum class CameraState : int { Locked = 0, Free = 1, Targeted = 2, LookAtBaseMove = 3 };
  static constexpr float kTargetMoveSeconds = 0.75f;
  static constexpr float kBaseMoveSeconds = 1.0f;
  static constexpr int kUiLayer = 5;

  CameraState CurrentState() const { return currentState; }
  void SetCurrentState(CameraState state) { currentState = state; }
  engine::Camera* Camera() const { return cameraComponent; }

  void SetTarget(engine::Transform* target, bool moveInstantly);
  void SetTarget(const glm::vec3& position, const glm::quat& rotation,
                 std::function<void()> onComplete, bool moveInstantly);
  void ReturnToPreviousPosition(CameraState targetState, bool moveInstantly);
  void SetBaseAndLookAt(const glm::vec3& lookAt, const glm::vec3& position,
                        std::function<void()> onComplete);

  virtual void Init() {}
  glm::vec3 LookAtPosition{0.0f};
  glm::vec3 BasePosition{0.0f};
  glm::vec2 Delta() const { return delta; }
  float OriginRotation() const { return originRotation; }

 protected:
  void OnAwake() override;
  void Update() override;
  void LateUpdate() override;
  virtual void HandleInput();
  virtual void UpdatePosition() {}
  // Turns the camera to look at (0, height, 0).
  void LookAtHeight(float height);

  float cameraMomentum = 5;
  float originRotation = 0;
  engine::Camera* cameraComponent = nullptr;
  glm::vec3 boom{0, 0, 1};
  glm::vec2 delta{0.0f};
  std::optional<glm::vec2> lastInput;
  glm::vec3 previousPosition{0.0f};
  glm::quat previousRotation{1, 0, 0, 0};
  CameraState currentState = CameraState::Free;
  glm::vec3 targetPosition{0.0f};
  glm::quat targetRotation{1, 0, 0, 0};
  engine::RoutineHandle moveToTasklet;
  glm::vec3 targetBasePosition{0.0f};
  std::optional<glm::vec3> previousLookAtPosition;
  engine::RoutineHandle moveLookAtTasklet;

 private:
  engine::Routine MoveTo(std::function<void()> onComplete);
  engine::Routine MoveToBase(std::function<void()> onComplete);
  static bool IsOverUi(const glm::vec2& position);
};

// The kind that orbits the tree at its base camera anchor and looks at its look-at anchor.
class AngleLookAtCameraController : public AbstractCameraController {
 public:
  ORLIN_REFLECT(AngleLookAtCameraController);

  // Glides to the current tree's anchors.
  void Init() override;

 protected:
  void OnStart() override;
  void OnDestroy() override;
  void HandleInput() override;
  void UpdatePosition() override;

 private:
  void OnCurrentTreeChanged(class TreeController* tree);
  void MoveToTree(class TreeController* tree);

  float rotationSpeed = 10;
  class TreeController* currentTree = nullptr;
  engine::Subscription currentTreeChanged_;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::AbstractCameraController)
ORLIN_DECLARE_TYPE(Orlin::GameLogic::AngleLookAtCameraController)
