/*
 * Runs the audio manager in a headless app with an in-memory audio device and checks what is
 * heard, which players are active and what the mixer holds. A test builds its scene with Make,
 * moves time on with Run and then reads the device's peaks over a window in seconds from the
 * start. Stored toggles that should count at start must therefore be set before Make. The clips
 * are constant tones, so an expected peak is simply the level of the tone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/core/scene_node.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"
#include "foundation/serialization/stash_manager.h"
#include "platform/audio/audio_random.h"
#include "world/audio/audio_instance.h"
#include "world/audio/orlin_audio_manager.h"

namespace {

using Orlin::Audio::AudioInstance;
using Orlin::Audio::OrlinAudioManager;
using Orlin::Audio::SfxAudioCollection;
using Orlin::Audio::SoundEffect;

// Makes a mono clip at 8000 samples a second with the same level throughout: 0.3 seconds gives
// 2400 samples of 0.5. A failed creation is reported with the loader's error text.
std::shared_ptr<engine::AudioClip> Tone(const std::string& name, double seconds,
                                        float level = 0.5f) {
  std::string error;
  auto clip = engine::AudioClip::Create(
      name, 1, 8000, std::vector<float>(static_cast<std::size_t>(seconds * 8000), level), error);
  EXPECT_TRUE(clip) << error;
  return clip;
}

// Builds a collection in memory, with each reference carrying the clip's name and the clip itself,
// so no asset has to be loaded.
std::shared_ptr<SfxAudioCollection> Collection(
    SoundEffect sfx, std::vector<std::shared_ptr<engine::AudioClip>> clips) {
  auto c = std::make_shared<SfxAudioCollection>();
  c->sfxType = sfx;
  for (auto& clip : clips) c->soundEffects.emplace_back(clip->Name(), clip);
  return c;
}

// Holds the app, the mixer and the scene for one test. The device, root and ambient pointers do
// not own what they point to.
class GameAudioTest : public ::testing::Test {
 protected:
  GameAudioTest() {
    // A fresh store for each test keeps a toggle saved by one test from changing the next.
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>());
    auto device = std::make_unique<engine::MemoryAudioDevice>(8000, 30.0);
    // The plain pointer is taken before the move, since the audio system owns the device
    // afterwards and the tests still need to read it.
    device_ = device.get();
    engine::AudioSystem::SetDevice(std::move(device));
    std::string error;
    mixer_ = engine::AudioMixer::Parse(
        R"({"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"},
            {"name": "Sfx", "parent": "Master"}],
            "exposed": [{"name": "musicVolume", "group": "Music"},
                        {"name": "sfxVolume", "group": "Sfx"}]})",
        error);
  }
  ~GameAudioTest() override { engine::SettingsStore::SetDefault(nullptr); }

  engine::AssetRef<engine::AudioMixerGroup> Group(const char* name) {
    // The pointer addresses the group but shares ownership of the mixer, so the group cannot
    // outlive the mixer it belongs to.
    return {name, std::shared_ptr<engine::AudioMixerGroup>(mixer_, mixer_->FindGroup(name))};
  }

  // The manager as the game scene holds it, with one ambient source.
  OrlinAudioManager* Make(std::vector<std::shared_ptr<SfxAudioCollection>> collections,
                          bool withAmbient = true) {
    root_ = engine::SceneNode::Create("GameAudio");
    // The node stays inactive while the fields are filled in. The manager wakes at SetActive(true)
    // below, when mixer, groups, collections and ambient source are all in place.
    root_->SetActive(false);
    auto* manager = root_->AddComponent<OrlinAudioManager>();
    manager->masterAudioMixer = {"Mixer", mixer_};
    manager->sfxAudioMixerGroup = Group("Sfx");
    manager->musicAudioMixerGroup = Group("Music");
    for (auto& c : collections) manager->audioSfxCollections.emplace_back("c", c);
    if (withAmbient) {
      engine::SceneNode* ambient = engine::SceneNode::Create("Ambient", root_);
      ambient_ = ambient->AddComponent<engine::AudioSource>();
      // With play on awake off, an ambient source that plays was started by the manager and not by
      // itself.
      ambient_->SetPlayOnAwake(false);
      ambient_->SetLoop(true);
      ambient_->SetClip(Tone("ambient", 2.0, 0.25f));
      manager->ambientAudioSources.emplace_back(ambient_);
    }
    root_->SetActive(true);
    return manager;
  }
  // Counts the players in use: one that has gone back to the pool is no longer active in the
  // hierarchy.
  int ActiveInstances() const {
    int n = 0;
    for (auto* i : root_->GetComponentsInChildren<AudioInstance>(false))
      if (i->cachedSceneNode()->ActiveInHierarchy()) ++n;
    return n;
  }
  // Advances in steps of 0.02 seconds, so Run(0.1) is five steps.
  void Run(double seconds) { app_.AdvanceSeconds(seconds, 0.02); }

  engine::HeadlessApp app_;
  engine::MemoryAudioDevice* device_ = nullptr;
  std::shared_ptr<engine::AudioMixer> mixer_;
  engine::SceneNode* root_ = nullptr;
  engine::AudioSource* ambient_ = nullptr;
};

// Ten plays exceed the initial pool of 5, so the pool has to grow instead of dropping or reusing a
// running player.
TEST_F(GameAudioTest, EffectsPlayOnceThroughTheEffectsGroupAndGoBackAfterTheirLength) {
  OrlinAudioManager* audio = Make({Collection(SoundEffect::BUTTON, {Tone("button", 0.3)})});
  EXPECT_TRUE(audio->IsSfxAvailable(SoundEffect::BUTTON));
  EXPECT_FALSE(audio->IsSfxAvailable(SoundEffect::SNAIL));
  for (int i = 0; i < 10; ++i) audio->PlaySoundEffect(SoundEffect::BUTTON);
  audio->PlaySoundEffect(SoundEffect::SNAIL);  // nothing authored: nothing taken
  EXPECT_EQ(ActiveInstances(), 10);
  Run(0.1);
  EXPECT_EQ(device_->StartCount("button"), 10);
  EXPECT_EQ(ambient_->OutputAudioMixerGroup(), mixer_->FindGroup("Music"));
  for (auto* i : root_->GetComponentsInChildren<AudioInstance>(false))
    if (i->Source()->IsPlaying()) {
      EXPECT_EQ(i->Source()->OutputAudioMixerGroup(), mixer_->FindGroup("Sfx"));
    }
  // Now 0.4 seconds have passed, more than the clip's 0.3, so all ten players must be back.
  Run(0.3);
  EXPECT_EQ(ActiveInstances(), 0);
}

// There is no ambient source here, so the tone is the sole sound and the peaks belong to it. It
// lasts 5 seconds and so runs through the whole test.
TEST_F(GameAudioTest, SwitchedOffEffectsTakeNoPlayerAndAMutedGroupIsSilent) {
  OrlinAudioManager* audio = Make({Collection(SoundEffect::TOGGLE, {Tone("toggle", 5.0)})}, false);
  audio->PlaySoundEffect(SoundEffect::TOGGLE);
  Run(0.2);
  EXPECT_NEAR(device_->Peak(0.1, 0.2), 0.5f, 1e-3f);
  audio->SetSfxState(false);
  float db = 0.0f;
  ASSERT_TRUE(mixer_->GetFloat("sfxVolume", db));
  EXPECT_EQ(db, -80.0f);
  Run(0.2);
  // The switch came at 0.2 seconds; the window starts at 0.25 to leave the change a short margin.
  EXPECT_EQ(device_->Peak(0.25, 0.4), 0.0f);  // the running effect is silent at once
  // The stored toggle is separate from the mixer volume and makes the next play request take no
  // player. The count of 1 below is the first tone, still running.
  Quarn::StashManager::SetBool("settings_sfx_toggle_state", false);
  audio->PlaySoundEffect(SoundEffect::TOGGLE);
  EXPECT_EQ(ActiveInstances(), 1);
  audio->SetSfxState(true);
  Run(0.2);
  // The same tone is heard again: muting changed the group's volume and did not stop the player.
  EXPECT_NEAR(device_->Peak(0.45, 0.6), 0.5f, 1e-3f);
}

TEST_F(GameAudioTest, EachCollectionOfAnEffectIsChosenEquallyOften) {
  OrlinAudioManager* audio =
      Make({Collection(SoundEffect::RABBIT, {Tone("r1", 0.1), Tone("r2", 0.1), Tone("r3", 0.1)}),
            Collection(SoundEffect::RABBIT, {Tone("single", 0.1)})});
  // Draws walk the range evenly: collection picks alternate, clip picks cycle.
  int step = 0;
  // The step of 7 shares no factor with 16, so the draws run 0, 7/16, 14/16, 5/16 and so on
  // through all sixteen values before repeating.
  Quarn::AudioRandom::SetSource([&] { return static_cast<float>((step++ * 7) % 16) / 16.0f; });
  int single = 0;
  for (int i = 0; i < 200; ++i) {
    auto clip = audio->GetRandomClipOfSfx(SoundEffect::RABBIT);
    ASSERT_TRUE(clip);
    if (clip->Name() == "single") ++single;
  }
  // Choosing the collection first gives "single" about 100 of 200 draws. Drawing evenly from the
  // four clips together would give about 50, well outside the tolerance of 15.
  EXPECT_NEAR(single, 100, 15);
  EXPECT_FALSE(audio->GetRandomClipOfSfx(SoundEffect::LIZARD));
}

TEST_F(GameAudioTest, MusicSwitchedOffAtTheLastRunStartsPaused) {
  // Stored before Make, because the manager applies the setting when it wakes.
  Quarn::StashManager::SetBool("settings_music_toggle_state", false);
  OrlinAudioManager* audio = Make({});
  float db = 0.0f;
  ASSERT_TRUE(mixer_->GetFloat("musicVolume", db));
  EXPECT_EQ(db, -80.0f);
  Run(0.3);
  EXPECT_FALSE(ambient_->IsPlaying());
  EXPECT_EQ(device_->Peak(0.0, 0.3), 0.0f);
  audio->SetMusicState(true);
  Run(0.3);
  ASSERT_TRUE(mixer_->GetFloat("musicVolume", db));
  EXPECT_EQ(db, 0.0f);
  // Music came on at 0.3 seconds, so the window begins at 0.35 and expects the ambient tone's own
  // level.
  EXPECT_NEAR(device_->Peak(0.35, 0.6), 0.25f, 1e-3f);
}

// Nothing is stored in the fresh settings, so this also checks that music counts as on by default.
TEST_F(GameAudioTest, MusicPlaysAtStartWhenSwitchedOn) {
  Make({});
  Run(0.3);
  EXPECT_TRUE(ambient_->IsPlaying());
  EXPECT_NEAR(device_->Peak(0.1, 0.3), 0.25f, 1e-3f);
}

}  // namespace
