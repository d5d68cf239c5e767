/*
 * Holds the state of a sound player and the calls that change it; no sample is touched here.
 * Enabling puts a source on the live list, disabling or destroying it takes it off, and
 * AudioSystem::Mix walks that list. Play, Pause, Stop and the time setters just write flags, a
 * delay and a position in clip frames, which the mixer reads and advances in its next block, so a
 * change is heard from that block on.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/live_list.h"
#include "engine/core/log.h"

ORLIN_DEFINE_TYPE(engine::AudioSource, engine::Behaviour, "Engine.AudioSource")

namespace engine {

// The members are bound directly rather than through the setters, so a value set this way has not
// passed their clamping; Mix bounds volume, pitch, pan and blend again for that reason. The
// playback state is not listed, and the custom curves are marked as not saved.
void AudioSource::Reflect(ClassBuilder<AudioSource>& b) {
  b.Field<&AudioSource::enabled_>("enabled")
      .Field<&AudioSource::clip_>("clip")
      .Field<&AudioSource::output_>("outputAudioMixerGroup")
      .Field<&AudioSource::volume_>("volume")
      .Field<&AudioSource::pitch_>("pitch")
      .Field<&AudioSource::loop_>("loop")
      .Field<&AudioSource::mute_>("mute")
      .Field<&AudioSource::playOnAwake_>("playOnAwake")
      .Field<&AudioSource::panStereo_>("panStereo")
      .Field<&AudioSource::spatialBlend_>("spatialBlend")
      .Field<&AudioSource::minDistance_>("minDistance")
      .Field<&AudioSource::maxDistance_>("maxDistance")
      .Field<&AudioSource::rolloffMode_>("rolloffMode")
      .Field<&AudioSource::priority_>("priority")
      .Field<&AudioSource::dopplerLevel_>("dopplerLevel")
      .Field<&AudioSource::spread_>("spread")
      .Field<&AudioSource::reverbZoneMix_>("reverbZoneMix")
      .Field<&AudioSource::bypassEffects_>("bypassEffects")
      .Field<&AudioSource::bypassListenerEffects_>("bypassListenerEffects")
      .Field<&AudioSource::bypassReverbZones_>("bypassReverbZones")
      .Field<&AudioSource::velocityUpdateMode_>("velocityUpdateMode")
      .Field<&AudioSource::ignoreListenerPause_>("ignoreListenerPause")
      .Field<&AudioSource::ignoreListenerVolume_>("ignoreListenerVolume")
      .NotSaved<&AudioSource::curves_>("curves");
}

namespace {
// Deliberately leaked: a source destroyed during program exit still calls Remove from its
// destructor and must find the list alive.
LiveList<AudioSource>& Live() {
  static LiveList<AudioSource>* list = new LiveList<AudioSource>;  // never destroyed
  return *list;
}
// NaN needs its own branch because std::clamp would hand it back unchanged.
float Clamped(float v, float lo, float hi, float nanValue) {
  return std::isnan(v) ? nanValue : std::clamp(v, lo, hi);
}
}  // namespace

const std::vector<AudioSource*>& AudioSource::LiveSources() {
  return Live().Items();
}

AudioSource::~AudioSource() {
  Live().Remove(this);
}

void AudioSource::OnEnable() {
  Live().Add(this);
  AudioSystem::Use();
  // A source re-enabled later starts here again from 0, since OnDisable stopped it.
  if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
  Live().Remove(this);
  Stop();
}

// The position is kept as a frame count, not as a time: frame 48000 is 1 s into a 48 kHz clip but
// 2 s into a 24 kHz one. Clearing started_ makes the mixer report the new clip to the device as a
// fresh start. Setting the same clip again changes nothing, so playback is not disturbed.
void AudioSource::SetClip(AssetRef<AudioClip> clip) {
  if (clip == clip_) return;
  clip_ = std::move(clip);
  started_ = false;
  if (!clip_ || position_ >= static_cast<double>(clip_->Samples())) position_ = 0.0;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  // The name is copied out before the pointer is moved into the reference.
  std::string name = clip ? clip->Name() : std::string();
  SetClip(clip ? AssetRef<AudioClip>(std::move(name), std::move(clip)) : AssetRef<AudioClip>());
}

void AudioSource::SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) {
  std::string name = group ? group->Name() : std::string();
  output_ = group ? AssetRef<AudioMixerGroup>(std::move(name), std::move(group))
                  : AssetRef<AudioMixerGroup>();
}

void AudioSource::Play() {
  PlayDelayed(0.0);
}

void AudioSource::PlayDelayed(double delay) {
  if (!IsActiveAndEnabled()) {
    Debug::LogWarning("Can not play a disabled audio source", this);
    return;
  }
  // A paused source still has playing_ set, so Play on it rewinds too; UnPause is the call that
  // resumes. When not playing, the position stays, which lets SetTime before Play choose the
  // starting point.
  if (playing_) position_ = 0.0;
  playing_ = true;
  paused_ = false;
  started_ = false;
  // The comparison also turns a NaN delay into 0.
  delay_ = delay > 0.0 ? delay : 0.0;
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  started_ = false;
  position_ = 0.0;
  delay_ = 0.0;
}

void AudioSource::Pause() {
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() {
  paused_ = false;
}

float AudioSource::Time() const {
  const AudioClip* clip = clip_.Get();
  return clip ? static_cast<float>(position_ / clip->Frequency()) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  const AudioClip* clip = clip_.Get();
  if (!clip || std::isnan(seconds)) return;
  SetTimeSamples(static_cast<std::int64_t>(static_cast<double>(seconds) * clip->Frequency()));
}

void AudioSource::SetTimeSamples(std::int64_t frames) {
  const AudioClip* clip = clip_.Get();
  if (!clip) return;
  // The last valid position is Samples() - 1, so the mixer can read the frame there; the inner max
  // keeps the upper bound at 0 for an empty clip.
  position_ = static_cast<double>(
      std::clamp<std::int64_t>(frames, 0, std::max<std::int64_t>(0, clip->Samples() - 1)));
}

void AudioSource::SetVolume(float volume) {
  // NaN fails the comparison and becomes 0, while 7 becomes 1.
  volume_ = volume > 0.0f ? std::fmin(volume, 1.0f) : 0.0f;
}
void AudioSource::SetPitch(float pitch) {
  pitch_ = Clamped(pitch, 0.0f, 3.0f, 1.0f);
}
void AudioSource::SetPanStereo(float pan) {
  panStereo_ = Clamped(pan, -1.0f, 1.0f, 0.0f);
}
void AudioSource::SetSpatialBlend(float blend) {
  spatialBlend_ = Clamped(blend, 0.0f, 1.0f, 0.0f);
}
void AudioSource::SetMinDistance(float d) {
  // A negative or NaN distance is ignored and the previous one stays.
  if (d >= 0.0f) minDistance_ = d;
}
void AudioSource::SetMaxDistance(float d) {
  if (d >= 0.0f) maxDistance_ = d;
}

void AudioSource::SetCustomCurve(AudioSourceCurveType type, const AnimationCurve& curve) {
  curves_[type] = curve;
}

const AnimationCurve* AudioSource::GetCustomCurve(AudioSourceCurveType type) const {
  auto it = curves_.find(type);
  return it == curves_.end() ? nullptr : &it->second;
}

}  // namespace engine
