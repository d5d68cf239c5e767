/*
 * Turns a sound effect id into a playing clip and switches music and effects on and off. On awake
 * the collections are grouped by effect id and a template node is registered with the pool;
 * PlaySoundEffect then takes a copy, picks a random clip and leaves the copy to its AudioInstance,
 * which returns it. Initialize must come first, since playing looks up the groups and copies the
 * template.
 */
#include "world/audio/orlin_audio_manager.h"

#include "engine/core/scene_node.h"
#include "engine/core/transform.h"
#include "foundation/pools/scene_node_pool.h"
#include "foundation/serialization/stash_manager.h"
#include "platform/audio/audio_random.h"
#include "world/audio/audio_instance.h"

ORLIN_DEFINE_TYPE(Orlin::Audio::OrlinAudioManager, Quarn::CachedSceneBehaviour,
                  "Orlin.Audio.OrlinAudioManager")

namespace Orlin::Audio {

namespace {
constexpr const char* kMusicFlag = "settings_music_toggle_state";
constexpr const char* kSfxFlag = "settings_sfx_toggle_state";
}  // namespace

void OrlinAudioManager::Reflect(engine::ClassBuilder<OrlinAudioManager>& b) {
  b.Field<&OrlinAudioManager::initialAudioObjectInstantiationAmount>(
       "initialAudioObjectInstantiationAmount")
      .Field<&OrlinAudioManager::masterAudioMixer>("masterAudioMixer")
      .Field<&OrlinAudioManager::sfxAudioMixerGroup>("sfxAudioMixerGroup")
      .Field<&OrlinAudioManager::musicAudioMixerGroup>("musicAudioMixerGroup")
      .Field<&OrlinAudioManager::ambientAudioSources>("ambientAudioSources")
      .Field<&OrlinAudioManager::audioSfxCollections>("audioSfxCollections")
      .Field<&OrlinAudioManager::audioSourceArchetype>("audioSourceArchetype");
}

void OrlinAudioManager::OnAwake() {
  Initialize();
  SetMusicState(Quarn::StashManager::GetBool(kMusicFlag, true));
}

void OrlinAudioManager::Initialize() {
  for (const auto& source : ambientAudioSources)
    if (source) source->SetOutputAudioMixerGroup(musicAudioMixerGroup);
  // Several collections may share an sfxType; they are gathered under one key. Clearing first
  // keeps a repeated Initialize from adding them twice.
  sfxCollectionContainer.clear();
  for (const auto& collection : audioSfxCollections)
    if (collection) sfxCollectionContainer[collection->sfxType].push_back(collection.Shared());

  engine::SceneNode* archetype = audioSourceArchetype.Get();
  if (!archetype) {
    archetype = engine::SceneNode::Create("AudioInstance");
    archetype->SetActive(false);  // a template: only its copies play
  }
  archetype->SetParent(cachedSceneNode(), false);
  // Added before the template is registered, so that the pool's copies carry it too.
  if (!archetype->GetComponent<AudioInstance>()) archetype->AddComponent<AudioInstance>();
  audioSourceArchetype = engine::Ref<engine::SceneNode>(archetype);
  Quarn::SceneNodePool::RegisterObject(archetype, initialAudioObjectInstantiationAmount);
}

void OrlinAudioManager::SetMusicState(bool isOn) {
  // Without ambient sources even the mixer's music volume stays untouched.
  if (ambientAudioSources.empty()) return;
  if (masterAudioMixer)
    masterAudioMixer->SetFloat("musicVolume", isOn ? kOnDecibels : kOffDecibels);
  for (const auto& source : ambientAudioSources) {
    if (!source) continue;
    // A source not live yet (the scene is still being enabled) starts when it goes live.
    if (!source->IsActiveAndEnabled()) {
      source->SetPlayOnAwake(isOn);
      continue;
    }
    if (!isOn) {
      source->Pause();
      continue;
    }
    source->UnPause();
    // UnPause resumes a paused source but doesn't start one that never played, which needs Play.
    if (!source->IsPlaying() && source->IsActiveAndEnabled()) source->Play();
  }
}

void OrlinAudioManager::SetSfxState(bool isOn) {
  if (masterAudioMixer) masterAudioMixer->SetFloat("sfxVolume", isOn ? kOnDecibels : kOffDecibels);
}

bool OrlinAudioManager::IsSfxAvailable(SoundEffect sfx) const {
  auto it = sfxCollectionContainer.find(sfx);
  return it != sfxCollectionContainer.end() && !it->second.empty();
}

std::shared_ptr<engine::AudioClip> OrlinAudioManager::GetRandomClipOfSfx(SoundEffect sfx) const {
  auto it = sfxCollectionContainer.find(sfx);
  if (it == sfxCollectionContainer.end() || it->second.empty()) return nullptr;
  const auto& collections = it->second;
  // The collection is drawn first and the clip second, so clips from small collections come up
  // more often: with collections of 1 and 4 clips, the single clip has a chance of 1/2 and each of
  // the others 1/8.
  const auto& collection = collections[static_cast<std::size_t>(
      Quarn::AudioRandom::Range(static_cast<int>(collections.size())))];
  const auto& clips = collection->soundEffects;
  if (clips.empty()) return nullptr;
  return clips[static_cast<std::size_t>(Quarn::AudioRandom::Range(static_cast<int>(clips.size())))]
      .Shared();
}

void OrlinAudioManager::PlaySoundEffect(SoundEffect sfx) {
  // Read on each call, so a changed setting takes effect at the next sound; a missing flag counts
  // as on.
  if (!Quarn::StashManager::GetBool(kSfxFlag, true)) return;
  if (!IsSfxAvailable(sfx)) return;
  engine::SceneNode* copy =
      Quarn::SceneNodePool::Instantiate(audioSourceArchetype.Get(), cachedSceneNode());
  if (!copy) return;
  copy->SetActive(true);  // copies made on demand come from the inactive template
  copy->GetTransform()->SetLocalPosition(glm::vec3(0.0f));
  copy->GetTransform()->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  std::shared_ptr<engine::AudioClip> clip = GetRandomClipOfSfx(sfx);
  auto* instance = copy->GetComponent<AudioInstance>();
  // IsSfxAvailable only proves that a collection exists, and it may hold no clips. The copy is
  // already out of the pool here, so it has to be given back.
  if (!clip || !instance) {
    Quarn::SceneNodePool::ReturnToPool(copy);
    return;
  }
  instance->PlayOneShot(std::move(clip), sfxAudioMixerGroup);
}

}  // namespace Orlin::Audio
