// The framework's audio service: plays sound assets on pooled players, keeps the categories
// with their stored volume and mute, limits the copies of one asset sounding at once, stops a
// category, ducks a category at once or along a curve, and cross-fades music (sound assets, or
// plain clips on its own music sources). Created on first use on "_AudioManager", kept across
// scene loads.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/audio/audio_source.h"
#include "engine/core/event.h"
#include "foundation/core/auto_created_scene_behaviour_singleton.h"
#include "platform/audio/audio_object.h"
#include "platform/audio/audio_object_category.h"

namespace Quarn {

class AudioObjectComponent;
class Tasklet;

class AudioManager : public AutoCreatedSceneBehaviourSingleton<AudioManager> {
 public:
  AudioManager() = default;

  static constexpr const char* sfxCategoryId = "Sfx";
  static constexpr const char* musicCategoryId = "Music";

  // Raised by every SetVolume and Mute of a known category (class-wide; emptied at an engine
  // reset).
  static engine::Event<AudioObjectCategory*>& OnVolumeChanged();
  static engine::Event<AudioObjectCategory*>& OnMuted();

  // The master volume factor (1 without a live instance).
  static float Volume();
  // The clip of the current music source; null without a live instance.
  static engine::AudioClip* CurrentMusic();
  // 0 for an unknown category; the final volume, or only the stored one.
  static float GetVolume(std::string_view categoryName, bool final = true);
  static bool GetIsMuted(std::string_view categoryName);
  // Unknown categories: nothing happens.
  static void SetVolume(std::string_view categoryName, float volume);
  static void Mute(std::string_view categoryName, bool mute);

  // Starts a pooled player (the pool's: valid until the sound ends); null for no asset or one at
  // its limit of copies. With a parent the player follows that transform.
  static AudioObjectComponent* Play(const std::shared_ptr<AudioObject>& audioObject,
                                    engine::Transform* parent = nullptr);
  // The asset of that name in the categories (looked up once, misses included).
  static AudioObjectComponent* Play(std::string_view audioObjectId,
                                    engine::Transform* parent = nullptr);
  // Plays the asset named like the clip; the other arguments are accepted and unused.
  static AudioObjectComponent* PlayOneShot(const engine::AudioClip* clip, float volume = 1.0f,
                                           float pitch = 1.0f, int maxSimultaneousPlaybacks = -1,
                                           float nextPlayback = -1.0f);
  // Stops every running player of the category, with fade-out unless `immediately`.
  static void StopCategory(std::string_view categoryId, bool immediately = false);
  // Fades every music player out, then plays the asset (when set) and returns its player.
  static AudioObjectComponent* CrossFadeMusic(const std::shared_ptr<AudioObject>& audioObject);
  // Cross-fades plain clips on the manager's music sources over `time` seconds.
  static void CrossFadeMusic(std::shared_ptr<engine::AudioClip> clip, float time,
                             std::function<void()> onCompleted = {});
  // Sets the clip of the current music source without starting it.
  static void PlayMusic(std::shared_ptr<engine::AudioClip> clip);
  static void StopMusic();
  static void PauseMusic();
  static void ContinueMusic();

  const std::vector<std::shared_ptr<AudioObjectCategory>>& Categories() const { return categories; }
  std::shared_ptr<AudioObjectCategory> GetCategory(std::string_view name) const;
  bool AddCategory(std::string_view name);
  std::shared_ptr<AudioObject> GetAudioObject(std::string_view audioObjectId) const;
  // Ducking factors: at once, along a curve (one step per frame), or down along one curve, held
  // for `time` seconds and back up along another.
  void DuckCategory(std::string_view categoryId, float volume);
  void DuckCategory(std::string_view categoryId, const engine::AnimationCurve& duckingCurve);
  void DuckCategory(std::string_view categoryId, const engine::AnimationCurve& duckingCurve,
                    const engine::AnimationCurve& unduckingCurve, float time);

  // The music sources, current first.
  const std::vector<engine::Ref<engine::AudioSource>>& MusicSources() const { return musicSources; }
  // Running players of each asset.
  int PlaybackCount(const AudioObject* audioObject) const;

  float volume = 1.0f;
  bool debug = false;
  std::vector<std::shared_ptr<AudioObjectCategory>> categories;
  engine::Ref<engine::SceneNode> defaultArchetype;

  ORLIN_REFLECT(AudioManager);

 protected:
  void OnAwake() override;
  void OnDestroy() override;

 private:
  void Initialize();
  void SetDucking(std::string_view categoryId, float volume);
  engine::Routine SetDuckingRoutine(std::string categoryId, engine::AnimationCurve curve);
  engine::Routine DuckInternal(std::string categoryId, engine::AnimationCurve duckingCurve,
                               engine::AnimationCurve unduckingCurve, float time);
  AudioObjectComponent* PlayInternal(const std::shared_ptr<AudioObject>& audioObject,
                                     engine::Transform* parent);
  void Uncount(AudioObjectComponent* player);
  void FreeMusicSource(engine::AudioSource* source);
  engine::AudioSource* NewMusicSource();

  std::vector<engine::Ref<engine::AudioSource>> musicSources;
  std::deque<engine::Ref<engine::AudioSource>> freeMusicSources;
  std::map<const AudioObject*, std::int32_t> audioObjectPlaybackCounter;
  std::map<std::string, std::vector<engine::Ref<AudioObjectComponent>>, std::less<>>
      audioObjectsPerCategory;
  std::vector<std::shared_ptr<Tasklet>> duckingTasklets;
};

}  // namespace Quarn

ORLIN_DECLARE_TYPE(Quarn::AudioManager)
