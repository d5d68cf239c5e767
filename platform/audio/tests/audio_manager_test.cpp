/*
 * Checks AudioManager mostly by its results: a test starts sounds, advances the engine's time,
 * then measures what reached the memory device or reads the volume of a player's source. Expected
 * levels are products of clip level, category volume and ducking factor. The fixture tests each
 * get a fresh engine and an in-memory store, while the restart test builds two engines in turn
 * over one settings file, so that only stored values can pass between them.
 */
#include <cmath>
#include <filesystem>
#include <limits>

#include <unistd.h>

#include "audio_fixture.h"
#include "foundation/serialization/stash_manager.h"
#include "platform/audio/audio_object_source.h"

namespace {

using namespace audiotest;
using Quarn::AudioManager;
using Quarn::AudioObjectComponent;
using Quarn::LoopType;
using Quarn::StashManager;

using AudioManagerTest = AudioFixture;

TEST_F(AudioManagerTest, CategoriesStartAtFullVolumeAndStoreOnlyWhatIsSet) {
  EXPECT_EQ(AudioManager::GetVolume("Music"), 1.0f);
  EXPECT_EQ(AudioManager::GetVolume("Sfx"), 1.0f);
  EXPECT_FALSE(AudioManager::GetIsMuted("Music"));
  EXPECT_FALSE(AudioManager::GetIsMuted("Sfx"));
  // A key is a fixed prefix followed by the category name. The reads above must not have written
  // any of them.
  for (const char* key : {"AudioCategoryVolumeMusic", "AudioCategoryVolumeSfx",
                          "AudioCategoryIsMutedMusic", "AudioCategoryIsMutedSfx"})
    EXPECT_FALSE(StashManager::HasKey(key)) << key;

  EXPECT_EQ(AudioManager::GetVolume("sfx"), 0.0f);  // names are case-sensitive
  EXPECT_FALSE(AudioManager::GetIsMuted("Nope"));
  // Setting an unknown category is ignored: no key appears for it in the store.
  AudioManager::SetVolume("Nope", 0.5f);
  EXPECT_FALSE(StashManager::HasKey("AudioCategoryVolumeNope"));

  int changes = 0;
  AudioManager::OnVolumeChanged().Add([&](Quarn::AudioObjectCategory*) { ++changes; });
  // Not-a-number ends up as 0, and so does the negative volume below, both in what is read back
  // and in what is stored.
  AudioManager::SetVolume("Music", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(AudioManager::GetVolume("Music"), 0.0f);
  AudioManager::SetVolume("Sfx", -3.0f);
  EXPECT_EQ(StashManager::GetFloat("AudioCategoryVolumeSfx", 1.0f), 0.0f);
  // Both calls notify, although their values were replaced by 0. The handler was added after the
  // "Nope" call, so that one is not part of the count.
  EXPECT_EQ(changes, 2);
}

TEST_F(AudioManagerTest, VolumeChangesReachRunningPlayersAtOnce) {
  auto asset = Asset("Hum", {Entry(Clip("hum", 0.8f, 0.8f, 30.0))});
  AudioObjectComponent* player = AudioManager::Play(asset);
  ASSERT_TRUE(player);
  Run(0.2);
  // The window covers the last 0.1 s of a 0.2 s run, so sound from before the latest change stays
  // out of the measurement.
  EXPECT_NEAR(Recent(0.1), 0.8f, 1e-3f);
  AudioManager::SetVolume("Sfx", 0.5f);
  Run(0.2);
  // Clip level 0.8 × category volume 0.5 = 0.4; the ducking below multiplies in another 0.2,
  // giving 0.08.
  EXPECT_NEAR(Recent(0.1), 0.4f, 1e-3f);
  AudioManager::Instance()->DuckCategory("Sfx", 0.2f);
  Run(0.2);
  EXPECT_NEAR(Recent(0.1), 0.08f, 1e-3f);
  // A player started while ducked takes the factor too.
  AudioObjectComponent* second =
      AudioManager::Play(Asset("Hum2", {Entry(Clip("hum2", 0.5f, 0.5f, 30.0))}));
  Run(0.2);
  // This reads the volume of the source, not the sound: category 0.5 × ducking 0.2 = 0.1. The
  // clip's own level of 0.5 has no part in it.
  EXPECT_NEAR(second->Source()->Volume(), 0.1f, 1e-4f);
  // Ducking goes back to 1 first, so the silence measured below comes from the category volume
  // alone.
  AudioManager::Instance()->DuckCategory("Sfx", 1.0f);
  AudioManager::SetVolume("Sfx", 0.0f);
  Run(0.2);
  EXPECT_EQ(Recent(0.1), 0.0f);
}

TEST_F(AudioManagerTest, CurveDuckingFollowsTheCurveFrameByFrameOnGameTime) {
  AudioObjectComponent* player = AudioManager::Play(Asset(
      "Song", {Entry(Clip("song", 1.0f, 1.0f, 30.0))}, LoopType::Clip, Quarn::CategoryType::Music));
  ASSERT_TRUE(player);
  AudioManager::Instance()->DuckCategory("Music",
                                         engine::AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.2f));
  Run(0.5);
  // Halfway along the curve from 1.0 to 0.2 the factor is 0.6. One frame moves it by 0.8 × 0.02 =
  // 0.016, hence the wide tolerance.
  EXPECT_NEAR(player->Source()->Volume(), 0.6f, 0.03f);
  Run(1.0);
  // At 1.5 s the one-second curve is over, and its last value, 0.2, stays in force.
  EXPECT_NEAR(player->Source()->Volume(), 0.2f, 1e-4f);
  // Down, held for a second, back up.
  AudioManager::Instance()->DuckCategory(
      "Music", engine::AnimationCurve::Linear(0.0f, 0.2f, 0.5f, 0.5f),
      engine::AnimationCurve::Linear(0.0f, 0.5f, 0.5f, 1.0f), 1.0f);
  // The first curve takes 0.5 s to reach 0.5 and the hold lasts until 1.5 s, so at 1.0 s the
  // factor rests at 0.5. The second curve then climbs to 1.0 by 2.0 s, the end of the next run.
  Run(1.0);
  EXPECT_NEAR(player->Source()->Volume(), 0.5f, 1e-4f);
  Run(1.0);
  EXPECT_NEAR(player->Source()->Volume(), 1.0f, 1e-4f);
  AudioManager::Instance()->DuckCategory("Music", engine::AnimationCurve());  // no keys: nothing
  Run(0.1);
  EXPECT_NEAR(player->Source()->Volume(), 1.0f, 1e-4f);
}

TEST_F(AudioManagerTest, ThePerAssetLimitDropsTheExcessCopies) {
  // The fade-out of 1 s matters here: it keeps a stopped player sounding for a while.
  auto asset = Asset("Chirp", {Entry(Clip("chirp", 0.1f, 0.1f, 10.0), 0.0f, 1.0f)});
  asset->maxSimultaneousPlaybacks = 2;
  AudioObjectComponent* a = AudioManager::Play(asset);
  ASSERT_TRUE(a);
  ASSERT_TRUE(AudioManager::Play(asset));
  EXPECT_FALSE(AudioManager::Play(asset));
  Run(0.1);
  // The refused third copy never reached the device.
  EXPECT_EQ(device_->StartCount("chirp"), 2);
  ASSERT_TRUE(a->Stop());  // fading out over 1 s: its place is free already
  EXPECT_EQ(AudioManager::Instance()->PlaybackCount(asset.get()), 1);
  EXPECT_TRUE(AudioManager::Play(asset));
  EXPECT_FALSE(AudioManager::Play(asset));
  // The fade of the first player ends in this run. The count must stay at 2, which shows that its
  // place is not given back a second time; the 10 s clips keep the other two going.
  Run(1.5);
  EXPECT_EQ(AudioManager::Instance()->PlaybackCount(asset.get()), 2);

  // Zero and negative limits mean no limit, so five copies at once are accepted.
  for (int limit : {0, -1}) {
    auto free = Asset("Free" + std::to_string(limit), {Entry(Clip("f", 0.1f, 0.1f, 1.0))});
    free->maxSimultaneousPlaybacks = limit;
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(AudioManager::Play(free)) << limit;
  }
}

TEST_F(AudioManagerTest, PlayByNameLooksUpOnceAndPlayOneShotWantsAClip) {
  AudioManager* manager = AudioManager::Instance();
  auto asset = Asset("Click", {Entry(Clip("click", 0.1f, 0.1f, 0.2))});
  EXPECT_FALSE(AudioManager::Play("Click"));  // not listed yet: the miss is remembered
  manager->GetCategory("Sfx")->audioObjects.emplace_back("Click", asset);
  // The asset is listed now, yet the name still fails because the earlier miss is not looked up
  // again.
  EXPECT_FALSE(AudioManager::Play("Click"));
  ASSERT_TRUE(manager->AddCategory("UI"));
  // A second category of the same name is refused.
  EXPECT_FALSE(manager->AddCategory("UI"));
  auto other = Asset("Pop", {Entry(Clip("Pop", 0.1f, 0.1f, 0.2))});
  manager->GetCategory("UI")->audioObjects.emplace_back("Pop", other);
  EXPECT_TRUE(AudioManager::PlayOneShot(other->audioClips[0].clip.Get()));
  EXPECT_FALSE(AudioManager::PlayOneShot(nullptr));
  EXPECT_TRUE(app_.Log().Contains(engine::LogType::Error, "Trying to play a 'null' audio clip!"));
}

TEST_F(AudioManagerTest, ClipCrossFadeLowersTheOldTrackAndRaisesTheNew) {
  // The old track sounds on the left only and the new one on the right only.
  AudioManager::PlayMusic(Clip("old", 0.5f, 0.0f, 30.0));
  Run(0.2);
  EXPECT_EQ(Recent(0.1), 0.0f);  // set, not started
  AudioManager::ContinueMusic();
  Run(0.5);
  EXPECT_NEAR(Recent(0.1, 0), 0.5f, 1e-3f);
  // The current track is the new one as soon as the cross-fade is called, see below; here it is
  // still the old one.
  EXPECT_EQ(AudioManager::CurrentMusic()->Name(), "old");

  bool done = false;
  AudioManager::CrossFadeMusic(Clip("new", 0.0f, 0.5f, 30.0), 2.0f, [&] { done = true; });
  EXPECT_EQ(AudioManager::CurrentMusic()->Name(), "new");
  // Starting values outside the possible levels let the first comparison pass; later ones compare
  // with the previous step.
  float lastLeft = 1.0f, lastRight = -1.0f;
  for (int i = 0; i < 4; ++i) {
    Run(0.5);
    const float left = device_->Rms(Now() - 0.05, Now(), 0);
    const float right = device_->Rms(Now() - 0.05, Now(), 1);
    // The fourth step lands at the end of the 2 s fade, where the levels may already be final, so
    // only the first three must change strictly.
    if (i < 3) {
      EXPECT_LT(left, lastLeft) << i;
      EXPECT_GT(right, lastRight) << i;
    }
    lastLeft = left;
    lastRight = right;
  }
  // Goes just past 2 s, so the fade has ended and its callback has run.
  Run(0.1);
  EXPECT_TRUE(done);
  EXPECT_EQ(Recent(0.05, 0), 0.0f);
  EXPECT_NEAR(Recent(0.05, 1), 0.5f, 1e-3f);
  EXPECT_EQ(AudioManager::Instance()->MusicSources().size(), 1u);  // the old source is free again
}

TEST_F(AudioManagerTest, AssetCrossFadeFadesEveryMusicPlayerOut) {
  auto song = Asset("Song", {Entry(Clip("song", 0.5f, 0.5f, 30.0), 0.0f, 1.0f)}, LoopType::Clip,
                    Quarn::CategoryType::Music);
  AudioObjectComponent* first = AudioManager::CrossFadeMusic(song);
  ASSERT_TRUE(first);
  Run(0.5);
  // The same asset again: the first player must fade out while a different one starts.
  AudioObjectComponent* second = AudioManager::CrossFadeMusic(song);
  ASSERT_TRUE(second);
  EXPECT_NE(first, second);
  // A player counts as no longer running once its fade-out begins, though its source still sounds.
  EXPECT_FALSE(first->IsRunning());
  Run(0.5);
  // Half of the 1 s fade-out is over, so the volume should be near 0.5; 0.75 leaves room for frame
  // steps.
  EXPECT_LT(first->Source()->Volume(), 0.75f);
  Run(1.0);
  EXPECT_EQ(device_->StartCount("song"), 2);
  EXPECT_EQ(AudioManager::Instance()->PlaybackCount(song.get()), 1);
}

// The button sounds once per tap at the category's gain, nothing once "Sfx" is muted, and the
// mute is still there after a restart.
TEST(AudioRestartTest, MutedEffectsStaySilentAcrossARestart) {
  // The process id in the name keeps test runs side by side from sharing a file.
  const auto file = std::filesystem::temp_directory_path() /
                    ("orlin-audio-restart-" + std::to_string(::getpid()) + ".db");
  std::filesystem::remove(file);
  auto button = [] { return Asset("Button", {Entry(Clip("button", 0.5f, 0.5f, 0.1))}); };
  {
    engine::HeadlessApp app;
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(file));
    auto device = std::make_unique<engine::MemoryAudioDevice>(8000, 10.0);
    auto* heard = device.get();
    engine::AudioSystem::SetDevice(std::move(device));
    auto asset = button();
    AudioManager::SetVolume("Sfx", 0.5f);
    for (int tap = 0; tap < 3; ++tap) {
      // The clip lasts 0.1 s and each tap is followed by 0.3 s, so the taps do not overlap and the
      // peak is that of one sound.
      AudioManager::Play(asset);
      app.AdvanceSeconds(0.3, 0.02);
    }
    ASSERT_EQ(heard->StartCount("button"), 3);
    for (const auto& s : heard->Started()) EXPECT_NEAR(s.gain, 0.5f, 1e-4f);
    // Clip level 0.5 × category volume 0.5 = 0.25, whereas the gain checked above leaves the clip
    // level out.
    EXPECT_NEAR(heard->Peak(0.0, heard->TotalSeconds()), 0.25f, 1e-3f);
    AudioManager::Mute("Sfx", true);
    // Marks where the muted part begins, so the louder taps before it are not measured.
    const double muted = heard->TotalSeconds();
    AudioManager::Play(asset);
    app.AdvanceSeconds(0.3, 0.02);
    EXPECT_EQ(heard->Peak(muted, heard->TotalSeconds()), 0.0f);
    // Drops the default store before the next block opens the same file.
    engine::SettingsStore::SetDefault(nullptr);
  }
  {
    engine::HeadlessApp app;
    engine::SettingsStore::SetDefault(std::make_shared<engine::SettingsStore>(file));
    auto device = std::make_unique<engine::MemoryAudioDevice>(8000, 10.0);
    auto* heard = device.get();
    engine::AudioSystem::SetDevice(std::move(device));
    EXPECT_TRUE(AudioManager::GetIsMuted("Sfx"));
    // With false the stored volume comes back even though the category is muted.
    EXPECT_EQ(AudioManager::GetVolume("Sfx", false), 0.5f);
    AudioManager::Play(button());
    app.AdvanceSeconds(0.3, 0.02);
    EXPECT_EQ(heard->Peak(0.0, heard->TotalSeconds()), 0.0f);
    engine::SettingsStore::SetDefault(nullptr);
  }
  std::filesystem::remove(file);
  // The store can leave these companion files beside the database.
  std::filesystem::remove(file.string() + "-wal");
  std::filesystem::remove(file.string() + "-shm");
}

}  // namespace
