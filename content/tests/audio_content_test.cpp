// The shipped sound content: every effect has clips that load, the mixer exposes the two
// volumes the settings switch, and the game-audio archetype builds and plays.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/assets/archetype.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio_system.h"
#include "engine/core/application.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"
#include "world/audio/orlin_audio_manager.h"

namespace {

using Orlin::Audio::OrlinAudioManager;
using Orlin::Audio::SfxAudioCollection;
using Orlin::Audio::SoundEffect;

// Runs each test in a headless engine whose data path and archetype folder point at the shipped
// content. `app_` is a member, so it is built before the constructor body sets the paths and
// destroyed after the destructor body has cleared the settings store.
class ShippedAudio : public testing::Test {
 protected:
  ShippedAudio() {
    engine::Application::SetDataPath(ORLIN_CONTENT_DIR);
    engine::ArchetypeLibrary::Main().SetFolder(std::filesystem::path(ORLIN_CONTENT_DIR) /
                                               "archetypes");
    // A new store for each test keeps a setting written by one test from reaching the next.
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>());
  }
  ~ShippedAudio() override { engine::SettingsStore::SetDefault(nullptr); }

  engine::HeadlessApp app_;
};

TEST_F(ShippedAudio, EveryEffectHasShortClipsThatLoad) {
  for (int value = 0; value < Orlin::Audio::kSoundEffectCount; ++value) {
    const std::string name(Orlin::Audio::SoundEffectName(static_cast<SoundEffect>(value)));
    auto collection = engine::Resources::Load<SfxAudioCollection>("Audio/Collections/" + name);
    ASSERT_TRUE(collection) << name;
    // The collection is found by its file name, so a file copied from another effect would still
    // load; its own sfxType shows the mix-up.
    EXPECT_EQ(static_cast<int>(collection->sfxType), value) << name;
    ASSERT_FALSE(collection->soundEffects.empty()) << name;
    for (const auto& clip : collection->soundEffects) {
      ASSERT_TRUE(clip) << name;
      // Both limits are exclusive: a clip of exactly 0.02 or 1 fails.
      EXPECT_GT(clip->Length(), 0.02f) << clip.Path();
      EXPECT_LT(clip->Length(), 1.0f) << clip.Path();
    }
  }
  auto ambient = engine::Resources::Load<engine::AudioClip>("Audio/Music/Ambient");
  ASSERT_TRUE(ambient);
  EXPECT_GE(ambient->Length(), 2.0f);
  auto mixer = engine::Resources::Load<engine::AudioMixer>("Audio/OrlinMixer");
  ASSERT_TRUE(mixer);
  // `db` only receives the values; the returned flag is the check, that the mixer knows a
  // parameter by that name.
  float db = 1.0f;
  EXPECT_TRUE(mixer->GetFloat("musicVolume", db));
  EXPECT_TRUE(mixer->GetFloat("sfxVolume", db));
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);
}

TEST_F(ShippedAudio, TheGameAudioArchetypePlaysEffectsAndMusic) {
  auto device = std::make_unique<engine::MemoryAudioDevice>(22050, 10.0);
  // The audio system takes ownership on the next line, so this plain pointer is kept to ask what
  // was played.
  engine::MemoryAudioDevice* heard = device.get();
  engine::AudioSystem::SetDevice(std::move(device));
  auto archetype = engine::ArchetypeLibrary::Main().Load("Audio/OrlinAudioManager");
  ASSERT_TRUE(archetype);
  ASSERT_TRUE(archetype->Instantiate());
  OrlinAudioManager* audio = OrlinAudioManager::Instance();
  ASSERT_TRUE(audio);
  for (int value = 0; value < Orlin::Audio::kSoundEffectCount; ++value)
    EXPECT_TRUE(audio->IsSfxAvailable(static_cast<SoundEffect>(value))) << value;
  app_.AdvanceSeconds(0.5);
  EXPECT_EQ(heard->StartCount("Ambient"), 1);
  // The start count alone would also pass for a silent clip, so the output level is checked too.
  EXPECT_GT(heard->Peak(0.1, 0.5), 0.05f);
  audio->PlaySoundEffect(SoundEffect::UPGRADE_TREE);
  app_.AdvanceSeconds(0.5);
  EXPECT_EQ(heard->StartCount("UPGRADE_TREE_1"), 1);
  EXPECT_EQ(app_.Log().Count(engine::LogType::Error), 0u);
}

}  // namespace
