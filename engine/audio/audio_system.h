// The mixer core: once per frame (at the frame's end, for the frame's real time) it mixes every
// live, playing source into one stereo block and hands it to the device. Mixing runs on the
// main thread; the sound card's own thread only reads what was queued.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/audio/audio_device.h"

namespace engine {

class AudioSystem {
 public:
  AudioSystem() = delete;

  // Replaces the device (null: a NullAudioDevice). The first is a NullAudioDevice, and so is
  // the device after an engine reset.
  static void SetDevice(std::unique_ptr<AudioDevice> device);
  static AudioDevice& Device();
  // The device as a T; null when it is another kind.
  template <class T>
  static T* DeviceAs() {
    return dynamic_cast<T*>(&Device());
  }
  // Opens the sound card. Without one it logs one warning and keeps a NullAudioDevice: the
  // program runs silent. True when a sound card is in use.
  static bool OpenSoundCard();

  // Mixes `frames` frames now and advances every playing source by them.
  static void Mix(std::int64_t frames);
  // Seconds of sound mixed on the current device.
  static double Time();

  // Makes sure the frame hook runs (sources call this when they go live).
  static void Use();
};

}  // namespace engine
