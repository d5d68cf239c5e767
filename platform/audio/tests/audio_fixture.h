// A headless engine with a memory sound device, an in-memory settings store, and makers of
// clips and sound assets for the audio tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_system.h"
#include "engine/settings/settings_store.h"
#include "engine/testing/headless_app.h"
#include "platform/audio/audio_manager.h"
#include "platform/audio/audio_object_component.h"
#include "platform/audio/audio_random.h"

namespace audiotest {

// A stereo clip holding `left` and `right` throughout.
inline std::shared_ptr<engine::AudioClip> Clip(const std::string& name, float left, float right,
                                               double seconds, int rate = 8000) {
  // Samples are interleaved, left then right for each frame: 30 s at 8000 Hz makes 240000 frames
  // and 480000 values. A fraction of a frame is cut off.
  std::vector<float> samples;
  for (int i = 0; i < static_cast<int>(seconds * rate); ++i)
    samples.insert(samples.end(), {left, right});
  std::string error;
  auto clip = engine::AudioClip::Create(name, 2, rate, std::move(samples), error);
  // EXPECT lets the test go on, so after a failed creation the caller receives a null clip.
  EXPECT_TRUE(clip) << error;
  return clip;
}

inline Quarn::AudioObjectClip Entry(std::shared_ptr<engine::AudioClip> clip, float fadeIn = 0.0f,
                                    float fadeOut = 0.0f, float probability = 1.0f) {
  Quarn::AudioObjectClip entry;
  // The name has to be read before the next line moves the clip away. A null clip gives an entry
  // with an empty name.
  entry.name = clip ? clip->Name() : "";
  entry.clip = engine::AssetRef<engine::AudioClip>(entry.name, std::move(clip));
  entry.fadeIn = fadeIn;
  entry.fadeOut = fadeOut;
  entry.probability = probability;
  return entry;
}

inline std::shared_ptr<Quarn::AudioObject> Asset(
    const std::string& name, std::vector<Quarn::AudioObjectClip> clips,
    Quarn::LoopType loop = Quarn::LoopType::None,
    Quarn::CategoryType category = Quarn::CategoryType::Sfx) {
  auto asset = std::make_shared<Quarn::AudioObject>();
  asset->SetName(name);
  asset->audioClips = std::move(clips);
  asset->loopType = loop;
  asset->categoryType = category;
  return asset;
}

class AudioFixture : public ::testing::Test {
 protected:
  // app_ is a member, so the engine already exists when this body installs the store and the
  // device.
  AudioFixture() {
    store_ = std::make_shared<engine::SettingsStore>();
    engine::SettingsStore::SetDefault(store_);
    auto device = std::make_unique<engine::MemoryAudioDevice>(8000, 60.0);
    // Taken before ownership passes to AudioSystem; the tests measure through this plain pointer
    // and must not delete it.
    device_ = device.get();
    engine::AudioSystem::SetDevice(std::move(device));
  }
  // Runs before the members are destroyed, so the default store is dropped while app_ still lives.
  ~AudioFixture() override { engine::SettingsStore::SetDefault(nullptr); }

  // Advances in steps of 0.02 s, so Run(0.2) covers about ten frames.
  void Run(double seconds) { app_.AdvanceSeconds(seconds, 0.02); }
  double Now() const { return device_->TotalSeconds(); }
  // Level of one channel over the last `window` seconds.
  float Recent(double window, int channel = -1) const {
    return device_->Peak(Now() - window, Now(), channel);
  }

  engine::HeadlessApp app_;
  std::shared_ptr<engine::SettingsStore> store_;
  engine::MemoryAudioDevice* device_ = nullptr;
};

}  // namespace audiotest
