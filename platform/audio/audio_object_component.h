// The player of one sound asset: a scene script on a pooled copy of the audio manager's
// template node, owning one audio source. It picks clips, applies per-clip volume, pitch, pan,
// delay and start variation, fades in and out, loops single clips or plays sequences, follows
// a transform, follows its category's volume and mute, and keeps its place across an
// application pause.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "foundation/core/cached_scene_behaviour.h"
#include "foundation/core/i_pausable.h"
#include "platform/audio/audio_object.h"
#include "platform/audio/audio_object_category.h"

namespace Quarn {

class Tasklet;

class AudioObjectComponent : public CachedSceneBehaviour, public IPausable {
 public:
  using Completion = std::function<void(AudioObjectComponent*)>;

  AudioObjectComponent() = default;

  engine::Event<AudioObjectComponent*> OnRecycled;
  engine::Event<AudioObjectComponent*> OnDestroyed;
  engine::Event<AudioObjectComponent*> OnStopped;

  const AudioObjectClip* CurrentAudioClip() const { return currentAudioClip; }
  const std::shared_ptr<AudioObject>& CurrentAudioObject() const { return currentAudioObject; }
  engine::Transform* Parent() const { return parent.Get(); }
  void SetParent(engine::Transform* transform) {
    parent = engine::Ref<engine::Transform>(transform);
  }
  bool IsRunning() const { return isRunning; }
  engine::AudioSource* Source() const { return cachedAudio.Get(); }

  // Starts playback; `onCompleted` runs when the playback job ends, run out or killed.
  void Play(std::shared_ptr<AudioObject> audioObject, Completion onCompleted);
  // False when not running; otherwise stops at once or after the clip's fade-out.
  bool Stop(bool immediately = false, std::function<void()> onCompleted = {});
  bool IsPaused() const override { return isPaused; }
  bool Pause() override;
  bool Continue() override;
  // A playback job exists and is not paused.
  bool IsPlaying() const;

  // Asset volume × clip volume × category's final volume × master volume (1 without a clip).
  float FinalVolume() const;
  // The source's volume: (FinalVolume + the clip's random offset) × the multiplier, in 0..1.
  void UpdateVolume();
  void ModifyVolume(float multiplier);
  void SetCustomCurve(engine::AudioSourceCurveType type, const engine::AnimationCurve& curve);
  void FadeIn(float delay = 0.0f);
  void FadeOut(std::function<void()> onCompleted = {});
  void Destroy() { Stop(true); }

  void OnMuted(AudioObjectCategory* category);
  void OnVolumeChanged(AudioObjectCategory* category);
  void OnReturnedToPool();

  const AudioObjectClip* GetRandomClip(const AudioObject& audioObject);
  int GetRandomClipIndex(const AudioObject& audioObject) const;
  float GetDelay(const AudioObjectClip& clip) const;
  float GetPitch(const AudioObjectClip& clip) const;

  // Source settings, passed straight to the audio source.
  float MinDistance() const { return cachedAudio->MinDistance(); }
  void SetMinDistance(float v) { cachedAudio->SetMinDistance(v); }
  float MaxDistance() const { return cachedAudio->MaxDistance(); }
  void SetMaxDistance(float v) { cachedAudio->SetMaxDistance(v); }
  engine::AudioRolloffMode RolloffMode() const { return cachedAudio->RolloffMode(); }
  void SetRolloffMode(engine::AudioRolloffMode v) { cachedAudio->SetRolloffMode(v); }
  int Priority() const { return cachedAudio->Priority(); }
  void SetPriority(int v) { cachedAudio->SetPriority(v); }
  bool BypassEffects() const { return cachedAudio->BypassEffects(); }
  void SetBypassEffects(bool v) { cachedAudio->SetBypassEffects(v); }
  bool BypassListenerEffects() const { return cachedAudio->BypassListenerEffects(); }
  void SetBypassListenerEffects(bool v) { cachedAudio->SetBypassListenerEffects(v); }
  bool BypassReverbZones() const { return cachedAudio->BypassReverbZones(); }
  void SetBypassReverbZones(bool v) { cachedAudio->SetBypassReverbZones(v); }
  float DopplerLevel() const { return cachedAudio->DopplerLevel(); }
  void SetDopplerLevel(float v) { cachedAudio->SetDopplerLevel(v); }
  bool IgnoreListenerPause() const { return cachedAudio->IgnoreListenerPause(); }
  void SetIgnoreListenerPause(bool v) { cachedAudio->SetIgnoreListenerPause(v); }
  bool IgnoreListenerVolume() const { return cachedAudio->IgnoreListenerVolume(); }
  void SetIgnoreListenerVolume(bool v) { cachedAudio->SetIgnoreListenerVolume(v); }
  float Spread() const { return cachedAudio->Spread(); }
  void SetSpread(float v) { cachedAudio->SetSpread(v); }
  engine::AudioVelocityUpdateMode VelocityUpdateMode() const {
    return cachedAudio->VelocityUpdateMode();
  }
  void SetVelocityUpdateMode(engine::AudioVelocityUpdateMode v) {
    cachedAudio->SetVelocityUpdateMode(v);
  }
  float Pitch() const { return cachedAudio->Pitch(); }
  void SetPitch(float v) { cachedAudio->SetPitch(v); }
  engine::AudioMixerGroup* OutputAudioMixerGroup() const {
    return cachedAudio->OutputAudioMixerGroup();
  }
  void SetOutputAudioMixerGroup(engine::AssetRef<engine::AudioMixerGroup> v) {
    cachedAudio->SetOutputAudioMixerGroup(std::move(v));
  }

  ORLIN_REFLECT(AudioObjectComponent);

 protected:
  void OnCachedAwake() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  engine::Routine PlayClip(const AudioObjectClip* clip, bool loop, bool fadeIn, bool randomStart);
  engine::Routine PlayRandom();
  engine::Routine PlaySequence(std::shared_ptr<AudioObject> audioObject, bool loopLast, bool random,
                               bool loopSequence);
  void StopInternal();
  void KillJob();
  float ClipLength() const;

  const AudioObjectClip* currentAudioClip = nullptr;
  std::shared_ptr<AudioObject> currentAudioObject;
  bool isPaused = false;
  engine::Ref<engine::Transform> parent;
  bool isRunning = false;
  engine::Ref<engine::AudioSource> cachedAudio;
  std::shared_ptr<Tasklet> playbackTasklet;
  std::shared_ptr<AudioObjectCategory> cachedCategory;
  std::int32_t prePauseTimeSamples = 0;
  bool prePausePlaying = false;
  std::int32_t lastSequenceIndex = 0;
  float currentRandomVolume = 1.0f;
  float currentVolumeMultiplier = 1.0f;
  bool registeredAudioManagerEvents = false;
  std::uint64_t playGeneration = 0;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::AudioObjectComponent)
