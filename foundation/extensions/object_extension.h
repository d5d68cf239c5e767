// Helpers on plain objects.
#pragma once

#include <memory>

#include "engine/core/application.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/type_registry.h"
#include "foundation/serialization/custom_serializer.h"

namespace Quarn {

class ObjectExtension {
 public:
  // A deep copy by a round trip through the serializer: the copy shares nothing with the source.
  // None for none, and none (logged) when the round trip fails. Only registered (serializable)
  // classes can be cloned, which the compiler checks.
  template <engine::Reflected T>
  static std::shared_ptr<T> Clone(const std::shared_ptr<T>& source) {
    if (!source) return nullptr;
    std::optional<std::string> text = Serialization::CustomSerializer::SerializeToString(source);
    if (!text) return nullptr;
    return Serialization::CustomSerializer::DeserializeFromString<T>(*text);
  }

  // In play mode the end-of-frame destroy; outside it (while scenes are edited) at once. An
  // asset (an object that is neither a scene node nor a component) is destroyed at once only
  // with `allowDestroyingAssets`; otherwise it is kept and an error is logged, so that editing
  // code cannot wipe shared data by mistake.
  static void Destroy(engine::Object* obj, bool allowDestroyingAssets = false) {
    if (!obj || obj->IsDestroyed()) return;
    if (engine::Application::IsPlaying()) {
      engine::Object::Destroy(obj);
      return;
    }
    const bool sceneObject = dynamic_cast<engine::SceneNode*>(obj) != nullptr ||
                             dynamic_cast<engine::Component*>(obj) != nullptr;
    if (!sceneObject && !allowDestroyingAssets) {
      engine::Debug::LogError("Destroying an asset needs allowDestroyingAssets: " + obj->ToString(),
                              obj);
      return;
    }
    engine::Object::DestroyImmediate(obj);
  }
};

}  // namespace Quarn
