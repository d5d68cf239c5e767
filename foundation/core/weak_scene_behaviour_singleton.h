// A scene-script singleton that is not kept across scene loads: each scene's copy registers
// afresh once the previous one has gone.
#pragma once

#include "foundation/core/scene_behaviour_singleton.h"

namespace Quarn {

template <class T>
class WeakSceneBehaviourSingleton : public SceneBehaviourSingleton<T> {
 public:
  bool DoNotDestroyOnLoad() const override { return false; }

 protected:
  WeakSceneBehaviourSingleton() = default;
};

}  // namespace Quarn
