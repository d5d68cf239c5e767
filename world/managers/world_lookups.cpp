/*
 * Gathers null-tolerant lookups and a placement helper; the pointers are fetched afresh on each
 * call and callers must test them.
 */
#include "world/managers/world_lookups.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "backend/gamedata/i_game_data_module.h"
#include "backend/hub/backend_manager.h"
#include "engine/core/transform.h"
#include "world/time/orlin_time_manager.h"

namespace Orlin::GameLogic {

GameData::IGameDataModule* GameDataModule() {
  auto* hub = Backend::BackendManager::Instance();
  return hub ? &hub->GameData() : nullptr;
}

Quarn::TimeTracker* GlobalTracker() {
  // Exists is asked first, so Instance is not called while there is no clock.
  return OrlinTimeManager::Exists() ? OrlinTimeManager::Instance().GlobalTimeTracker() : nullptr;
}

void PlaceAtAnchor(engine::Transform& target, const engine::Transform* anchor) {
  if (anchor) {
    target.SetPositionAndRotation(anchor->Position(), anchor->Rotation());
    target.SetLocalScale(anchor->LocalScale());
  } else {
    // glm's quaternion constructor takes w first, so these values mean no rotation.
    target.SetPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    target.SetLocalScale(glm::vec3(1.0f));
  }
}

}  // namespace Orlin::GameLogic
