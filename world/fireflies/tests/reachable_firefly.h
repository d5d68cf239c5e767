// For tests that tap fireflies on screen: the first firefly in the world that a tap at it
// reaches (the tree hides those behind it from the main camera); none without one.
#pragma once

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "world/fireflies/fireflies_manager.h"

namespace Orlin::GameLogic::Testing {

inline engine::SceneNode* ReachableFirefly() {
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) return nullptr;
  for (engine::SceneNode* firefly : FirefliesManager::Instance().ActiveFireflies()) {
    const glm::vec3 at = camera->WorldToScreenPoint(firefly->GetTransform()->Position());
    const auto hit = engine::Physics::Raycast(camera->ScreenPointToRay(at));
    if (hit && hit->collider->Node() == firefly) return firefly;
  }
  return nullptr;
}

}  // namespace Orlin::GameLogic::Testing
