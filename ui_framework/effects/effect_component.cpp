/*
 * Plays effects from a settings object as a chain of coroutines. Play picks the routine for the
 * loop type and runs it in a Tasklet; that routine chooses effects and awaits PlayEffect, which
 * puts a pooled copy under this node, waits out the delays and follows the copy until it ends.
 * Stop, a new Play and the return to the pool can all cut in between frames, so the steps remember
 * playGeneration and check it, along with isRunning, after waiting. The copy outlives its effect
 * and goes back to the pool when the next one starts or the component itself is returned.
 */
#include "ui_framework/effects/effect_component.h"

#include <string>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/pools/scene_node_pool.h"
#include "platform/audio/entry_pick.h"

ORLIN_DEFINE_TYPE(Quarn::EffectComponent, Quarn::CachedSceneBehaviour,
                  "Quarn.Effects.EffectComponent")

namespace Quarn {

void EffectComponent::Reflect(engine::ClassBuilder<EffectComponent>& b) {
  b.NotSaved<&EffectComponent::lastSequenceIndex>("lastSequenceIndex")
      .Method<&EffectComponent::OnReturnedToPool>("OnReturnedToPool")
      .Method<&EffectComponent::OnParentBeingDestroyed>("OnParentBeingDestroyed");
}

// The routine is dropped when its job completes, but isRunning isn't, so Stop can still act after
// this has turned false.
bool EffectComponent::IsPlaying() const {
  return playbackRoutine && !playbackRoutine->IsPaused();
}

void EffectComponent::KillRoutine() {
  if (!playbackRoutine) return;
  playbackRoutine->KillTasklet();
  playbackRoutine.reset();
}

// A second call finds no copy and does nothing, so callers needn't check first.
void EffectComponent::ReturnCopy() {
  if (engine::SceneNode* copy = currentInstance.Get()) SceneNodePool::ReturnToPool(copy);
  currentInstance = {};
}

void EffectComponent::Play(std::shared_ptr<EffectSettings> settings, Completion onCompleted) {
  // The old routine is killed before the generation moves on, so a completion reported during the
  // kill still reaches its own callback. OnReturnedToPool uses the opposite order to silence it.
  KillRoutine();
  const std::uint64_t generation = ++playGeneration;
  cachedParticleSystem = {};
  cachedAnimation = {};
  ReturnCopy();
  currentEffectSettings = std::move(settings);
  isRunning = true;

  // This lambda only chooses a coroutine and must not become one itself: its captures would end
  // with this statement, while a coroutine would go on using them.
  engine::Routine routine = [&]() -> engine::Routine {
    if (!currentEffectSettings) return Nothing();
    using L = EffectSettings::LoopType;
    switch (currentEffectSettings->loopType) {
      case L::None:
        return PlayOne(currentEffectSettings);
      case L::Effect:
        return PlayLooping(currentEffectSettings);
      case L::Sequence:
        return PlaySequence(currentEffectSettings, false, false, true);
      case L::SequenceLoopLast:
        return PlaySequence(currentEffectSettings, true, false, true);
      case L::SequenceRandomOrder:
        return PlaySequence(currentEffectSettings, false, true, true);
      case L::SequenceOnce:
        return PlaySequence(currentEffectSettings, false, false, false);
    }
    // An unknown loop type plays nothing and completes, so its playback is counted off.
    engine::Debug::LogWarning("The effect loop type is unknown: " +
                              std::to_string(static_cast<int>(currentEffectSettings->loopType)));
    return Nothing();
  }();

  auto job = Tasklet::Create(std::move(routine), false);
  engine::Ref<EffectComponent> self(this);
  // The job owns this callback, so a strong pointer in it would make the job keep itself alive.
  std::weak_ptr<Tasklet> weakJob = job;
  job->OnJobComplete.Add([self, weakJob, generation, onCompleted](bool) {
    if (!self) return;
    // A newer Play may already have stored its own job, which a late completion of the old one
    // must not clear.
    if (self->playbackRoutine && self->playbackRoutine == weakJob.lock())
      self->playbackRoutine.reset();
    if (self->playGeneration != generation) return;
    if (onCompleted) onCompleted(self.Get());
  });
  // Stored before Start, so a job that finishes inside Start can still find itself here and be
  // cleared.
  playbackRoutine = job;
  job->Start();
}

// Nothing to play: the playback still takes a frame, so it never completes inside Play.
engine::Routine EffectComponent::Nothing() {
  co_await engine::NextFrame{};
}

// The settings are taken by value so that the coroutine shares ownership of them. The effect
// pointer and the reference given to PlayEffect both point into them and must last across the
// waits.
engine::Routine EffectComponent::PlayOne(std::shared_ptr<EffectSettings> settings) {
  const Effect* effect = GetRandomEffect(*settings);
  if (!effect) {
    co_await engine::NextFrame{};
    co_return;
  }
  co_await PlayEffect(effect, *settings);
}

engine::Routine EffectComponent::PlayLooping(std::shared_ptr<EffectSettings> settings) {
  // With picking disabled there is no loop: one attempt is made and the playback completes.
  if (settings->pickType == PickType::Disabled) {
    co_await PlayOne(settings);
    co_return;
  }
  engine::Ref<EffectComponent> self(this);
  const std::uint64_t generation = playGeneration;
  for (;;) {
    const Effect* effect = GetRandomEffect(*settings);
    if (!effect) {
      co_await engine::NextFrame{};
      co_return;
    }
    co_await PlayEffect(effect, *settings);
    // An effect that ended in the frame it started gives way to the next frame first.
    co_await engine::NextFrame{};
    // self is tested first, because Current reads members and the component may have been
    // destroyed during the wait.
    if (!self || !Current(generation)) co_return;
  }
}

engine::Routine EffectComponent::PlaySequence(std::shared_ptr<EffectSettings> settings,
                                              bool loopLast, bool randomStep, bool loopSequence) {
  const auto& effects = settings->effects;
  const int n = static_cast<int>(effects.size());
  // An empty list has to leave here, before the indexing and the modulo by n below.
  if (n == 0) co_return;
  engine::Ref<EffectComponent> self(this);
  const std::uint64_t generation = playGeneration;
  // A random pick chooses only the starting point. With three effects and a start at 1,
  // SequenceOnce plays 1 and 2 and then ends without going back to 0.
  int i = settings->pickType == PickType::Random ? GetRandomEffectIndex(*settings) : 0;
  for (;;) {
    co_await PlayEffect(&effects[static_cast<std::size_t>(i)], *settings);
    i += randomStep ? EffectRandom::Range(n) : 1;
    co_await engine::NextFrame{};
    if (!self || !Current(generation)) co_return;
    if (loopLast && i >= n - 2) {
      co_await PlayEffect(&effects[static_cast<std::size_t>(n - 1)], *settings);
      co_return;
    }
    if (!loopSequence && i >= n) co_return;
    // Brings the index back into the list: with three effects, 3 becomes 0.
    i %= n;
  }
}

bool EffectComponent::Current(std::uint64_t generation) const {
  // Both tests are needed. Stop leaves the generation alone, and a Play after it sets isRunning
  // again, which would revive an old step if only the flag were tested.
  return isRunning && generation == playGeneration;
}

// Waits a frame at a time (rather than one long wait), so a Stop ends the step in the next frame
// and a pause holds the clock.
engine::Routine EffectComponent::WaitGameSeconds(double seconds, std::uint64_t generation) {
  engine::Ref<EffectComponent> self(this);
  double waited = 0.0;
  // Waits at least one frame, and returns in the same way whether the time is up or the playback
  // was cut short, so a caller with more to do must check Current itself.
  do {
    co_await engine::NextFrame{};
    if (!self) co_return;
    if (!isPaused) waited += engine::Time::DeltaTime();
  } while (Current(generation) && !engine::Time::IsDue(waited, seconds));
}

// Holds the settings only by reference. The awaiting routine owns them and stays suspended until
// this one ends.
engine::Routine EffectComponent::PlayEffect(const Effect* effect, const EffectSettings& settings) {
  engine::Ref<EffectComponent> self(this);
  const std::uint64_t generation = playGeneration;
  currentEffect = effect;
  ReturnCopy();
  cachedParticleSystem = {};
  cachedAnimation = {};
  engine::SceneNode* copy = SceneNodePool::Instantiate(effect->archetype.Get(), cachedSceneNode());
  if (copy) {
    engine::Transform* t = copy->GetTransform();
    // The copy may come from the pool with the placement of its last use, so its local transform
    // is reset.
    t->SetLocalPosition(glm::vec3(0.0f));
    t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    t->SetLocalScale(glm::vec3(1.0f));
    copy->SetActive(true);
    currentInstance = engine::Ref<engine::SceneNode>(copy);
  }
  // The three delays add up: 0.5 for the effect, 0.25 for the settings and a random 0.1 make 0.85
  // seconds.
  const float delay = effect->delay + settings.delay + EffectRandom::Between(effect->randomDelay);
  if (delay > 0.0f) {
    co_await WaitGameSeconds(delay, generation);
    if (!self || !Current(generation)) co_return;
  }
  // Read again through the reference, since the copy may have gone during the delay and the raw
  // pointer would then dangle.
  copy = currentInstance.Get();
  if (copy) {
    cachedParticleSystem =
        engine::Ref<engine::ParticleSystem>(copy->GetComponent<engine::ParticleSystem>());
    cachedAnimation = engine::Ref<engine::Animation>(copy->GetComponent<engine::Animation>());
  }
  // With a timeout neither component is started from here; the copy just stays active for the set
  // time.
  if (settings.useTimeout) {
    co_await WaitGameSeconds(settings.time, generation);
    co_return;
  }
  if (engine::ParticleSystem* ps = cachedParticleSystem.Get()) {
    ps->Play(true);
    // Played out once nothing emits and every particle has died.
    do {
      co_await engine::NextFrame{};
      if (!self) co_return;
    } while (Current(generation) && cachedParticleSystem &&
             (isPaused || cachedParticleSystem->IsAlive(true)));
  } else if (engine::Animation* animation = cachedAnimation.Get()) {
    animation->Play();
    // Pause stops the animation, so IsPlaying alone would end the effect; testing isPaused keeps
    // it waiting until Continue.
    do {
      co_await engine::NextFrame{};
      if (!self) co_return;
    } while (Current(generation) && cachedAnimation && (isPaused || cachedAnimation->IsPlaying()));
  }
}

void EffectComponent::StopEffect() {
  if (engine::ParticleSystem* ps = cachedParticleSystem.Get())
    ps->Stop(true);
  else if (engine::Animation* animation = cachedAnimation.Get())
    animation->Stop();
}

bool EffectComponent::Stop() {
  if (!isRunning) return false;
  // Cleared before the listeners run, so a Stop called from one of them returns false instead of
  // notifying again. During shutdown only this flag changes.
  isRunning = false;
  if (IsApplicationShuttingDown()) return false;
  OnStopped.Invoke(this);
  KillRoutine();
  StopEffect();
  return true;
}

bool EffectComponent::Pause() {
  if (isPaused) return false;
  if (playbackRoutine) playbackRoutine->Pause();
  if (engine::ParticleSystem* ps = cachedParticleSystem.Get())
    ps->Pause(true);
  else if (engine::Animation* animation = cachedAnimation.Get())
    animation->Stop();
  isPaused = true;
  return true;
}

bool EffectComponent::Continue() {
  if (!isPaused) return false;
  if (playbackRoutine) playbackRoutine->Continue();
  if (engine::ParticleSystem* ps = cachedParticleSystem.Get())
    ps->Play(true);
  else if (engine::Animation* animation = cachedAnimation.Get())
    animation->Play();
  isPaused = false;
  return true;
}

// Prepares the component for its next user. The particle system is rewound and emptied before
// ReturnCopy, while the copy is still held, and the cached references are dropped last because the
// steps above work through them.
void EffectComponent::OnReturnedToPool() {
  isRunning = false;
  ++playGeneration;  // the ended playback's completion answers nobody
  KillRoutine();
  StopEffect();
  OnRecycled.Invoke(this);
  // Listeners serve one use only; the next user of the pooled component has to add its own.
  OnRecycled.Clear();
  OnDestroyed.Clear();
  if (engine::ParticleSystem* ps = cachedParticleSystem.Get()) {
    ps->SetTime(0.0f);
    ps->Clear(true);
  }
  ReturnCopy();
  isPaused = false;
  currentEffect = nullptr;
  currentEffectSettings.reset();
  cachedParticleSystem = {};
  cachedAnimation = {};
}

void EffectComponent::OnDestroy() {
  // Stopping first means OnStopped is heard before OnDestroyed, which also fires when nothing was
  // running.
  Stop();
  if (!IsApplicationShuttingDown()) OnDestroyed.Invoke(this);
}

const Effect* EffectComponent::GetRandomEffect(const EffectSettings& settings) {
  return PickEntry<EffectRandom>(settings.effects, settings.pickType, lastSequenceIndex,
                                 "The effect pick type is not implemented yet: ");
}

int EffectComponent::GetRandomEffectIndex(const EffectSettings& settings) const {
  // Leaves lastSequenceIndex untouched. PlaySequence calls this only after ruling out an empty
  // list.
  return PickEntryIndex<EffectRandom>(settings.effects);
}

}  // namespace Quarn
