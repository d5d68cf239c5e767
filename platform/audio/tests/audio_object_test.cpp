/*
 * Covers the sound asset itself: what a new one reports and how one is read from a file. The first
 * test also plays an asset of an unknown category through AudioManager. The second writes a small
 * sound and an asset file to a temporary folder, points the engine's data path there for the load,
 * and checks the fields and the clip that come back.
 */
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "audio_fixture.h"
#include "engine/assets/resources.h"
#include "engine/core/application.h"

namespace {

using namespace audiotest;
using Quarn::AudioManager;
using Quarn::AudioObject;
using Quarn::CategoryType;

using AudioObjectTest = AudioFixture;

TEST_F(AudioObjectTest, CategoriesAndCurvesOfANewAsset) {
  AudioObject asset;
  EXPECT_EQ(asset.Spread(), 0.0f);
  // A new asset is not spatial; a scene source starts at 1 instead.
  EXPECT_EQ(asset.SpatialBlend(), 0.0f);
  EXPECT_EQ(asset.ReverbZoneMix(), 1.0f);
  EXPECT_EQ(asset.Category(), "Sfx");
  asset.categoryType = CategoryType::Music;
  EXPECT_EQ(asset.Category(), "Music");
  asset.categoryType = CategoryType::Custom;
  EXPECT_EQ(asset.Category(), "Custom");
  EXPECT_EQ(asset.GetCustomCurve(engine::AudioSourceCurveType::ReverbZoneMix),
            &asset.reverbZoneMixCustomCurve);

  // A custom category the manager does not know still plays, at full volume and not muted.
  AudioManager::Mute("Sfx", true);
  auto custom = Asset("Odd", {Entry(Clip("odd", 0.5f, 0.5f, 5.0))}, Quarn::LoopType::None,
                      CategoryType::Custom);
  custom->category = "Ambience";
  Quarn::AudioObjectComponent* player = AudioManager::Play(custom);
  ASSERT_TRUE(player);
  Run(0.2);
  EXPECT_NEAR(Recent(0.1), 0.5f, 1e-3f);
  EXPECT_FALSE(player->Source()->Mute());
}

// A sound asset file names its clips by path; they load through the resources.
TEST_F(AudioObjectTest, AssetFilesReferTheirClipsByPath) {
  const auto folder =
      std::filesystem::temp_directory_path() / ("orlin-audio-object-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "Resources/Sounds");
  {
    // 0.1 s of silence, 16-bit mono at 8 kHz.
    std::ofstream wav(folder / "Resources/Sounds/Tick.wav", std::ios::binary);
    // 0.1 s × 8000 samples × 2 bytes each.
    const std::uint32_t bytes = 1600;
    auto u32 = [&](std::uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
    wav << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 bytes of header − 8 + 1600 = 1636.
    u32(36 + bytes);
    wav << "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    // Bytes per second: 8000 samples × 2 bytes, one channel.
    u32(16000);
    u16(2);
    u16(16);
    wav << "data";
    u32(bytes);
    wav << std::string(bytes, '\0');
  }
  std::ofstream(folder / "Resources/Sounds/TickSound.asset.json") << R"({
    "class": "Quarn.Audio.AudioObject",
    "fields": {"volume": 0.5, "maxSimultaneousPlaybacks": 3, "loopType": "SequenceOnce", "categoryType": "Music",
               "audioClips": [{"name": "tick", "clip": "Sounds/Tick", "fadeOut": 0.2,
                               "randomPitch": {"min": -0.1, "max": 0.1}}]}})";
  const std::string saved = engine::Application::DataPath();
  engine::Application::SetDataPath(folder.string());
  auto asset = engine::Resources::Load<AudioObject>("Sounds/TickSound");
  // The data path is restored and the folder removed before the first ASSERT, which would leave
  // the test on failure and skip both.
  engine::Application::SetDataPath(saved);
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(asset);
  // The JSON gives no name for the asset, so this one comes from the file name.
  EXPECT_EQ(asset->Name(), "TickSound");
  EXPECT_EQ(asset->Volume(), 0.5f);
  EXPECT_EQ(asset->MaxSimultaneousPlaybacks(), 3);
  EXPECT_EQ(asset->Loop(), Quarn::LoopType::SequenceOnce);
  EXPECT_EQ(asset->Category(), "Music");
  ASSERT_EQ(asset->Clips().size(), 1u);
  const Quarn::AudioObjectClip& clip = asset->Clips()[0];
  ASSERT_TRUE(clip.clip);
  // 1600 bytes at 2 bytes per sample, which shows the clip was really read from its path.
  EXPECT_EQ(clip.clip->Samples(), 800);
  EXPECT_EQ(clip.probability, 1.0f);  // left out: the constructor's value
  EXPECT_EQ(clip.randomPitch.max, 0.1f);
}

}  // namespace
