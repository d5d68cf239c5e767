// Relays of a node's destruction, enabling and disabling as events carrying the node.
#pragma once

#include "engine/core/event.h"
#include "foundation/core/cached_scene_behaviour.h"

namespace Quarn {

class OnDestroyDelegate : public CachedSceneBehaviour {
 public:
  OnDestroyDelegate() = default;
  // Raised with the node when this component is destroyed.
  engine::Event<engine::SceneNode*> OnDestroyed;
  ORLIN_REFLECT(OnDestroyDelegate);

 protected:
  void OnDestroy() override;
};

class OnEnableDelegate : public CachedSceneBehaviour {
 public:
  OnEnableDelegate() = default;
  engine::Event<engine::SceneNode*> OnEnabled;
  engine::Event<engine::SceneNode*> OnDisabled;
  ORLIN_REFLECT(OnEnableDelegate);

 protected:
  void OnCachedEnable() override;
  void OnDisable() override;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::OnDestroyDelegate)
ORLIN_DECLARE_TYPE(Quarn::OnEnableDelegate)
