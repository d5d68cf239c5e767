/*
 * Plays one sound asset on one audio source. Play configures the source, turns the asset's loop
 * type into a coroutine and runs it as a job; each coroutine plays its clips through PlayClip,
 * which waits frame by frame until the source falls silent. Because silence means "clip finished",
 * pausing or stopping has to act on the job as well as the source. Volume is recomputed from
 * asset, clip, category and master whenever one of the manager's events names this player's
 * category. OnReturnedToPool clears the playback state so that the node can be used again.
 */
#include "platform/audio/audio_object_component.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "foundation/jobs/tasklet.h"
#include "platform/audio/audio_manager.h"
#include "platform/audio/audio_random.h"
#include "platform/audio/entry_pick.h"

ORLIN_DEFINE_TYPE(Quarn::AudioObjectComponent, Quarn::CachedSceneBehaviour,
                  "Quarn.Audio.AudioObjectComponent")

namespace Quarn {

void AudioObjectComponent::Reflect(engine::ClassBuilder<AudioObjectComponent>& b) {
  b.NotSaved<&AudioObjectComponent::lastSequenceIndex>("lastSequenceIndex")
      .Method<&AudioObjectComponent::OnReturnedToPool>("OnReturnedToPool");
}

namespace {
float Draw(const MinMaxFloat& range) {
  return range.RandomRange();
}
}  // namespace

void AudioObjectComponent::OnCachedAwake() {
  engine::SceneNode* node = cachedSceneNode();
  engine::AudioSource* source = node->GetComponent<engine::AudioSource>();
  if (!source) {
    // Only a source added here has play-on-awake switched off; one already on the node keeps its
    // own setting.
    source = node->AddComponent<engine::AudioSource>();
    source->SetPlayOnAwake(false);
  }
  cachedAudio = engine::Ref<engine::AudioSource>(source);
  // The flag keeps the handlers from being added twice. They stay registered while the copy rests
  // in the pool and are removed in OnDestroy.
  if (!registeredAudioManagerEvents) {
    AudioManager::OnMuted().Add(this, &AudioObjectComponent::OnMuted);
    AudioManager::OnVolumeChanged().Add(this, &AudioObjectComponent::OnVolumeChanged);
    registeredAudioManagerEvents = true;
  }
}

void AudioObjectComponent::KillJob() {
  if (!playbackTasklet) return;
  playbackTasklet->KillTasklet();
  playbackTasklet.reset();
}

float AudioObjectComponent::ClipLength() const {
  // Without clip data the length is 0, which makes the random start position and the fade
  // durations 0 as well.
  return currentAudioClip && currentAudioClip->clip ? currentAudioClip->clip->Length() : 0.0f;
}

void AudioObjectComponent::Play(std::shared_ptr<AudioObject> audioObject, Completion onCompleted) {
  KillJob();
  const std::uint64_t generation = ++playGeneration;
  currentAudioObject = std::move(audioObject);
  // A null asset ends the previous job and starts nothing; onCompleted is not called.
  if (!currentAudioObject) return;
  currentVolumeMultiplier = 1.0f;
  AudioManager* manager = AudioManager::Instance();
  // The category may be null; the sound then plays unmuted with a category factor of 1.
  cachedCategory = manager->GetCategory(currentAudioObject->Category());

  engine::AudioSource* source = cachedAudio.Get();
  const AudioObject& asset = *currentAudioObject;
  source->SetEnabled(true);
  source->SetLoop(asset.loopType == LoopType::Clip);
  // Read afresh on each Play, because OnMuted skips players that are inactive or have no asset.
  source->SetMute(cachedCategory ? cachedCategory->IsMuted() : false);
  asset.ApplyTo(*source);
  isRunning = true;

  // The lambda is not a coroutine itself. It runs at once and returns the routine of the chosen
  // method, so its captured references are not needed after this statement.
  engine::Routine routine = [&]() -> engine::Routine {
    switch (asset.loopType) {
      case LoopType::None:
        return PlayClip(GetRandomClip(asset), false, true, true);
      case LoopType::Clip:
        if (asset.pickClipType == PickType::Disabled)
          return PlayClip(asset.audioClips.empty() ? nullptr : &asset.audioClips.front(), true,
                          true, true);
        // With a pick type set, the source does not loop one clip; a new clip is picked after each
        // one ends.
        return PlayRandom();
      case LoopType::Sequence:
        return PlaySequence(currentAudioObject, false, false, true);
      case LoopType::SequenceLoopLast:
        return PlaySequence(currentAudioObject, true, false, true);
      case LoopType::SequenceRandomOrder:
        return PlaySequence(currentAudioObject, false, true, true);
      case LoopType::SequenceOnce:
        break;
    }
    // SequenceOnce and numbers outside the enumerators play the sequence a single time.
    return PlaySequence(currentAudioObject, false, false, false);
  }();

  auto job = Tasklet::Create(std::move(routine), false);
  engine::Ref<AudioObjectComponent> self(this);
  // A shared pointer held by the job's own handler would form a cycle and keep the job alive.
  std::weak_ptr<Tasklet> weakJob = job;
  job->OnJobComplete.Add([self, weakJob, generation, onCompleted](bool) {
    if (!self) return;
    if (self->playbackTasklet && self->playbackTasklet == weakJob.lock())
      self->playbackTasklet.reset();
    // A job replaced by a later Play answers nobody: its player is busy again.
    if (self->playGeneration != generation) return;
    if (onCompleted) onCompleted(self.Get());
  });
  // The handler and this field are set before Start, so a job that ends at once, as with an asset
  // without clips, is still reported and cleared.
  playbackTasklet = job;
  job->Start();
}

engine::Routine AudioObjectComponent::PlayClip(const AudioObjectClip* clip, bool loop, bool fadeIn,
                                               bool randomStart) {
  engine::AudioSource* source = cachedAudio.Get();
  if (!clip || !source) co_return;  // an asset without clips has nothing to play
  // Must be set before UpdateVolume, since FinalVolume returns 1 while there is no current clip.
  currentAudioClip = clip;
  source->SetClip(clip->clip);
  source->SetTimeSamples(0);
  source->SetPitch(GetPitch(*clip));
  source->SetPanStereo(clip->pan);
  // Replaces the loop flag set in Play. A looping source does not fall silent by itself, so a
  // routine that has to move on to another clip passes false.
  source->SetLoop(loop);
  // Drawn once per clip and kept, so that later volume changes use the same offset.
  currentRandomVolume = Draw(clip->randomVolume);
  UpdateVolume();
  // The range is a fraction of the clip's length: a draw of 0.25 on a 10 second clip starts at 2.5
  // seconds.
  if (randomStart) source->SetTime(ClipLength() * Draw(currentAudioObject->randomStartSample));
  const float delay = GetDelay(*clip);
  if (delay > 0.0f)
    source->PlayDelayed(delay);
  else
    source->Play();
  // Has to follow UpdateVolume, because FadeIn takes the source's present volume as its target.
  if (fadeIn) FadeIn(delay);
  while (cachedAudio && cachedAudio->IsPlaying()) co_await engine::NextFrame{};
}

engine::Routine AudioObjectComponent::PlayRandom() {
  for (bool first = true;; first = false) {
    const AudioObjectClip* clip = GetRandomClip(*currentAudioObject);
    if (!clip) co_return;
    // Only the first clip fades in and starts at a random position; later ones follow on plainly.
    co_await PlayClip(clip, false, first, first);
  }
}

// The shared pointer is taken by value so that the coroutine itself keeps the asset, and the clip
// list it refers to, alive between frames.
engine::Routine AudioObjectComponent::PlaySequence(std::shared_ptr<AudioObject> audioObject,
                                                   bool loopLast, bool random, bool loopSequence) {
  const auto& clips = audioObject->audioClips;
  const int n = static_cast<int>(clips.size());
  if (n == 0) co_return;
  int i = audioObject->pickClipType == PickType::Random ? GetRandomClipIndex(*audioObject) : 0;
  for (;;) {
    // Fade-in and random start go with clip 0, so they return on each pass through it, and a
    // sequence that begins at another index starts without them.
    co_await PlayClip(&clips[static_cast<std::size_t>(i)], false, i == 0, i == 0);
    // In random order the step is drawn: with 4 clips, a draw of 2 at index 3 gives 5, which wraps
    // to 1 below. A draw of 0 repeats the clip.
    i += random ? AudioRandom::Range(n) : 1;
    // Every clip plays once in order; the last one then loops.
    if (loopLast && i >= n - 1) {
      // With 3 clips, 0 and 1 play through and 2 starts looping straight away. A single clip plays
      // once with its fade-in, then again as a loop.
      co_await PlayClip(&clips[static_cast<std::size_t>(n - 1)], true, false, false);
      co_return;
    }
    // Tested before the modulo, which would turn the end index n back into 0.
    if (!loopSequence && i >= n) co_return;
    i %= n;
  }
}

bool AudioObjectComponent::Stop(bool immediately, std::function<void()> onCompleted) {
  if (!isRunning) return false;
  // Cleared before the fade-out begins, so a second Stop during the fade returns false and does
  // not raise OnStopped again.
  isRunning = false;
  if (IsApplicationShuttingDown()) return false;
  // Raised before any fade-out, so listeners may still hear the sound at this point.
  OnStopped.Invoke(this);
  if (immediately) {
    StopInternal();
    if (onCompleted) onCompleted();
  } else {
    engine::Ref<AudioObjectComponent> self(this);
    FadeOut([self, onCompleted] {
      if (self) self->StopInternal();
      if (onCompleted) onCompleted();
    });
  }
  return true;
}

void AudioObjectComponent::StopInternal() {
  if (cachedAudio) cachedAudio->Stop();
  // The job has to go too: a sequence would take the stopped source for a finished clip and start
  // the next one.
  if (playbackTasklet) {
    playbackTasklet->KillTasklet();
    playbackTasklet.reset();
  }
}

bool AudioObjectComponent::Pause() {
  if (isPaused) return false;
  // The job is paused with the source, since PlayClip would otherwise read the silent source as a
  // finished clip.
  if (playbackTasklet) playbackTasklet->Pause();
  if (cachedAudio) cachedAudio->Pause();
  isPaused = true;
  return true;
}

bool AudioObjectComponent::Continue() {
  if (!isPaused) return false;
  if (playbackTasklet) playbackTasklet->Continue();
  if (engine::AudioSource* source = cachedAudio.Get()) {
    source->UnPause();
    // A source stopped at an application pause starts again from its restored place.
    if (!source->IsPlaying() && source->Clip() && source->IsActiveAndEnabled()) source->Play();
  }
  isPaused = false;
  return true;
}

bool AudioObjectComponent::IsPlaying() const {
  return playbackTasklet && !playbackTasklet->IsPaused();
}

float AudioObjectComponent::FinalVolume() const {
  if (!currentAudioObject || !currentAudioClip) return 1.0f;
  return currentAudioObject->volume * currentAudioClip->volume *
         (cachedCategory ? cachedCategory->FinalVolume() : 1.0f) * AudioManager::Volume();
}

void AudioObjectComponent::UpdateVolume() {
  if (!cachedAudio) return;
  // The random offset is added after the other factors and is not scaled by them: a final volume
  // of 0.5, an offset of 0.1 and a multiplier of 0.5 give 0.3.
  const float v = (FinalVolume() + currentRandomVolume) * currentVolumeMultiplier;
  // NaN and negative results become 0, and 1.2 becomes 1.
  cachedAudio->SetVolume(v > 0.0f ? std::min(v, 1.0f) : 0.0f);
}

void AudioObjectComponent::ModifyVolume(float multiplier) {
  // Stays in force across the clips of a sequence until the next Play with an asset, or the return
  // to the pool, sets it back to 1.
  currentVolumeMultiplier = multiplier;
  UpdateVolume();
}

void AudioObjectComponent::SetCustomCurve(engine::AudioSourceCurveType type,
                                          const engine::AnimationCurve& curve) {
  if (cachedAudio) cachedAudio->SetCustomCurve(type, curve);
}

void AudioObjectComponent::FadeIn(float delay) {
  if (!currentAudioClip || !(currentAudioClip->fadeIn > 0.0f) || !cachedAudio) return;
  engine::AudioSource* source = cachedAudio.Get();
  // An earlier fade would go on writing the same volume, so it is ended before the target is read.
  engine::TweenManager::Instance().KillTweensOf(source);
  const float target = source->Volume();
  source->SetVolume(0.0f);
  engine::Ref<engine::AudioSource> s(source);
  // The fade is no longer than the clip: a 5 second fade on a 3 second clip takes 3 seconds.
  auto tween = engine::Tween::Create(std::min(ClipLength(), currentAudioClip->fadeIn), source);
  tween->Value([s] { return s ? s->Volume() : 0.0f; },
               [s](float v) {
                 if (s) s->SetVolume(v);
               },
               target);
  // Holds the fade back by the clip's start delay, so that it does not run out before the sound
  // begins.
  tween->SetDelay(delay);
  tween->Play();
}

void AudioObjectComponent::FadeOut(std::function<void()> onCompleted) {
  if (!currentAudioClip || !(currentAudioClip->fadeOut > 0.0f) || !cachedAudio) {
    // With nothing to fade, the callback runs before FadeOut returns.
    if (onCompleted) onCompleted();
    return;
  }
  engine::AudioSource* source = cachedAudio.Get();
  engine::TweenManager::Instance().KillTweensOf(source);
  engine::Ref<engine::AudioSource> s(source);
  auto tween = engine::Tween::Create(std::min(ClipLength(), currentAudioClip->fadeOut), source);
  // Starts from the source's volume at that moment, so a stop halfway through a fade-in goes down
  // from the level reached.
  tween->Value([s] { return s ? s->Volume() : 0.0f; },
               [s](float v) {
                 if (s) s->SetVolume(v);
               },
               0.0f);
  tween->OnComplete([onCompleted](engine::Tween&) {
    if (onCompleted) onCompleted();
  });
  tween->Play();
}

void AudioObjectComponent::OnMuted(AudioObjectCategory* category) {
  if (!cachedSceneNode()->ActiveInHierarchy() || !currentAudioObject || !cachedAudio) return;
  if (!cachedCategory || cachedCategory.get() != category) return;
  cachedAudio->SetMute(category->IsMuted());
}

void AudioObjectComponent::OnVolumeChanged(AudioObjectCategory* category) {
  if (!cachedSceneNode()->ActiveInHierarchy() || !currentAudioObject) return;
  if (!cachedCategory || cachedCategory.get() != category) return;
  UpdateVolume();
}

void AudioObjectComponent::Update() {
  engine::Transform* follow = parent.Get();
  // Without a transform to follow, the node stays where it is. Position and rotation are copied,
  // scale is not.
  if (!follow) return;
  engine::Transform* own = cachedTransform();
  own->SetPosition(follow->Position());
  own->SetRotation(follow->Rotation());
}

void AudioObjectComponent::OnDestroy() {
  if (playbackTasklet) {
    // Cleared before the kill so that ending the job does not call back into a player that is
    // being destroyed.
    playbackTasklet->OnJobComplete.Clear();
    playbackTasklet->KillTasklet();
    playbackTasklet.reset();
  }
  if (cachedAudio) engine::TweenManager::Instance().KillTweensOf(cachedAudio.Get());
  if (IsApplicationShuttingDown()) return;
  OnDestroyed.Invoke(this);
  AudioManager::OnMuted().Remove(this, &AudioObjectComponent::OnMuted);
  AudioManager::OnVolumeChanged().Remove(this, &AudioObjectComponent::OnVolumeChanged);
}

void AudioObjectComponent::OnApplicationPause(bool paused) {
  engine::AudioSource* source = cachedAudio.Get();
  if (!source) return;
  auto logLine = [&] {
    const engine::AudioClip* clip = source->Clip();
    if (!clip) return;
    const double length =
        static_cast<double>(clip->Length()) * clip->Frequency() * clip->Channels();
    engine::Debug::Log(clip->Name() + " length: " + std::to_string(length) +
                       " sample: " + std::to_string(prePauseTimeSamples) + " " +
                       (length > prePauseTimeSamples ? "True" : "False"));
  };
  if (paused) {
    if (!playbackTasklet) {
      prePausePlaying = false;
      return;
    }
    // Remembers whether the sound was playing, so that one already paused by a caller stays paused
    // when the application resumes.
    prePausePlaying = !playbackTasklet->IsPaused();
    if (!prePausePlaying) return;
    // The position is read before Stop and put back on resume.
    prePauseTimeSamples = static_cast<std::int32_t>(source->TimeSamples());
    logLine();
    source->Stop();
    // Holds the job while the source is stopped and sets isPaused, without which the later
    // Continue would return early.
    Pause();
  } else if (prePausePlaying) {
    // Restored before Continue, whose call to Play then starts from this position.
    source->SetTimeSamples(prePauseTimeSamples);
    logLine();
    Continue();
  }
}

void AudioObjectComponent::OnReturnedToPool() {
  isRunning = false;
  KillJob();
  parent = {};
  // Raised while the asset and clip are still set, so handlers can read them. The lists are
  // emptied afterwards so that the next user of this copy does not inherit handlers.
  OnRecycled.Invoke(this);
  OnRecycled.Clear();
  OnStopped.Clear();
  OnDestroyed.Clear();
  if (engine::AudioSource* source = cachedAudio.Get()) {
    source->Stop();
    source->SetClip(std::shared_ptr<engine::AudioClip>());
    engine::TweenManager::Instance().KillTweensOf(source);
  }
  cachedCategory.reset();
  isPaused = false;
  // Points into the asset's clip list, so it is cleared before the asset is released.
  currentAudioClip = nullptr;
  currentAudioObject.reset();
  prePausePlaying = false;
  currentVolumeMultiplier = 1.0f;
}

const AudioObjectClip* AudioObjectComponent::GetRandomClip(const AudioObject& audioObject) {
  // The index is a member, so a pick can depend on an earlier one, even across Play calls.
  return PickEntry<AudioRandom>(audioObject.audioClips, audioObject.pickClipType, lastSequenceIndex,
                                "The audio clip pick type is not implemented yet: ");
}

int AudioObjectComponent::GetRandomClipIndex(const AudioObject& audioObject) const {
  return PickEntryIndex<AudioRandom>(audioObject.audioClips);
}

float AudioObjectComponent::GetDelay(const AudioObjectClip& clip) const {
  // The three parts add up: 0.2 for the clip, 0.5 for the asset and a draw of 0.1 give 0.8
  // seconds. PlayClip starts at once if the sum is not above 0.
  return clip.delay + (currentAudioObject ? currentAudioObject->delay : 0.0f) +
         Draw(clip.randomDelay);
}

float AudioObjectComponent::GetPitch(const AudioObjectClip& clip) const {
  // The variation is added, not multiplied: pitch 1 with a draw of -0.05 gives 0.95.
  return clip.pitch + Draw(clip.randomPitch);
}

}  // namespace Quarn
