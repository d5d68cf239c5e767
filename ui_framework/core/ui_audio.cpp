#include "ui_framework/core/ui_audio.h"

#include "engine/core/engine.h"

namespace Quarn {

namespace {
struct AudioState {
  std::function<void(const std::string&)> play;
  std::function<void(const std::string&)> music;
  std::string currentMusic;
};

AudioState& State() {
  static AudioState* state = [] {
    auto* s = new AudioState();
    engine::Engine::AddResetHook([s] { *s = AudioState(); });
    return s;
  }();
  return *state;
}
}  // namespace

void UiAudio::Play(const std::string& soundEvent) {
  if (soundEvent.empty()) return;
  if (State().play) State().play(soundEvent);
}

void UiAudio::CrossFadeMusic(const std::string& soundEvent) {
  if (soundEvent.empty()) return;
  State().currentMusic = soundEvent;
  if (State().music) State().music(soundEvent);
}

const std::string& UiAudio::CurrentMusic() {
  return State().currentMusic;
}

void UiAudio::SetPlayHook(std::function<void(const std::string&)> hook) {
  State().play = std::move(hook);
}

void UiAudio::SetMusicHook(std::function<void(const std::string&)> hook) {
  State().music = std::move(hook);
}

}  // namespace Quarn
