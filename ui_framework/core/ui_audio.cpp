/*
 * Passes sound event names on to the audio manager and keeps the last requested music name in one
 * process-wide string.
 */
#include "ui_framework/core/ui_audio.h"

#include "engine/core/engine.h"
#include "platform/audio/audio_manager.h"

namespace Quarn {

namespace {
std::string& CurrentMusicEvent() {
  static std::string* current = [] {
    auto* s = new std::string();
    // The string is never freed, so the pointer held by this hook and the references CurrentMusic
    // returns stay valid.
    engine::Engine::AddResetHook([s] { s->clear(); });
    return s;
  }();
  return *current;
}
}  // namespace

void UiAudio::Play(const std::string& soundEvent) {
  if (soundEvent.empty()) return;
  AudioManager::Play(soundEvent);
}

void UiAudio::CrossFadeMusic(const std::string& soundEvent) {
  if (soundEvent.empty()) return;
  CurrentMusicEvent() = soundEvent;
  AudioManager::CrossFadeMusic(AudioManager::Instance()->GetAudioObject(soundEvent));
}

const std::string& UiAudio::CurrentMusic() {
  return CurrentMusicEvent();
}

}  // namespace Quarn
