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

  // The engine-facing hooks fill the caches (and set the shutdown flag) before anything else
  // can run, so they are final; derived classes get their own hooks, with nothing to call.
  void Awake() final;
  void OnEnable() final;
  void OnApplicationQuit() final;
  virtual void OnCachedAwake() {}
  virtual void OnCachedEnable() {}
  virtual void OnCachedApplicationQuit() {}
  // Whether this behaviour's quit hook marks the application as shutting down (a class whose
  // quit hook only relays the quit says no).
  virtual bool MarksShutdownOnQuit() const { return true; }

 private:
  engine::Ref<engine::SceneNode> cachedSceneNodeDoNotUseDirectly;
  engine::Ref<engine::Transform> cachedTransformDoNotUseDirectly;
  engine::Ref<engine::RectTransform> cachedRectTransformDoNotUseDirectly;
  bool hasNoRectTransform = false;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::CachedSceneBehaviour)
