// The presentation framework's sound events (button sounds, dialog and transition sounds, menu
// music) play through the audio manager: an event names a sound asset of the categories.
#include "engine/core/engine.h"
#include "platform/audio/audio_manager.h"
#include "ui_framework/core/ui_audio.h"

namespace Quarn {
namespace {

void InstallUiAudioHooks() {
  UiAudio::SetPlayHook([](const std::string& soundEvent) { AudioManager::Play(soundEvent); });
  UiAudio::SetMusicHook([](const std::string& soundEvent) {
    AudioManager::CrossFadeMusic(AudioManager::Instance()->GetAudioObject(soundEvent));
  });
}

[[maybe_unused]] const bool g_installed = [] {
  // UiAudio empties its hooks at every engine reset: touch it first so that its reset runs
  // before ours, which installs them again.
  (void)UiAudio::CurrentMusic();
  engine::Engine::AddResetHook(InstallUiAudioHooks);
  InstallUiAudioHooks();
  return true;
}();

}  // namespace
}  // namespace Quarn
