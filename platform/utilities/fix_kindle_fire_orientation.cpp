/*
 * Defines the constant list of model names and registers the script type with the engine under its
 * qualified name.
 */
#include "platform/utilities/fix_kindle_fire_orientation.h"

namespace Quarn {

const std::vector<std::string> FixKindleFireOrientation::kindleModels = {
    "Amazon KFTT",   "Amazon KFJWI",  "Amazon KFJWA",  "Amazon KFAPWA",
    "Amazon KFAPWI", "Amazon KFTHWA", "Amazon KFTHWI", "Amazon KFSOWI",
};

// The list is static, so no instance has a field to bind.
void FixKindleFireOrientation::Reflect(engine::ClassBuilder<FixKindleFireOrientation>& builder) {
  (void)builder;
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::FixKindleFireOrientation, engine::Script, "Quarn.FixKindleFireOrientation")
