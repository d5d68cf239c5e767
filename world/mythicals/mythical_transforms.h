// A place the scene data can mark for the mystical deer; nothing in the game reads it.
#pragma once

#include "engine/core/object.h"
#include "engine/core/script.h"

namespace engine {
class Transform;
}

namespace Orlin::GameLogic {

class MythicalTransforms : public engine::Script {
 public:
  ORLIN_REFLECT(MythicalTransforms);

  engine::Transform* MythicalDeerTransform() const { return mythicalDeerTransform.Get(); }

 private:
  engine::Ref<engine::Transform> mythicalDeerTransform;
};

}  // namespace Orlin::GameLogic

ORLIN_DECLARE_TYPE(Orlin::GameLogic::MythicalTransforms)
