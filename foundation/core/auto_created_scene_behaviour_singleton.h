// A scene-script singleton that makes its own scene node, named "_" + the class name, on the
// first access of Instance when no instance is live.
#pragma once

#include <string>
#include <typeinfo>

#include "engine/core/object.h"
#include "engine/core/scene_node.h"
#include "foundation/core/scene_behaviour_singleton.h"

namespace Quarn {

namespace detail {
// The class name without namespace (and without template arguments).
std::string ShortTypeName(const std::type_info& type);
}  // namespace detail

template <class T>
class AutoCreatedSceneBehaviourSingleton : public SceneBehaviourSingleton<T> {
  using Base = SceneBehaviourSingleton<T>;

 public:
  // The registered instance, created first when there is no live one; its OnAwake and
  // OnInitialized have run when this returns.
  static T* Instance() {
    if (T* live = Base::Instance()) return live;
    engine::SceneNode* node = engine::SceneNode::Create("_" + detail::ShortTypeName(typeid(T)));
    T* script = node->template AddComponent<T>();
    Base::Register(script);
    node->SetHideFlags(script->HideFlags());
    return script;
  }

  // The hide flags of the created node.
  virtual engine::HideFlags HideFlags() const { return engine::HideFlags::None; }

 protected:
  AutoCreatedSceneBehaviourSingleton() = default;
};

}  // namespace Quarn
