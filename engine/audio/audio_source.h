// A sound player on a scene node: plays one clip at a time (once, looped, after a delay) with
// volume, pitch, stereo pan, a blend between flat and positional sound heard from the listener,
// distance attenuation and an output mixer group. The audio system mixes every source that is
// enabled on an active node; disabling a source stops it.
#pragma once

#include <cstdint>
#include <map>

#include "engine/anim/animation_curve.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/asset_ref.h"
#include "engine/core/behaviour.h"

namespace engine {

enum class AudioRolloffMode : int { Logarithmic = 0, Linear = 1, Custom = 2 };
enum class AudioVelocityUpdateMode : int { Auto = 0, Fixed = 1, Dynamic = 2 };
enum class AudioSourceCurveType : int {
  CustomRolloff = 0,
  SpatialBlend = 1,
  ReverbZoneMix = 2,
  Spread = 3
};

class AudioSource final : public Behaviour {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  AudioClip* Clip() const { return clip_.Get(); }
  const AssetRef<AudioClip>& ClipRef() const { return clip_; }
  // A playing source goes on with the new clip (from its play position when the new clip is
  // that long, else from 0); no clip stops it.
  void SetClip(AssetRef<AudioClip> clip);
  void SetClip(std::shared_ptr<AudioClip> clip);

  // Starts from the play position (0 after Stop or the end of the clip); a source already
  // playing starts again from 0. A source not enabled on an active node warns and stays silent.
  void Play();
  // The same after `delay` seconds of audio time (negative: 0).
  void PlayDelayed(double delay);
  // Stops and puts the play position back to 0.
  void Stop();
  // Keeps the play position; UnPause goes on from it.
  void Pause();
  void UnPause();
  // Playing and not paused (a source waiting out its delay counts as playing).
  bool IsPlaying() const { return playing_ && !paused_; }

  // Play position in seconds and in frames of the clip; set outside 0..length it is clamped.
  float Time() const;
  void SetTime(float seconds);
  std::int64_t TimeSamples() const { return static_cast<std::int64_t>(position_); }
  void SetTimeSamples(std::int64_t frames);

  // 0..1; NaN or below 0 is 0.
  float Volume() const { return volume_; }
  void SetVolume(float volume);
  // 0..3; NaN is 1.
  float Pitch() const { return pitch_; }
  void SetPitch(float pitch);
  bool Loop() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  bool Mute() const { return mute_; }
  void SetMute(bool mute) { mute_ = mute; }
  bool PlayOnAwake() const { return playOnAwake_; }
  void SetPlayOnAwake(bool play) { playOnAwake_ = play; }
  // -1 (left) to 1 (right).
  float PanStereo() const { return panStereo_; }
  void SetPanStereo(float pan);
  // 0: flat (2D) to 1: positional (3D).
  float SpatialBlend() const { return spatialBlend_; }
  void SetSpatialBlend(float blend);

  float MinDistance() const { return minDistance_; }
  void SetMinDistance(float d);
  float MaxDistance() const { return maxDistance_; }
  void SetMaxDistance(float d);
  AudioRolloffMode RolloffMode() const { return rolloffMode_; }
  void SetRolloffMode(AudioRolloffMode mode) { rolloffMode_ = mode; }
  // Kept for the platform settings the original sources carry; mixing does not use them.
  int Priority() const { return priority_; }
  void SetPriority(int p) { priority_ = p; }
  float DopplerLevel() const { return dopplerLevel_; }
  void SetDopplerLevel(float d) { dopplerLevel_ = d; }
  float Spread() const { return spread_; }
  void SetSpread(float s) { spread_ = s; }
  float ReverbZoneMix() const { return reverbZoneMix_; }
  void SetReverbZoneMix(float m) { reverbZoneMix_ = m; }
  bool BypassEffects() const { return bypassEffects_; }
  void SetBypassEffects(bool b) { bypassEffects_ = b; }
  bool BypassListenerEffects() const { return bypassListenerEffects_; }
  void SetBypassListenerEffects(bool b) { bypassListenerEffects_ = b; }
  bool BypassReverbZones() const { return bypassReverbZones_; }
  void SetBypassReverbZones(bool b) { bypassReverbZones_ = b; }
  AudioVelocityUpdateMode VelocityUpdateMode() const { return velocityUpdateMode_; }
  void SetVelocityUpdateMode(AudioVelocityUpdateMode m) { velocityUpdateMode_ = m; }
  // A source that ignores the listener's pause keeps playing while it is set; one that ignores
  // the listener's volume is not scaled by it.
  bool IgnoreListenerPause() const { return ignoreListenerPause_; }
  void SetIgnoreListenerPause(bool b) { ignoreListenerPause_ = b; }
  bool IgnoreListenerVolume() const { return ignoreListenerVolume_; }
  void SetIgnoreListenerVolume(bool b) { ignoreListenerVolume_ = b; }

  AudioMixerGroup* OutputAudioMixerGroup() const { return output_.Get(); }
  const AssetRef<AudioMixerGroup>& OutputRef() const { return output_; }
  void SetOutputAudioMixerGroup(AssetRef<AudioMixerGroup> group) { output_ = std::move(group); }
  void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

  // The custom rolloff curve (over distance / max distance) is used with the custom rolloff
  // mode; the other curves are kept for callers that read them back.
  void SetCustomCurve(AudioSourceCurveType type, const AnimationCurve& curve);
  const AnimationCurve* GetCustomCurve(AudioSourceCurveType type) const;

  // Live sources, in the order they went live (the audio system mixes them).
  static const std::vector<AudioSource*>& LiveSources();

  ORLIN_REFLECT(AudioSource);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class AudioSystem;

  AssetRef<AudioClip> clip_;
  AssetRef<AudioMixerGroup> output_;
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  bool loop_ = false;
  bool mute_ = false;
  bool playOnAwake_ = true;
  float panStereo_ = 0.0f;
  float spatialBlend_ = 0.0f;
  float minDistance_ = 1.0f;
  float maxDistance_ = 500.0f;
  AudioRolloffMode rolloffMode_ = AudioRolloffMode::Logarithmic;
  int priority_ = 128;
  float dopplerLevel_ = 1.0f;
  float spread_ = 0.0f;
  float reverbZoneMix_ = 1.0f;
  bool bypassEffects_ = false;
  bool bypassListenerEffects_ = false;
  bool bypassReverbZones_ = false;
  AudioVelocityUpdateMode velocityUpdateMode_ = AudioVelocityUpdateMode::Auto;
  bool ignoreListenerPause_ = false;
  bool ignoreListenerVolume_ = false;
  std::map<AudioSourceCurveType, AnimationCurve> curves_;

  // Playback state, advanced by the audio system.
  bool playing_ = false;
  bool paused_ = false;
  bool started_ = false;   // the first block since Play has been mixed
  double position_ = 0.0;  // frames of the clip
  double delay_ = 0.0;     // seconds before the clip starts
};

}  // namespace engine

ORLIN_ENUM(engine::AudioRolloffMode, "Engine.AudioRolloffMode")
ORLIN_ENUM(engine::AudioVelocityUpdateMode, "Engine.AudioVelocityUpdateMode")
ORLIN_DECLARE_TYPE(engine::AudioSource)
