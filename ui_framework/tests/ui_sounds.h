// The UI's sounds heard on a memory sound device: sound assets named after their sound events in
// the audio manager's categories, and how often each has started. Made after the test's engine.
#pragma once

#include <memory>
#include <string>

#include "platform/audio/tests/audio_fixture.h"

namespace Quarn::testing_menus {

class UiSounds {
 public:
  UiSounds() {
    engine::SettingsStore::SetDefault(store_);
    auto device = std::make_unique<engine::MemoryAudioDevice>(8000, 60.0);
    device_ = device.get();
    engine::AudioSystem::SetDevice(std::move(device));
  }
  ~UiSounds() { engine::SettingsStore::SetDefault(nullptr); }
  UiSounds(const UiSounds&) = delete;
  UiSounds& operator=(const UiSounds&) = delete;

  // A one-shot sound ("Sfx") or a looping music ("Music") named `soundEvent`, with one clip of
  // that name.
  void Add(const std::string& soundEvent, bool music = false) {
    auto clip = audiotest::Clip(soundEvent, 0.2f, 0.2f, music ? 10.0 : 0.2);
    auto asset = audiotest::Asset(soundEvent, {audiotest::Entry(std::move(clip))},
                                  music ? LoopType::Clip : LoopType::None,
                                  music ? CategoryType::Music : CategoryType::Sfx);
    AudioManager::Instance()
        ->GetCategory(music ? AudioManager::musicCategoryId : AudioManager::sfxCategoryId)
        ->audioObjects.emplace_back(soundEvent, std::move(asset));
  }
  // How often the clip of `soundEvent` has started.
  int Starts(const std::string& soundEvent) const { return device_->StartCount(soundEvent); }

 private:
  std::shared_ptr<engine::SettingsStore> store_ = std::make_shared<engine::SettingsStore>();
  engine::MemoryAudioDevice* device_ = nullptr;
};

}  // namespace Quarn::testing_menus
