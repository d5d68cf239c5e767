// A scene node shown while a booster of one type runs (the tree's glow, the animals' sparkle).
#pragma once

#include "backend/gamedata/game_data_enums.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class SceneNode;
}

namespace Orlin::GameLogic {

class BoosterEffect : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(BoosterEffect);

  GameData::BoosterType boosterEffectType = GameData::BoosterType::TreeEcoGen;
  engine::Ref<engine::SceneNode> boosterEffectObject;

  // Once: follows the manager's starts and ends of its type and shows the node when it runs.
  void Initialize();
  // Switches the node to the opposite state and then to `active`, so switching on restarts it.
  void SetEffectActiveState(bool active);

 protected:
  void OnCachedAwake() override { Initialize(); }
  void OnDestroy() override;

 private:
  void HandleActivated(GameData::BoosterType type);
  void HandleDeactivated(GameData::BoosterType type);

  bool isInitialized = false;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::BoosterEffect)
