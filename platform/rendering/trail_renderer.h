// The scene script both trail renderers are: their settings, their trails and meshes (`core`),
// the controls, and the frame hooks that run the renderer's UpdateTrails in the phase
// `updateType` names. A renderer adds its sample record and how a sample is filled and faces.
#pragma once

#include "foundation/core/cached_scene_behaviour.h"
#include "platform/rendering/trail_core.h"

namespace Quarn::Rendering {

template <class Renderer, class Section, bool kNormals>
class TrailRenderer : public CachedSceneBehaviour, public TrailSettings {
 public:
  using UpdateType = TrailUpdateType;
  using Trail = TrailOf<Section, kNormals>;

  // Starts a trail (unless paused) and makes it the emitting one.
  void AddTrail() { core.AddTrail(*this); }
  // Retires the emitting trail and starts a new one.
  void Reset() { core.Reset(*this); }
  // Gives every trail back and empties both meshes.
  void Clear() { core.Clear(); }
  bool IsAlive() const { return core.IsAlive(*this); }
  void UpdateFrame() { core.UpdateFrame(*this); }
  // The emitting trail (owned by the renderer; null when none).
  Trail* ActiveTrail() const { return core.activeTrail; }
  const auto& Trails() const { return core.trails; }
  float WidthScale() const { return core.widthScale; }
  void SetWidthScale(float s) { core.widthScale = s; }
  // The mesh built by the last update.
  const std::shared_ptr<engine::Mesh>& BufferedMesh() const { return core.bufferedMesh; }
  const glm::vec2& Frame() const { return core.frame; }
  int CurrentFrame() const { return core.currentFrame; }
  void SetCurrentFrame(int f) { core.currentFrame = f; }

 protected:
  void OnCachedAwake() override { core.Create(cachedSceneNode(), *this); }
  void OnCachedEnable() override { Reset(); }
  void OnDestroy() override { core.Destroy(); }
  void Update() override {
    if (updateType == UpdateType::EveryFrame) Self().UpdateTrails();
  }
  void FixedUpdate() override {
    if (updateType == UpdateType::FixedUpdate) Self().UpdateTrails();
  }
  void LateUpdate() override {
    if (updateType == UpdateType::LateUpdate) Self().UpdateTrails();
  }
  // Back in the scene-node pool: no trail left, emitting again when reused.
  void OnReturnedToPool() {
    Clear();
    emit = true;
  }

  TrailCore<Section, kNormals> core;

 private:
  Renderer& Self() { return static_cast<Renderer&>(*this); }
};

}  // namespace Quarn::Rendering
