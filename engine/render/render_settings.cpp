/*
 * Holds the ambient light in a function-local static that registers its own reset hook on first
 * access. Setting a colour also marks the world as changed; an engine reset puts the default back.
 */
#include "engine/render/render_settings.h"

#include "engine/core/engine.h"
#include "engine/core/scene_changes.h"

namespace engine {

namespace {
constexpr glm::vec4 kDefaultAmbient{0.25f, 0.25f, 0.25f, 1.0f};

glm::vec4& Ambient() {
  static glm::vec4 ambient = kDefaultAmbient;
  static const bool hooked = [] {
    Engine::AddResetHook([] { RenderSettings::Reset(); });
    return true;
  }();
  (void)hooked;
  return ambient;
}
}  // namespace

glm::vec4 RenderSettings::AmbientLight() {
  return Ambient();
}
void RenderSettings::SetAmbientLight(const glm::vec4& colour) {
  SceneChanges::MarkWorld();
  Ambient() = colour;
}
void RenderSettings::Reset() {
  Ambient() = kDefaultAmbient;
}

}  // namespace engine
