/*
 * Plays sound in two separate ways. Sound assets go through PlayInternal, which takes a player
 * from the node pool, enters it in a per-asset count and a per-category list, and has Uncount
 * remove it when the player reports its end. Plain music clips run on the manager's own audio
 * sources, the current one first in musicSources and idle ones waiting in freeMusicSources.
 * Ducking writes a factor into the category and refreshes its listed players, at once or from
 * coroutines held in duckingTasklets. The look-up cache and the two events are shared by the whole
 * class.
 */
#include "platform/audio/audio_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/pools/scene_node_pool.h"
#include "platform/audio/audio_object_component.h"
#include "platform/core/engine_reset_static.h"

ORLIN_DEFINE_TYPE(Quarn::AudioManager, Quarn::CachedSceneBehaviour, "Quarn.Audio.AudioManager")

namespace Quarn {

void AudioManager::Reflect(engine::ClassBuilder<AudioManager>& b) {
  b.Field<&AudioManager::volume>("volume")
      .Field<&AudioManager::debug>("debug")
      .Field<&AudioManager::categories>("categories")
      .Field<&AudioManager::defaultArchetype>("defaultArchetype");
}

namespace {

using Cache = std::map<std::string, std::shared_ptr<AudioObject>, std::less<>>;

EngineResetStatic<engine::Event<AudioObjectCategory*>>& VolumeChanged() {
  static EngineResetStatic<engine::Event<AudioObjectCategory*>> event;
  return event;
}
EngineResetStatic<engine::Event<AudioObjectCategory*>>& Muted() {
  static EngineResetStatic<engine::Event<AudioObjectCategory*>> event;
  return event;
}
// Look-ups of assets by name, misses included (an empty entry).
EngineResetStatic<Cache>& clipNameAudioObjectDictionary() {
  // Entries share ownership of their assets and no call here removes a single one, so a name first
  // asked for before its asset joins a category keeps its empty entry.
  static EngineResetStatic<Cache> cache;
  return cache;
}

}  // namespace

engine::Event<AudioObjectCategory*>& AudioManager::OnVolumeChanged() {
  return *VolumeChanged();
}
engine::Event<AudioObjectCategory*>& AudioManager::OnMuted() {
  return *Muted();
}

float AudioManager::Volume() {
  AudioManager* m = SceneBehaviourSingleton<AudioManager>::Instance();
  return m ? m->volume : 1.0f;
}

engine::AudioClip* AudioManager::CurrentMusic() {
  AudioManager* m = SceneBehaviourSingleton<AudioManager>::Instance();
  if (!m || m->musicSources.empty() || !m->musicSources[0]) return nullptr;
  return m->musicSources[0]->Clip();
}

float AudioManager::GetVolume(std::string_view categoryName, bool final) {
  auto category = Instance()->GetCategory(categoryName);
  if (!category) return 0.0f;
  return final ? category->FinalVolume() : category->Volume();
}

bool AudioManager::GetIsMuted(std::string_view categoryName) {
  auto category = Instance()->GetCategory(categoryName);
  return category && category->IsMuted();
}

void AudioManager::SetVolume(std::string_view categoryName, float value) {
  auto category = Instance()->GetCategory(categoryName);
  if (!category) return;
  category->SetVolume(value);
  // Raised after the new value is stored, so a subscriber can read it from the category; setting
  // the same value again raises it as well.
  OnVolumeChanged().Invoke(category.get());
}

void AudioManager::Mute(std::string_view categoryName, bool mute) {
  auto category = Instance()->GetCategory(categoryName);
  if (!category) return;
  category->SetIsMuted(mute);
  OnMuted().Invoke(category.get());
}

std::shared_ptr<AudioObjectCategory> AudioManager::GetCategory(std::string_view name) const {
  for (const auto& c : categories)
    if (c && c->name == name) return c;
  return nullptr;
}

bool AudioManager::AddCategory(std::string_view name) {
  if (GetCategory(name)) return false;
  auto copy = categories;
  copy.push_back(std::make_shared<AudioObjectCategory>(std::string(name)));
  categories = std::move(copy);
  return true;
}

std::shared_ptr<AudioObject> AudioManager::GetAudioObject(std::string_view audioObjectId) const {
  for (const auto& c : categories) {
    if (!c) continue;
    for (const auto& ref : c->audioObjects)
      if (ref && !ref->IsDestroyed() && ref->Name() == audioObjectId) return ref.Shared();
  }
  return nullptr;
}

int AudioManager::PlaybackCount(const AudioObject* audioObject) const {
  auto it = audioObjectPlaybackCounter.find(audioObject);
  return it == audioObjectPlaybackCounter.end() ? 0 : it->second;
}

void AudioManager::OnAwake() {
  // The categories have to exist first: GetVolume answers 0 for an unknown one, which would leave
  // the music source silent.
  Initialize();
  engine::AudioSource* music = cachedSceneNode()->AddComponent<engine::AudioSource>();
  music->SetPlayOnAwake(false);
  music->SetVolume(GetVolume(musicCategoryId, true));
  music->SetMute(GetIsMuted(musicCategoryId));
  music->SetLoop(true);
  musicSources.insert(musicSources.begin(), engine::Ref<engine::AudioSource>(music));
  // Running sounds keep playing across scene loads, whatever an asset's stopOnSceneLoad says.
}

void AudioManager::Initialize() {
  if (!GetCategory(musicCategoryId)) AddCategory(musicCategoryId);
  if (!GetCategory(sfxCategoryId)) AddCategory(sfxCategoryId);
  if (!defaultArchetype) {
    engine::SceneNode* node = engine::SceneNode::Create("AudioObject", cachedSceneNode());
    node->SetActive(false);  // a template: only its copies play
    if (!debug) node->SetHideFlags(static_cast<engine::HideFlags>(9));
    node->AddComponent<AudioObjectComponent>();
    SceneNodePool::RegisterObject(node, 32);
    defaultArchetype = engine::Ref<engine::SceneNode>(node);
  }
}

void AudioManager::OnDestroy() {
  // The ducking coroutines are members that work on this object frame by frame, so they are
  // stopped before it goes.
  for (auto& t : duckingTasklets)
    if (t) t->KillTasklet();
  duckingTasklets.clear();
  for (auto& s : musicSources)
    if (s) engine::TweenManager::Instance().KillTweensOf(s.Get());
  AutoCreatedSceneBehaviourSingleton<AudioManager>::OnDestroy();
}

AudioObjectComponent* AudioManager::Play(const std::shared_ptr<AudioObject>& audioObject,
                                         engine::Transform* parent) {
  return Instance()->PlayInternal(audioObject, parent);
}

AudioObjectComponent* AudioManager::PlayInternal(const std::shared_ptr<AudioObject>& audioObject,
                                                 engine::Transform* parent) {
  if (!audioObject) return nullptr;
  const std::string categoryName = audioObject->Category();
  std::int32_t& count = audioObjectPlaybackCounter[audioObject.get()];
  auto& running = audioObjectsPerCategory[categoryName];
  // Zero or a negative number means no limit. With a limit of 2 and two copies running, a third
  // call returns null until Uncount lowers the count.
  if (audioObject->maxSimultaneousPlaybacks > 0 && count >= audioObject->maxSimultaneousPlaybacks)
    return nullptr;

  engine::SceneNode* node = SceneNodePool::Instantiate(defaultArchetype.Get(), cachedSceneNode());
  if (!node) return nullptr;
  node->SetActive(true);  // copies made on demand come from the inactive template
  node->GetTransform()->SetLocalPosition(glm::vec3(0.0f));
  node->GetTransform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  auto* player = node->GetComponent<AudioObjectComponent>();
  if (!player) return nullptr;
  player->SetParent(parent);

  // Counted once a player is in hand, so a start that fails above uses up none of the asset's
  // limit, and before Play, so a sound that ends at once finds its entry to remove.
  ++count;
  running.emplace_back(player);
  // The callbacks test a handle instead of using a bare pointer, since a player may report its end
  // after the manager is gone.
  engine::Ref<AudioManager> self(this);
  auto uncount = [self](AudioObjectComponent* p) {
    if (self) self->Uncount(p);
  };
  // One ending may raise more than one of these events. The first call removes the list entry and
  // later ones find none, so the count drops by just one.
  player->OnRecycled.Add(uncount);
  player->OnStopped.Add(uncount);
  player->OnDestroyed.Add([uncount](AudioObjectComponent* p) {
    if (!CachedSceneBehaviour::IsApplicationShuttingDown()) uncount(p);
  });
  engine::Ref<engine::SceneNode> handle(node);
  player->Play(audioObject, [handle](AudioObjectComponent*) {
    if (handle) SceneNodePool::ReturnToPool(handle.Get());
  });
  return player;
}

// Finds the entry through the player's own asset, so the player must still hold that asset when it
// reports its end, and the asset's Category() must still be the name it was started under. The
// count is lowered just when an entry was removed, which keeps count and list in step.
void AudioManager::Uncount(AudioObjectComponent* player) {
  if (!player || !player->CurrentAudioObject()) return;
  const AudioObject* asset = player->CurrentAudioObject().get();
  auto list = audioObjectsPerCategory.find(asset->Category());
  if (list == audioObjectsPerCategory.end()) return;
  auto& players = list->second;
  auto it = std::find_if(players.begin(), players.end(),
                         [player](const auto& ref) { return ref.Get() == player; });
  if (it == players.end()) return;
  players.erase(it);
  auto counter = audioObjectPlaybackCounter.find(asset);
  if (counter != audioObjectPlaybackCounter.end()) --counter->second;
}

AudioObjectComponent* AudioManager::Play(std::string_view audioObjectId,
                                         engine::Transform* parent) {
  AudioManager* m = Instance();
  Cache& cache = *clipNameAudioObjectDictionary();
  auto it = cache.find(audioObjectId);
  // The empty pointer of a miss is stored too, so an unknown name searches the categories once and
  // later calls end at the test below.
  if (it == cache.end())
    it = cache.emplace(std::string(audioObjectId), m->GetAudioObject(audioObjectId)).first;
  if (!it->second) return nullptr;
  return m->PlayInternal(it->second, parent);
}

AudioObjectComponent* AudioManager::PlayOneShot(const engine::AudioClip* clip, float, float, int,
                                                float) {
  if (!clip) {
    engine::Debug::LogError("Trying to play a 'null' audio clip!");
    return nullptr;
  }
  return Play(std::string_view(clip->Name()));
}

void AudioManager::StopCategory(std::string_view categoryId, bool immediately) {
  AudioManager* m = Instance();
  auto it = m->audioObjectsPerCategory.find(categoryId);
  if (it == m->audioObjectsPerCategory.end()) return;
  // Stopping a player can raise OnStopped, whose handler erases from this very list, so the loop
  // walks a copy.
  const auto copy = it->second;
  for (const auto& player : copy)
    if (player) player->Stop(immediately);
}

AudioObjectComponent* AudioManager::CrossFadeMusic(
    const std::shared_ptr<AudioObject>& audioObject) {
  // This reaches the pooled players of the Music category; the manager's own clip sources are left
  // as they are. A null asset just fades the music out.
  StopCategory(musicCategoryId, false);
  return audioObject ? Play(audioObject) : nullptr;
}

engine::AudioSource* AudioManager::NewMusicSource() {
  engine::AudioSource* source = nullptr;
  while (!freeMusicSources.empty() && !source) {
    source = freeMusicSources.front().Get();
    freeMusicSources.pop_front();
  }
  if (!source) source = cachedSceneNode()->AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetVolume(volume * GetVolume(musicCategoryId, true));
  source->SetMute(GetIsMuted(musicCategoryId));
  source->SetLoop(true);
  source->SetEnabled(false);
  source->SetClip(std::shared_ptr<engine::AudioClip>());
  return source;
}

void AudioManager::FreeMusicSource(engine::AudioSource* source) {
  if (!source) return;
  // A tween left on the source would go on changing its volume after NewMusicSource hands it out
  // again.
  engine::TweenManager::Instance().KillTweensOf(source);
  source->SetEnabled(false);
  source->SetClip(std::shared_ptr<engine::AudioClip>());
  std::erase_if(musicSources, [source](const auto& s) { return s.Get() == source; });
  freeMusicSources.emplace_back(source);
}

void AudioManager::CrossFadeMusic(std::shared_ptr<engine::AudioClip> clip, float time,
                                  std::function<void()> onCompleted) {
  AudioManager* m = Instance();
  engine::AudioSource* old = m->musicSources.empty() ? nullptr : m->musicSources[0].Get();
  // A fade still running from an earlier cross-fade loses its tweens below: its outgoing
  // source is freed now rather than left sounding for good.
  std::vector<engine::AudioSource*> stale;
  // The sources are collected first because FreeMusicSource erases from musicSources. Starting
  // with no free sources: while A fades to B the list is B, A; a cross-fade to C then frees A,
  // takes that same source for C and leaves C, B.
  for (std::size_t i = 1; i < m->musicSources.size(); ++i)
    if (m->musicSources[i]) stale.push_back(m->musicSources[i].Get());
  for (engine::AudioSource* s : stale) m->FreeMusicSource(s);

  engine::AudioSource* next = m->NewMusicSource();
  // Read before the volume is set to zero below; with no outgoing source it is the level
  // NewMusicSource has just set.
  const float target = old ? old->Volume() : next->Volume();
  m->musicSources.insert(m->musicSources.begin(), engine::Ref<engine::AudioSource>(next));
  next->SetClip(std::move(clip));
  next->SetEnabled(true);
  next->SetVolume(0.0f);  // the new track rises from silence
  next->Play();

  auto& tweens = engine::TweenManager::Instance();
  tweens.KillTweensOf(next);
  if (old) {
    // The outgoing source may itself still be rising, and that tween would work against the
    // fade-out.
    tweens.KillTweensOf(old);
    engine::Ref<engine::AudioSource> o(old);
    auto out = engine::Tween::Create(time, old);
    out->Value([o] { return o ? o->Volume() : 0.0f; },
               [o](float v) {
                 if (o) o->SetVolume(v);
               },
               0.0f);
    out->Play();
  }
  engine::Ref<engine::AudioSource> n(next), o(old);
  engine::Ref<AudioManager> self(m);
  auto in = engine::Tween::Create(time, next);
  in->Value([n] { return n ? n->Volume() : 0.0f; },
            [n](float v) {
              if (n) n->SetVolume(v);
            },
            target);
  // The end of the rising tween is what frees the outgoing source; both tweens get the same
  // duration. onCompleted comes last, so a further cross-fade started from it finds that source
  // already in the free list.
  in->OnComplete([self, o, onCompleted](engine::Tween&) {
    if (self && o) self->FreeMusicSource(o.Get());
    if (onCompleted) onCompleted();
  });
  in->Play();
}

void AudioManager::PlayMusic(std::shared_ptr<engine::AudioClip> clip) {
  AudioManager* m = Instance();
  if (!m->musicSources.empty() && m->musicSources[0]) m->musicSources[0]->SetClip(std::move(clip));
}

void AudioManager::StopMusic() {
  for (auto& s : Instance()->musicSources)
    if (s) s->Stop();
}
void AudioManager::PauseMusic() {
  for (auto& s : Instance()->musicSources)
    if (s) s->Pause();
}
void AudioManager::ContinueMusic() {
  for (auto& s : Instance()->musicSources) {
    if (!s) continue;
    if (s->IsPlaying()) continue;
    // A source with a position is resumed from there. One that has not begun, or that UnPause did
    // not set going, is started below if it is enabled and has a clip.
    if (s->Time() > 0.0f) s->UnPause();
    if (!s->IsPlaying() && s->IsActiveAndEnabled() && s->Clip()) s->Play();
  }
}

void AudioManager::SetDucking(std::string_view categoryId, float value) {
  auto category = GetCategory(categoryId);
  if (!category) return;
  category->duckingVolume = value;
  auto it = audioObjectsPerCategory.find(categoryId);
  if (it == audioObjectsPerCategory.end()) return;
  // Walked without a copy, unlike in StopCategory, so UpdateVolume must not end a sound: that
  // would erase from this list.
  for (const auto& player : it->second)
    if (player) player->UpdateVolume();
}

void AudioManager::DuckCategory(std::string_view categoryId, float value) {
  SetDucking(categoryId, value);
}

// Name and curve are taken by value because the coroutine goes on after the call that started it
// has returned.
engine::Routine AudioManager::SetDuckingRoutine(std::string categoryId,
                                                engine::AnimationCurve curve) {
  if (curve.Length() == 0) co_return;  // no keys: nothing to follow
  const float end = curve.Keys().back().time;
  float t = 0.0f;
  // Time advances before the curve is read, so the first read is one frame in and the last can
  // land past the end: with an end of 1 and frames of 0.4 seconds the reads are at 0.4, 0.8 and
  // 1.2.
  while (t < end) {
    t += static_cast<float>(engine::Time::DeltaTime());
    SetDucking(categoryId, curve.Evaluate(t));
    co_await engine::NextFrame{};
  }
}

void AudioManager::DuckCategory(std::string_view categoryId,
                                const engine::AnimationCurve& duckingCurve) {
  // Finished tasklets are dropped so that the list does not grow with each duck; running ones stay
  // listed so that OnDestroy can kill them.
  std::erase_if(duckingTasklets, [](const auto& t) { return !t || !t->IsRunning(); });
  duckingTasklets.push_back(
      Tasklet::Create(SetDuckingRoutine(std::string(categoryId), duckingCurve)));
}

engine::Routine AudioManager::DuckInternal(std::string categoryId,
                                           engine::AnimationCurve duckingCurve,
                                           engine::AnimationCurve unduckingCurve, float time) {
  // Each stage ends before the next begins: curves of 0.5 and 1 second with a hold of 2 take about
  // 3.5 seconds. A hold of zero or less goes straight on to the second curve.
  co_await SetDuckingRoutine(categoryId, duckingCurve);
  if (time > 0.0f) co_await engine::WaitForSeconds{time};
  co_await SetDuckingRoutine(categoryId, unduckingCurve);
}

void AudioManager::DuckCategory(std::string_view categoryId,
                                const engine::AnimationCurve& duckingCurve,
                                const engine::AnimationCurve& unduckingCurve, float time) {
  std::erase_if(duckingTasklets, [](const auto& t) { return !t || !t->IsRunning(); });
  duckingTasklets.push_back(
      Tasklet::Create(DuckInternal(std::string(categoryId), duckingCurve, unduckingCurve, time)));
}

}  // namespace Quarn
