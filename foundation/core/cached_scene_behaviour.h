// The base of nearly every scene script: caches the script's scene node, transform and
// rectangle transform, and keeps one flag for all scripts that tells whether the application is
// shutting down (set by the quit hook, never cleared by the framework).
#pragma once

#include "engine/core/object.h"
#include "engine/core/rect_transform.h"
#include "engine/core/scene_node.h"
#include "engine/core/script.h"
#include "engine/core/transform.h"

namespace Quarn {

class CachedSceneBehaviour : public engine::Script {
 public:
  // The cached reference when it is live; otherwise fetched from the engine and cached.
  engine::SceneNode* cachedSceneNode();
  engine::Transform* cachedTransform();
  // Fetched again whenever the cache is empty; null on a node without a rectangle transform.
  engine::RectTransform* cachedRectTransform();

  // Fills the node and transform caches when they are not live, and looks the rectangle
  // transform up once (remembering when there is none).
  void InitializeCaches();

  static bool IsApplicationShuttingDown();
  static void SetIsApplicationShuttingDown(bool value);

  ORLIN_REFLECT(CachedSceneBehaviour);

 protected:
  CachedSceneBehaviour() = default;

  // The creation and enable hooks fill the caches before anything else can run, so they are
  // final; derived classes get their own hooks, with no base call to forget.
  void Awake() final;
  void OnEnable() final;
  virtual void OnCachedAwake() {}
  virtual void OnCachedEnable() {}
  // Sets the shutting-down flag; an override may replace that.
  void OnApplicationQuit() override;

 private:
  engine::Ref<engine::SceneNode> cachedSceneNodeDoNotUseDirectly;
  engine::Ref<engine::Transform> cachedTransformDoNotUseDirectly;
  engine::Ref<engine::RectTransform> cachedRectTransformDoNotUseDirectly;
  bool hasNoRectTransform = false;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::CachedSceneBehaviour)
