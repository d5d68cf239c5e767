/*
 * Registers the script type and lists its private transform reference for reflection, which is how
 * data can fill it.
 */
#include "world/mythicals/mythical_transforms.h"

#include "engine/core/transform.h"

ORLIN_DEFINE_TYPE(Orlin::GameLogic::MythicalTransforms, engine::Script,
                  "Orlin.GameLogic.MythicalTransforms")

namespace Orlin::GameLogic {

void MythicalTransforms::Reflect(engine::ClassBuilder<MythicalTransforms>& b) {
  ORLIN_PRIVATE_FIELDS(b, mythicalDeerTransform)
}

}  // namespace Orlin::GameLogic
