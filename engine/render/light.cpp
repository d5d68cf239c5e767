/*
 * Tracks the enabled lights in one list shared by the process: enabling adds a light, disabling or
 * destroying it removes it, and readers get a reference, not a snapshot.
 */
#include "engine/render/light.h"

#include "engine/core/live_list.h"
#include "engine/core/transform.h"

ORLIN_DEFINE_TYPE(engine::Light, engine::Behaviour, "Engine.Light")

namespace engine {

void Light::Reflect(ClassBuilder<Light>& b) {
  b.Field<&Light::enabled_>("enabled").Field<&Light::color_>("color").Field<&Light::intensity_>(
      "intensity");
}

namespace {
LiveList<Light>& Lights() {
  static LiveList<Light> list;
  return list;
}
}  // namespace

Light::~Light() {
  // Covers a light destroyed while still listed, whose pointer would otherwise dangle.
  Lights().Remove(this);
}

glm::vec3 Light::Direction() const {
  return GetTransform()->Forward();
}

const std::vector<Light*>& Light::EnabledLights() {
  return Lights().Items();
}

void Light::OnEnable() {
  Lights().Add(this);
}

void Light::OnDisable() {
  Lights().Remove(this);
}

}  // namespace engine
