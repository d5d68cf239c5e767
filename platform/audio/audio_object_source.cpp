/*
 * Play stops the player this component already has, asks AudioManager for a new one and keeps a
 * reference to it in currentAudio, which the other methods act on. The reference is emptied by
 * Stop or by the player's recycled and destroyed events, and while it is empty those methods do
 * nothing to a player. Disabling notes in wasPlaying whether the player was playing and then
 * pauses it; enabling continues it if that flag is set.
 */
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
      .Field<&AudioObjectSource::volume>("volume");
  AudioSourceSettings::RegisterFields(b);
  b.Method<&AudioObjectSource::OnReturnedToPool>("OnReturnedToPool");
}

// A scene source is fully spatial by default, a sound asset not.
AudioObjectSource::AudioObjectSource() {
  // One key at time 0 with value 1, so SpatialBlend() gives 1 instead of the inherited 0.
  panLevelCustomCurve = engine::AnimationCurve({{0.0f, 1.0f, 0.0f, 0.0f}});
}

AudioObjectComponent* AudioObjectSource::CurrentAudio() const {
  return currentAudio.Get();
}

void AudioObjectSource::OnCachedAwake() {
  if (playOnAwake && audioObject) Play(audioObject.Shared());
}

void AudioObjectSource::Play(std::shared_ptr<AudioObject> asset) {
  if (AudioObjectComponent* running = currentAudio.Get()) running->Stop(true);
  wasPlaying = true;
  // The old player is stopped by now, so a Play that yields no player still ends the earlier
  // sound.
  if (!asset) asset = audioObject.Shared();
  AudioObjectComponent* player = AudioManager::Play(asset, threeD ? cachedTransform() : nullptr);
  currentAudio = engine::Ref<AudioObjectComponent>(player);
  if (!player) return;
  if (useCustomAttributes && player->Source()) ApplyTo(*player->Source());
  engine::Ref<AudioObjectSource> self(this);
  auto clear = [self](AudioObjectComponent* p) {
    // When a replaced player reports back, currentAudio may already hold a newer one, which must
    // stay.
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
    // Read before Pause, so the pause below cannot affect the answer.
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
