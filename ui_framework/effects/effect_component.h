// The player of one effect definition: a scene script on a pooled copy of the effect manager's
// template node. Each step takes a copy of an effect's template from the scene-node pool as its
// child, waits the effect's delay, starts the copy's particle system (or animation) and waits
// until it has played out (or the definition's timeout); the definition's loop type strings the
// steps together. Completion is reported once per playback, also when stopped; a playback
// replaced by a later Play, or ended by the node's return to the pool, answers nobody.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/anim/animation.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "engine/particles/particle_system.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/core/i_pausable.h"
#include "ui_framework/effects/effect_settings.h"

namespace Quarn {

class Tasklet;

class EffectComponent : public CachedSceneBehaviour, public IPausable {
 public:
  using Completion = std::function<void(EffectComponent*)>;

  EffectComponent() = default;

  engine::Event<EffectComponent*> OnRecycled;
  engine::Event<EffectComponent*> OnDestroyed;
  engine::Event<EffectComponent*> OnStopped;

  const Effect* CurrentEffect() const { return currentEffect; }
  const std::shared_ptr<EffectSettings>& CurrentEffectSettings() const {
    return currentEffectSettings;
  }
  bool IsRunning() const { return isRunning; }
  bool IsPaused() const override { return isPaused; }
  // A playback routine exists and is not paused.
  bool IsPlaying() const;
  // The copy of the current effect's template (null between effects).
  engine::SceneNode* CurrentCopy() const { return currentInstance.Get(); }

  void Play(std::shared_ptr<EffectSettings> settings, Completion onCompleted);
  // False when not running (or while the application shuts down).
  bool Stop();
  bool Pause() override;
  bool Continue() override;
  void Destroy() { Stop(); }

  const Effect* GetRandomEffect(const EffectSettings& settings);
  int GetRandomEffectIndex(const EffectSettings& settings) const;

  void OnReturnedToPool();
  void OnParentBeingDestroyed() { Stop(); }

  ORLIN_REFLECT(EffectComponent);

 protected:
  void OnDestroy() override;

 private:
  engine::Routine PlayOne(std::shared_ptr<EffectSettings> settings);
  engine::Routine PlayLooping(std::shared_ptr<EffectSettings> settings);
  engine::Routine PlaySequence(std::shared_ptr<EffectSettings> settings, bool loopLast,
                               bool randomStep, bool loopSequence);
  engine::Routine PlayEffect(const Effect* effect, const EffectSettings& settings);
  engine::Routine Nothing();
  engine::Routine WaitGameSeconds(double seconds, std::uint64_t generation);
  // This playback is still the one running.
  bool Current(std::uint64_t generation) const;
  void KillRoutine();
  void StopEffect();
  void ReturnCopy();

  const Effect* currentEffect = nullptr;
  std::shared_ptr<EffectSettings> currentEffectSettings;
  bool isPaused = false;
  bool isRunning = false;
  engine::Ref<engine::ParticleSystem> cachedParticleSystem;
  engine::Ref<engine::Animation> cachedAnimation;
  std::shared_ptr<Tasklet> playbackRoutine;
  std::int32_t lastSequenceIndex = 0;
  engine::Ref<engine::SceneNode> currentInstance;
  std::uint64_t playGeneration = 0;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::EffectComponent)
