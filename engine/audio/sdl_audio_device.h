// The sound card through SDL2's audio queue: each block is queued from the main thread, and
// the queue is kept about 50 ms ahead of what the card plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
 public:
  // Null with `error` set when there is no sound card (or SDL cannot open one).
  static std::unique_ptr<SdlAudioDevice> Open(std::string& error);
  ~SdlAudioDevice() override;

  int Rate() const override { return rate_; }
  std::int64_t FramesWanted(std::int64_t due) override;
  void Submit(const float* samples, std::int64_t frames) override;

 private:
  SdlAudioDevice(std::uint32_t id, int rate) : id_(id), rate_(rate) {}
  std::uint32_t id_;
  int rate_;
};

}  // namespace engine
