/*
 * A routine started by the constructor calls UpdateTouch once a frame; it filters the fingers and
 * hands each remaining touch to Process, which keeps the last node per finger in touches.
 * Comparing that node with the one now hit by the ray decides between exit, enter and move. The
 * map also records ownership: while it holds one finger and multi-touch is off, other fingers are
 * skipped. Pause, DoReset and the destructor clear it, so a finger still down after a pause or
 * reset starts with no previous node.
 */
#include "ui_framework/input/touch_manager.h"

#include "engine/core/log.h"
#include "engine/core/message.h"
#include "engine/core/routine.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "foundation/extensions/raycast_extension.h"
#include "foundation/jobs/tasklet.h"
#include "ui_framework/input/input_helper.h"

namespace Quarn {

namespace {
// Loops for as long as the tasklet lives and holds a bare pointer, so the manager has to kill the
// tasklet before it goes away.
engine::Routine EveryFrame(TouchManager* manager) {
  for (;;) {
    manager->UpdateTouch();
    co_await engine::NextFrame{};
  }
}
}  // namespace

TouchManager::TouchManager(int mask) : layerMask(mask) {
  updateTasklet = Tasklet::Create(EveryFrame(this));
}

TouchManager::~TouchManager() {
  if (updateTasklet) updateTasklet->KillTasklet();
  touches.clear();
}

engine::SceneNode* TouchManager::GetSceneNode(const glm::vec2& screenPosition) {
  const engine::Camera* camera = engine::Camera::Main();
  if (!camera) {
    engine::Debug::LogError(
        "Camera has been destroyed or is not set, touch input will not be recognized");
    return nullptr;
  }
  std::vector<engine::RaycastHit> hits = engine::Physics::RaycastAll(
      camera->ScreenPointToRay(glm::vec3(screenPosition, 0.0f)), INFINITY, layerMask);
  if (hits.empty()) return nullptr;
  const engine::RaycastHit hit = RaycastExtension::ClosestHit(hits);
  engine::Collider* collider = hit.collider.Get();
  if (!collider) return nullptr;
  // Colliders under one rigid body answer as the same node, so sliding between them raises no exit
  // or enter.
  if (auto* body = collider->Node()->GetComponentInParent<engine::RigidBody>()) return body->Node();
  return collider->Node();
}

bool TouchManager::Pause() {
  if (isPaused) return false;
  touches.clear();
  isPaused = true;
  if (updateTasklet) updateTasklet->Pause();
  return true;
}

bool TouchManager::Continue() {
  if (!isPaused) return false;
  if (updateTasklet) updateTasklet->Continue();
  isPaused = false;
  return true;
}

void TouchManager::DoReset() {
  // Clearing only the flag would leave a paused routine stopped for good (and Continue refused).
  if (isPaused && updateTasklet) updateTasklet->Continue();
  isPaused = false;
  touches.clear();
}

void TouchManager::Send(engine::SceneNode* node, const char* message,
                        const engine::Touch& touch) const {
  // The switch silences only the messages; Process raises the collider events either way.
  if (!notifyCollider || !node) return;
  const engine::MessageValue arg(touch);
  engine::messages::Send(node, message, &arg, engine::SendMessageOptions::DontRequireReceiver);
}

void TouchManager::UpdateTouch() {
  if (isPaused) return;
  // Copied: a handler may read the helper's touches again.
  const std::vector<engine::Touch> frame = InputHelper::Touches();
  for (const engine::Touch& touch : frame) {
    // A finger over empty space is in the map too, with a null node, so it still counts as the
    // owner.
    if (!allowMultiTouch && !touches.empty() && !touches.count(touch.fingerId)) continue;
    Process(touch);
  }
}

void TouchManager::Process(const engine::Touch& touch) {
  switch (touch.phase) {
    case engine::TouchPhase::Began: {
      engine::SceneNode* node = GetSceneNode(touch.position);
      touches[touch.fingerId] = node;
      OnTouchBegin.Invoke(touch);
      if (node) OnTouchColliderBegin.Invoke(touch, node);
      break;
    }
    case engine::TouchPhase::Moved: {
      auto it = touches.find(touch.fingerId);
      // Null when the finger is not in the map, as after a reset, or was over nothing; a node hit
      // now then counts as entered.
      engine::SceneNode* previous = it != touches.end() ? it->second.Get() : nullptr;
      engine::SceneNode* node = GetSceneNode(touch.position);
      if (!node && previous) {
        Send(previous, "OnTouchExit", touch);
        OnTouchColliderExit.Invoke(touch, previous);
      } else if (node && node != previous) {
        if (previous) {
          Send(previous, "OnTouchExit", touch);
          OnTouchColliderExit.Invoke(touch, previous);
        }
        Send(node, "OnTouchEnter", touch);
        OnTouchColliderEnter.Invoke(touch, node);
      }
      touches[touch.fingerId] = node;
      if (node) {
        Send(node, "OnTouchMove", touch);
        OnTouchColliderMove.Invoke(touch, node);
      }
      OnTouchMoved.Invoke(touch);
      break;
    }
    case engine::TouchPhase::Ended:
    case engine::TouchPhase::Canceled: {
      auto it = touches.find(touch.fingerId);
      if (it != touches.end()) {
        // The node told about the lift is the stored one; no new ray is cast at the lift point.
        engine::SceneNode* node = it->second.Get();
        if (node) {
          Send(node, "OnTouchExit", touch);
          OnTouchColliderEnded.Invoke(touch, node);
        }
        touches.erase(it);
      }
      OnTouchEnded.Invoke(touch);
      break;
    }
    case engine::TouchPhase::Stationary:
      break;
  }
}

}  // namespace Quarn
