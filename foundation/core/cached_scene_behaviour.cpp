/*
 * Fills a script's references to its node and transforms, and keeps the shutdown flag shared by
 * the scripts. The accessors fetch a reference on demand, while Awake and OnEnable fill the caches
 * up front and then call the derived class's hook. Quitting sets the flag, and a hook registered
 * at static initialization clears it on an engine reset.
 */
#include "foundation/core/cached_scene_behaviour.h"

#include <atomic>

#include "engine/core/engine.h"

namespace Quarn {

namespace {
// The flag publishes no other data, so relaxed loads and stores are enough.
std::atomic<bool> g_isApplicationShuttingDown{false};

// An engine reset starts a fresh run: the application is no longer shutting down.
[[maybe_unused]] const engine::Engine::HookId g_resetHook = engine::Engine::AddResetHook(
    [] { g_isApplicationShuttingDown.store(false, std::memory_order_relaxed); });
}  // namespace

bool CachedSceneBehaviour::IsApplicationShuttingDown() {
  return g_isApplicationShuttingDown.load(std::memory_order_relaxed);
}

void CachedSceneBehaviour::SetIsApplicationShuttingDown(bool value) {
  g_isApplicationShuttingDown.store(value, std::memory_order_relaxed);
}

engine::SceneNode* CachedSceneBehaviour::cachedSceneNode() {
  if (!cachedSceneNodeDoNotUseDirectly) cachedSceneNodeDoNotUseDirectly = Node();
  return cachedSceneNodeDoNotUseDirectly.Get();
}

engine::Transform* CachedSceneBehaviour::cachedTransform() {
  if (!cachedTransformDoNotUseDirectly) cachedTransformDoNotUseDirectly = GetTransform();
  return cachedTransformDoNotUseDirectly.Get();
}

engine::RectTransform* CachedSceneBehaviour::cachedRectTransform() {
  if (!cachedRectTransformDoNotUseDirectly) {
    cachedRectTransformDoNotUseDirectly = Node()->GetRectTransform();
  }
  return cachedRectTransformDoNotUseDirectly.Get();
}

void CachedSceneBehaviour::InitializeCaches() {
  if (!cachedSceneNodeDoNotUseDirectly) cachedSceneNodeDoNotUseDirectly = Node();
  if (!cachedTransformDoNotUseDirectly) cachedTransformDoNotUseDirectly = GetTransform();
  // A miss is remembered, so later enables do not search again. The accessor ignores
  // hasNoRectTransform and can still find a rectangle transform added afterwards.
  if (!hasNoRectTransform && !cachedRectTransformDoNotUseDirectly) {
    cachedRectTransformDoNotUseDirectly = Node()->GetRectTransform();
    hasNoRectTransform = !cachedRectTransformDoNotUseDirectly;
  }
}

void CachedSceneBehaviour::Awake() {
  InitializeCaches();
  OnCachedAwake();
}

void CachedSceneBehaviour::OnEnable() {
  InitializeCaches();
  OnCachedEnable();
}

void CachedSceneBehaviour::OnApplicationQuit() {
  // Set before the derived hook, so that code run from it already sees the application as shutting
  // down.
  if (MarksShutdownOnQuit()) SetIsApplicationShuttingDown(true);
  OnCachedApplicationQuit();
}

void CachedSceneBehaviour::Reflect(engine::ClassBuilder<CachedSceneBehaviour>& builder) {
  (void)builder;
}

}  // namespace Quarn

ORLIN_DEFINE_TYPE(Quarn::CachedSceneBehaviour, engine::Script, "Quarn.CachedSceneBehaviour")
