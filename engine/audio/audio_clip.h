// Decoded sound data: interleaved float samples (-1..1) with a channel count and a sample rate.
// Files (WAV, Ogg Vorbis, FLAC and whatever else libsndfile reads) are decoded whole at load;
// resources and asset bundles load them as the "audio" kind.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class AudioClip final : public Object {
 public:
  // Limits of what a clip may hold; files beyond them are refused, not truncated.
  static constexpr int kMaxChannels = 8;
  static constexpr int kMinFrequency = 1000;
  static constexpr int kMaxFrequency = 192000;
  static constexpr double kMaxSeconds = 15.0 * 60.0;

  AudioClip() = default;

  // A clip of `channels` interleaved channels at `frequency` Hz; null with `error` set when the
  // format is out of the limits or the sample count is not a whole number of frames. Samples
  // that are not finite become 0.
  static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                           std::vector<float> samples, std::string& error);
  // Decodes a file; null with `error` (naming the file) when it is missing, damaged or refused.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string& error);

  int Channels() const { return channels_; }
  int Frequency() const { return frequency_; }
  // Frames: one sample per channel.
  std::int64_t Samples() const { return frames_; }
  // Seconds.
  float Length() const;
  const std::vector<float>& Data() const { return data_; }

  ORLIN_REFLECT(AudioClip);

 private:
  int channels_ = 1;
  int frequency_ = 44100;
  std::int64_t frames_ = 0;
  std::vector<float> data_;
};

}  // namespace engine

ORLIN_DECLARE_TYPE(engine::AudioClip)
