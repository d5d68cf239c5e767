/*
 * Describes the gradient and its two key types to the type registry, field by field.
 */
#include "engine/core/gradient.h"

ORLIN_DEFINE_TYPE(engine::GradientColorKey, engine::NoBase, "Engine.GradientColorKey")
ORLIN_DEFINE_TYPE(engine::GradientAlphaKey, engine::NoBase, "Engine.GradientAlphaKey")
ORLIN_DEFINE_TYPE(engine::Gradient, engine::NoBase, "Engine.Gradient")

namespace engine {

void GradientColorKey::Reflect(ClassBuilder<GradientColorKey>& b) {
  b.Field<&GradientColorKey::color>("color").Field<&GradientColorKey::time>("time");
}

void GradientAlphaKey::Reflect(ClassBuilder<GradientAlphaKey>& b) {
  b.Field<&GradientAlphaKey::alpha>("alpha").Field<&GradientAlphaKey::time>("time");
}

void Gradient::Reflect(ClassBuilder<Gradient>& b) {
  // Binds the private vectors directly, so keys stored this way bypass the sorting in SetKeys;
  // Evaluate checks the order for that reason.
  b.Field<&Gradient::colors_>("colorKeys").Field<&Gradient::alphas_>("alphaKeys");
}

}  // namespace engine
