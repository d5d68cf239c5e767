#include "platform/audio/audio_object_source.h"

#include "platform/audio/audio_manager.h"
#include "platform/audio/audio_object_component.h"

ORLIN_DEFINE_TYPE(Quarn::AudioObjectSource, Quarn::CachedSceneBehaviour,
                  "Quarn.Audio.AudioObjectSource")

namespace Quarn {

void AudioObjectSource::Reflect(engine::ClassBuilder<AudioObjectSource>& b) {
  b.Field<&AudioObjectSource::audioObject>("audioObject")
      .Field<&AudioObjectSource::playOnAwake>("playOnAwake")
      .Field<&AudioObjectSource::threeD>("threeD")
      .Field<&AudioObjectSource::useCustomAttributes>("useCustomAttributes")
      .Field<&AudioObjectSource::volume>("volume")
      .Field<&AudioObjectSource::rolloffMode>("rolloffMode")
      .Field<&AudioObjectSource::minDistance>("minDistance")
      .Field<&AudioObjectSource::maxDistance>("maxDistance")
      .Field<&AudioObjectSource::velocityUpdateMode>("velocityUpdateMode")
      .Field<&AudioObjectSource::dopplerLevel>("dopplerLevel")
      .Field<&AudioObjectSource::bypassReverbZones>("bypassReverbZones")
      .Field<&AudioObjectSource::bypassEffects>("bypassEffects")
      .Field<&AudioObjectSource::bypassListenerEffects>("bypassListenerEffects")
      .Field<&AudioObjectSource::ignoreListenerPause>("ignoreListenerPause")
      .Field<&AudioObjectSource::ignoreListenerVolume>("ignoreListenerVolume")
      .Field<&AudioObjectSource::priority>("priority")
      .NotSaved<&AudioObjectSource::rolloffCustomCurve>("rolloffCustomCurve")
      .NotSaved<&AudioObjectSource::panLevelCustomCurve>("panLevelCustomCurve")
      .NotSaved<&AudioObjectSource::spreadCustomCurve>("spreadCustomCurve")
      .NotSaved<&AudioObjectSource::reverbZoneMixCustomCurve>("reverbZoneMixCustomCurve")
      .Field<&AudioObjectSource::outputAudioMixerGroup>("outputAudioMixerGroup")
      .Method<&AudioObjectSource::OnReturnedToPool>("OnReturnedToPool");
}

AudioObjectSource::AudioObjectSource()
    : rolloffCustomCurve({{0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}}),
      panLevelCustomCurve({{0.0f, 1.0f, 0.0f, 0.0f}}),
      spreadCustomCurve({{0.0f, 0.0f, 0.0f, 0.0f}}),
      reverbZoneMixCustomCurve({{0.0f, 1.0f, 0.0f, 0.0f}}) {}

AudioObjectComponent* AudioObjectSource::CurrentAudio() const {
  return currentAudio.Get();
}

void AudioObjectSource::OnCachedAwake() {
  if (playOnAwake && audioObject) Play(audioObject.Shared());
}

void AudioObjectSource::Play(std::shared_ptr<AudioObject> asset) {
  if (AudioObjectComponent* running = currentAudio.Get()) running->Stop(true);
  wasPlaying = true;
  if (!asset) asset = audioObject.Shared();
  AudioObjectComponent* player = AudioManager::Play(asset, threeD ? cachedTransform() : nullptr);
  currentAudio = engine::Ref<AudioObjectComponent>(player);
  if (!player) return;
  if (useCustomAttributes) {
    player->SetMinDistance(minDistance);
    player->SetMaxDistance(maxDistance);
    player->SetRolloffMode(rolloffMode);
    player->SetPriority(priority);
    player->SetBypassEffects(bypassEffects);
    player->SetBypassListenerEffects(bypassListenerEffects);
    player->SetBypassReverbZones(bypassReverbZones);
    player->SetDopplerLevel(dopplerLevel);
    player->SetIgnoreListenerPause(ignoreListenerPause);
    player->SetIgnoreListenerVolume(ignoreListenerVolume);
    player->SetSpread(spreadCustomCurve.Length() ? spreadCustomCurve.Evaluate(0.0f) : 0.0f);
    player->SetVelocityUpdateMode(velocityUpdateMode);
    if (rolloffMode == engine::AudioRolloffMode::Custom)
      player->SetCustomCurve(engine::AudioSourceCurveType::CustomRolloff, rolloffCustomCurve);
    player->SetCustomCurve(engine::AudioSourceCurveType::ReverbZoneMix, reverbZoneMixCustomCurve);
    player->SetCustomCurve(engine::AudioSourceCurveType::SpatialBlend, panLevelCustomCurve);
    player->SetCustomCurve(engine::AudioSourceCurveType::Spread, spreadCustomCurve);
    if (player->Source() && panLevelCustomCurve.Length())
      player->Source()->SetSpatialBlend(panLevelCustomCurve.Evaluate(0.0f));
    player->SetOutputAudioMixerGroup(outputAudioMixerGroup);
  }
  engine::Ref<AudioObjectSource> self(this);
  auto clear = [self](AudioObjectComponent* p) {
    if (self && self->currentAudio.Get() == p) self->currentAudio = {};
  };
  player->OnRecycled.Add(clear);
  player->OnDestroyed.Add(clear);
}

void AudioObjectSource::Stop(bool immediately) {
  if (AudioObjectComponent* player = currentAudio.Get()) {
    player->Stop(immediately);
    currentAudio = {};
  }
}

void AudioObjectSource::Pause() {
  if (AudioObjectComponent* player = currentAudio.Get()) player->Pause();
}

void AudioObjectSource::Continue() {
  if (AudioObjectComponent* player = currentAudio.Get()) player->Continue();
}

void AudioObjectSource::OnDisable() {
  if (AudioObjectComponent* player = currentAudio.Get()) {
    wasPlaying = player->IsPlaying();
    Pause();
  }
}

void AudioObjectSource::OnCachedEnable() {
  if (currentAudio && wasPlaying) Continue();
}

void AudioObjectSource::OnDestroy() {
  if (IsApplicationShuttingDown()) return;
  if (AudioObjectComponent* player = currentAudio.Get()) player->Stop(true);
}

void AudioObjectSource::OnReturnedToPool() {
  Stop(true);
}

}  // namespace Quarn
