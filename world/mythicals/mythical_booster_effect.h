// The effect that runs while a mythical creature boosts the tree: switched on when one is placed
// (restarted if it was on) and off when it leaves; on from the start when one is already active.
#pragma once

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace engine {
class SceneNode;
}

namespace Orlin::GameLogic {

class MythicalBoosterEffect : public Quarn::CachedSceneBehaviour {
 public:
  ORLIN_REFLECT(MythicalBoosterEffect);

  engine::Ref<engine::SceneNode> boosterEffectObject;

  // Switches the effect to the other state first, so that switching it on restarts it.
  void SetEffectActive(bool active);

 protected:
  void OnCachedAwake() override;
  void OnDestroy() override;

 private:
  void Initialize();

  bool isInitialized = false;
  engine::Subscriptions subscriptions_;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::MythicalBoosterEffect)
