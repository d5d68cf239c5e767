/*
 * Plays interface sounds and music by name through the audio manager into a memory device, then
 * checks what started and what is heard.
 */
#include "ui_framework/core/ui_audio.h"
#include "platform/audio/tests/audio_fixture.h"

namespace {

using namespace audiotest;
using Quarn::AudioManager;

using UiSoundTest = AudioFixture;

// Buttons, dialogs and transitions name sound assets; menus name their music.
TEST_F(UiSoundTest, SoundEventsPlayTheAssetsOfThatName) {
  AudioManager* manager = AudioManager::Instance();
  manager->GetCategory("Sfx")->audioObjects.emplace_back(
      "Click", Asset("Click", {Entry(Clip("click", 0.3f, 0.3f, 0.2))}));
  manager->GetCategory("Music")->audioObjects.emplace_back(
      "Theme", Asset("Theme", {Entry(Clip("theme", 0.2f, 0.2f, 10.0))}, Quarn::LoopType::Clip,
                     Quarn::CategoryType::Music));
  Quarn::UiAudio::Play("Click");
  Quarn::UiAudio::Play("Unknown");  // no such asset: silence
  Quarn::UiAudio::CrossFadeMusic("Theme");
  Run(0.5);
  EXPECT_EQ(device_->StartCount("click"), 1);
  EXPECT_EQ(device_->StartCount("theme"), 1);
  // The click lasts 0.2 s, so the last 0.1 s of the 0.5 s run holds the theme alone, at its level
  // of 0.2.
  EXPECT_NEAR(Recent(0.1), 0.2f, 1e-3f);
}

}  // namespace
