/*
 * Plays a clip on a pooled node's own audio source and starts a timer that hands the node back.
 * The source is found or created when the node is enabled, so PlayOneShot does nothing before
 * that.
 */
#include "world/audio/audio_instance.h"

#include "engine/core/scene_node.h"
#include "foundation/jobs/tasklet.h"
#include "foundation/pools/scene_node_pool.h"

ORLIN_DEFINE_TYPE(Orlin::Audio::AudioInstance, Quarn::CachedSceneBehaviour,
                  "Orlin.Audio.AudioInstance")

namespace Orlin::Audio {

void AudioInstance::Reflect(engine::ClassBuilder<AudioInstance>& b) {
  b.Field<&AudioInstance::audioSource>("audioSource");
}

void AudioInstance::OnCachedEnable() {
  if (audioSource) return;
  engine::AudioSource* source = cachedSceneNode()->GetComponent<engine::AudioSource>();
  if (!source) source = cachedSceneNode()->AddComponent<engine::AudioSource>();
  // Otherwise a reused node would start its old clip as soon as it is enabled.
  source->SetPlayOnAwake(false);
  audioSource = engine::Ref<engine::AudioSource>(source);
}

void AudioInstance::PlayOneShot(std::shared_ptr<engine::AudioClip> clip,
                                engine::AssetRef<engine::AudioMixerGroup> group) {
  engine::AudioSource* source = audioSource.Get();
  if (!source || !clip) return;
  const double length = clip->Length();
  source->SetOutputAudioMixerGroup(std::move(group));
  source->SetLoop(false);
  source->SetClip(std::move(clip));
  source->Play();
  engine::Ref<engine::SceneNode> node(cachedSceneNode());
  // A timer left from an earlier 3 s clip would return the node while the new one still plays.
  if (returnJob) returnJob->KillTasklet();
  returnJob = Quarn::Tasklet::WaitForSeconds(length, [node] {
    if (node) Quarn::SceneNodePool::ReturnToPool(node.Get());
  });
}

void AudioInstance::OnDestroy() {
  if (returnJob) returnJob->KillTasklet();
}

}  // namespace Orlin::Audio
