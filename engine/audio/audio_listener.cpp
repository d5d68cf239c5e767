/*
 * Tracks the enabled listeners and holds the class-wide pause and volume in one shared state.
 * OnEnable and OnDisable add and remove a listener, and Current returns the front of that list.
 */
#include "engine/audio/audio_listener.h"

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/live_list.h"

ORLIN_DEFINE_TYPE(engine::AudioListener, engine::Behaviour, "Engine.AudioListener")

namespace engine {

void AudioListener::Reflect(ClassBuilder<AudioListener>& b) {
  b.Field<&AudioListener::enabled_>("enabled");
}

namespace {
struct ListenerState {
  LiveList<AudioListener> live;
  bool paused = false;
  float volume = 1.0f;
};
ListenerState& L() {
  static ListenerState* s = new ListenerState;  // never destroyed
  return *s;
}
// Runs at static initialisation to register the hook. A reset restores pause and volume but leaves
// the live list to the listeners themselves.
const bool g_reset = [] {
  Engine::AddResetHook([] {
    L().paused = false;
    L().volume = 1.0f;
  });
  return true;
}();
}  // namespace

AudioListener::~AudioListener() {
  // Keeps a destroyed listener from staying in the list as a dangling pointer.
  L().live.Remove(this);
}

bool AudioListener::Paused() {
  return L().paused;
}
void AudioListener::SetPaused(bool paused) {
  L().paused = paused;
}
float AudioListener::Volume() {
  return L().volume;
}
void AudioListener::SetVolume(float volume) {
  // NaN fails the comparison and becomes 0; 1.5 is cut to 1.
  L().volume = volume > 0.0f ? std::fmin(volume, 1.0f) : 0.0f;
}

AudioListener* AudioListener::Current() {
  const auto& items = L().live.Items();
  return items.empty() ? nullptr : items.front();
}

void AudioListener::OnEnable() {
  L().live.Add(this);
}
void AudioListener::OnDisable() {
  L().live.Remove(this);
}

}  // namespace engine
