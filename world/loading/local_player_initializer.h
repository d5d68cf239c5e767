// The game scene's starter: when it registers as its singleton it loads the local player, which
// brings up the game's managers.
#pragma once

#include "foundation/core/scene_behaviour_singleton.h"

namespace Orlin::GameLogic {

class LocalPlayerInitializer : public Quarn::SceneBehaviourSingleton<LocalPlayerInitializer> {
 public:
  ORLIN_REFLECT(LocalPlayerInitializer);
  // It lives in the game scene.
  bool DoNotDestroyOnLoad() const override { return false; }

 protected:
  void OnAwake() override;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::LocalPlayerInitializer)
