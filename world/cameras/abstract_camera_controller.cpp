/*
 * Moves one camera by state. In Free, Update turns drags into delta, the derived class adds it to
 * originRotation, and LateUpdate places the camera on its orbit and fades delta. SetTarget and
 * SetBaseAndLookAt switch the state and glide the transform in a routine whose loop runs only
 * while its own state holds, so a later state change takes the camera away from it. A finished
 * base move fills BasePosition, from which the orbit is computed, and returns to Free.
 */
#include "world/cameras/abstract_camera_controller.h"

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/events/event_system.h"
#include "world/player/local_player.h"
#include "world/trees/tree_controller.h"
#include "world/trees/tree_manager.h"
#include "world/trees/tree_record.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::AbstractCameraController, Quarn::CachedSceneBehaviour,
                  "Orlin.GameLogic.AbstractCameraController")
ORLIN_DEFINE_TYPE(Orlin::GameLogic::AngleLookAtCameraController,
                  Orlin::GameLogic::AbstractCameraController,
                  "Orlin.GameLogic.AngleLookAtCameraController")

namespace Orlin::GameLogic {

void AbstractCameraController::Reflect(engine::ClassBuilder<AbstractCameraController>& b) {
  ORLIN_PROTECTED_FIELDS(b, cameraMomentum, originRotation, boom)
}

void AngleLookAtCameraController::Reflect(engine::ClassBuilder<AngleLookAtCameraController>& b) {
  ORLIN_PRIVATE_FIELDS(b, rotationSpeed)
}

void AbstractCameraController::OnAwake() {
  cameraComponent = cachedSceneNode()->GetComponent<engine::Camera>();
  // A missing camera is only logged, because the pose code works on the transform alone.
  if (!cameraComponent)
    engine::Debug::LogError("No camera component attached to CameraController scenenode!");
  UpdatePosition();
}

void AbstractCameraController::Update() {
  // Without this, a drag that continues after the lock would turn the camera by the whole distance
  // covered while locked.
  if (currentState == CameraState::Locked)
    lastInput.reset();
  else if (currentState == CameraState::Free)
    HandleInput();
}

void AbstractCameraController::LateUpdate() {
  if (currentState != CameraState::Free) return;
  UpdatePosition();
  // HandleInput keeps delta when there is no drag, so this division makes the glide die out: with
  // a momentum of 5, 50 becomes 10, then 2. A larger momentum stops sooner, and it must not be
  // zero.
  delta /= cameraMomentum;
}

bool AbstractCameraController::IsOverUi(const glm::vec2& position) {
  engine::EventSystem* events = engine::EventSystem::Current();
  if (!events) return false;
  engine::PointerEventData probe(events);
  probe.position = position;
  std::vector<engine::RaycastResult> hits;
  events->RaycastAll(probe, hits);
  for (const auto& hit : hits)
    if (hit.node && hit.node->Layer() == kUiLayer) return true;
  return false;
}

void AbstractCameraController::HandleInput() {
  std::optional<glm::vec2> point;
  for (const engine::Touch& touch : engine::Input::Touches())
    if (touch.phase == engine::TouchPhase::Moved) point = touch.position;
  // The mouse stands in for one finger.
  if (!point && engine::Input::TouchCount() == 0 && engine::Input::GetMouseButton(0))
    point = glm::vec2(engine::Input::MousePosition());
  if (point && !IsOverUi(*point) && *point != glm::vec2(0.0f)) {
    // The first point of a drag is its own reference, so delta becomes zero: the camera does not
    // jump, and a glide still running stops.
    if (!lastInput) lastInput = *point;
    delta = *point - *lastInput;
    lastInput = *point;
    return;
  }
  lastInput.reset();
}

void AbstractCameraController::LookAtHeight(float height) {
  cachedTransform()->LookAt(glm::vec3(0, height, 0), glm::vec3(0, 1, 0));
}

// Takes the pose once: a target that moves later is not followed.
void AbstractCameraController::SetTarget(engine::Transform* target, bool moveInstantly) {
  if (!target) return;
  SetTarget(target->Position(), target->Rotation(), nullptr, moveInstantly);
}

void AbstractCameraController::SetTarget(const glm::vec3& position, const glm::quat& rotation,
                                         std::function<void()> onComplete, bool moveInstantly) {
  engine::Transform* t = cachedTransform();
  previousPosition = t->Position();
  previousRotation = t->Rotation();
  targetPosition = position;
  targetRotation = rotation;
  // Set before the routine starts, because MoveTo leaves its loop in any other state. It also
  // makes a running MoveToBase give up without calling its callback.
  currentState = CameraState::Targeted;
  if (moveToTasklet) StopRoutine(moveToTasklet);
  if (moveInstantly) {
    t->SetPositionAndRotation(position, rotation);
    if (onComplete) onComplete();
    return;
  }
  moveToTasklet = StartRoutine(MoveTo(std::move(onComplete)));
}

engine::Routine AbstractCameraController::MoveTo(std::function<void()> onComplete) {
  // Both the seconds passed and the blend weight. Each step blends from the current pose, so the
  // steps compound: at 0.5 the camera covers half of the remaining distance but only a quarter of
  // the remaining turn.
  float t = 0;
  while (currentState == CameraState::Targeted && t < kTargetMoveSeconds) {
    engine::Transform* transform = cachedTransform();
    transform->SetPositionAndRotation(glm::mix(transform->Position(), targetPosition, t),
                                      glm::slerp(transform->Rotation(), targetRotation, t * t));
    t += engine::Time::DeltaTime();
    co_await engine::WaitForEndOfFrame{};
  }
  if (onComplete) onComplete();
}

// The requested state is set by the completion callback, so drags stay ignored during the glide. A
// second call goes back to the pose this one left.
void AbstractCameraController::ReturnToPreviousPosition(CameraState targetState,
                                                        bool moveInstantly) {
  // Copies: the move saves the pose it starts from over the previous pose.
  const glm::vec3 position = previousPosition;
  const glm::quat rotation = previousRotation;
  SetTarget(
      position, rotation, [this, targetState] { currentState = targetState; }, moveInstantly);
}

void AbstractCameraController::SetBaseAndLookAt(const glm::vec3& lookAt, const glm::vec3& position,
                                                std::function<void()> onComplete) {
  if (!previousLookAtPosition) previousLookAtPosition = glm::vec3(0.0f);
  previousPosition = cachedTransform()->Position();
  LookAtPosition = lookAt;
  currentState = CameraState::LookAtBaseMove;
  targetBasePosition = position;
  if (moveLookAtTasklet) StopRoutine(moveLookAtTasklet);
  moveLookAtTasklet = StartRoutine(MoveToBase(std::move(onComplete)));
}

engine::Routine AbstractCameraController::MoveToBase(std::function<void()> onComplete) {
  float t = 0;
  // The base's z is the orbit's radius and its y the height; the angle already turned to is kept.
  // With boom.x at 0, an angle of 90 degrees and a base of (0, 4, 10), the goal is (10, 4, 0).
  boom.z = targetBasePosition.z;
  glm::vec3 goal = glm::angleAxis(glm::radians(originRotation), glm::vec3(0, 1, 0)) * boom;
  goal.y = targetBasePosition.y;
  while (currentState == CameraState::LookAtBaseMove && t <= kBaseMoveSeconds) {
    engine::Transform* transform = cachedTransform();
    transform->SetPosition(glm::mix(transform->Position(), goal, t));
    LookAtHeight(glm::mix(previousLookAtPosition->y, LookAtPosition.y, t));
    t += engine::Time::DeltaTime();
    co_await engine::WaitForEndOfFrame{};
  }
  // Another caller took the camera over (a tap right after a rebuild): its move wins.
  if (currentState != CameraState::LookAtBaseMove) co_return;
  if (onComplete) onComplete();
  engine::Transform* transform = cachedTransform();
  glm::vec3 end = transform->Position();
  // UpdatePosition reads BasePosition.z as the radius, so the unturned distance must be back in z
  // before the position is stored. At 90 degrees z would otherwise be near 0 and the orbit would
  // shrink to nothing.
  end.z = targetBasePosition.z;
  transform->SetPosition(end);
  LookAtHeight(LookAtPosition.y);
  previousLookAtPosition = LookAtPosition;
  BasePosition = transform->Position();
  currentState = CameraState::Free;
}

void AngleLookAtCameraController::OnStart() {
  if (currentTreeChanged_.Active()) return;
  currentTreeChanged_ = TreeManager::Instance().OnCurrentTreeChanged.Subscribe(
      this, &AngleLookAtCameraController::OnCurrentTreeChanged);
  // A tree built before the camera started.
  if (TreeController* tree = TreeManager::Instance().CurrentTreeController()) MoveToTree(tree);
}

void AngleLookAtCameraController::OnDestroy() {
  // The subscription calls into this object, so it ends before the base class is torn down.
  currentTreeChanged_.Reset();
  AbstractCameraController::OnDestroy();
}

void AngleLookAtCameraController::OnCurrentTreeChanged(TreeController* tree) {
  MoveToTree(tree);
}

void AngleLookAtCameraController::Init() {
  currentTree = TreeManager::Instance().CurrentTreeController();
  MoveToTree(currentTree);
}

void AngleLookAtCameraController::MoveToTree(TreeController* tree) {
  if (!tree) return;
  const glm::vec3 lookAt =
      tree->LookAtTransform() ? tree->LookAtTransform()->Position() : glm::vec3(0.0f);
  const glm::vec3 base =
      tree->BaseCameraTransform() ? tree->BaseCameraTransform()->Position() : glm::vec3(0.0f);
  SetBaseAndLookAt(lookAt, base, nullptr);
}

void AngleLookAtCameraController::HandleInput() {
  if (currentState != CameraState::Free) return;
  AbstractCameraController::HandleInput();
  // The result is in degrees: with a rotationSpeed of 10, a drag of 50 turns the orbit by 5. The
  // faded delta then adds 1 and 0.2 in the next frames without a drag.
  originRotation += delta.x / rotationSpeed;
}

void AngleLookAtCameraController::UpdatePosition() {
  boom.z = BasePosition.z;
  const glm::vec3 v = glm::angleAxis(glm::radians(originRotation), glm::vec3(0, 1, 0)) * boom;
  cachedTransform()->SetPosition(glm::vec3(v.x, BasePosition.y, v.z));
  LookAtHeight(LookAtPosition.y);
}

}  // namespace Orlin::GameLogic
