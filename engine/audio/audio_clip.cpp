/*
 * Builds sound clips from raw samples or from a file decoded through libsndfile. Both paths end in
 * Create, which checks the format, cleans the samples and fills in the clip, so a clip it returns
 * is within the limits. Failures come back as null plus a message; Load puts the file path in
 * front of it.
 */
#include "engine/audio/audio_clip.h"

#include <cmath>

#include <sndfile.h>

ORLIN_DEFINE_TYPE(engine::AudioClip, engine::Object, "Engine.AudioClip")

namespace engine {

void AudioClip::Reflect(ClassBuilder<AudioClip>&) {}

namespace {

// Returns the reason for a refusal, or an empty string when the format is acceptable. The rate is
// tested before the length because the length divides by it; at 44100 Hz the 900 second limit is
// 39,690,000 frames.
std::string CheckFormat(int channels, int frequency, std::int64_t frames) {
  if (channels < 1 || channels > AudioClip::kMaxChannels)
    return "a clip has 1 to " + std::to_string(AudioClip::kMaxChannels) + " channels, not " +
           std::to_string(channels);
  if (frequency < AudioClip::kMinFrequency || frequency > AudioClip::kMaxFrequency)
    return "a sample rate of " + std::to_string(frequency) + " Hz is not supported";
  if (frames < 0 || static_cast<double>(frames) / frequency > AudioClip::kMaxSeconds)
    return "a clip is at most " + std::to_string(static_cast<int>(AudioClip::kMaxSeconds)) +
           " seconds long";
  return {};
}

}  // namespace

float AudioClip::Length() const {
  return static_cast<float>(static_cast<double>(frames_) / frequency_);
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> samples, std::string& error) {
  const std::int64_t count = static_cast<std::int64_t>(samples.size());
  // The channel test guards the modulo against zero. With a count below 1 the check is skipped and
  // CheckFormat reports the bad channel count instead. Seven samples in two channels are refused
  // here.
  if (channels >= 1 && count % channels != 0) {
    error = "the sample count is not a whole number of frames";
    return nullptr;
  }
  error = CheckFormat(channels, frequency, channels >= 1 ? count / channels : 0);
  if (!error.empty()) return nullptr;
  for (float& s : samples)
    if (!std::isfinite(s)) s = 0.0f;
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->frames_ = count / channels;
  clip->data_ = std::move(samples);
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file, std::string& error) {
  // libsndfile expects a zeroed format field when it opens a file for reading.
  SF_INFO info{};
  SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
  if (!sf) {
    error = file.string() + ": cannot decode the sound (" + sf_strerror(nullptr) + ")";
    return nullptr;
  }
  // Checked before the buffer is sized, so the header's numbers cannot ask for an oversized
  // allocation.
  std::string why = CheckFormat(info.channels, info.samplerate, info.frames);
  if (!why.empty()) {
    sf_close(sf);
    error = file.string() + ": " + why;
    return nullptr;
  }
  std::vector<float> samples(static_cast<std::size_t>(info.frames) *
                             static_cast<std::size_t>(info.channels));
  // Counts in frames, not single floats, so the result compares directly with info.frames.
  const sf_count_t read = sf_readf_float(sf, samples.data(), info.frames);
  // The status has to be fetched while the handle is still open.
  const int status = sf_error(sf);
  sf_close(sf);
  if (status != SF_ERR_NO_ERROR || read != info.frames) {
    error = file.string() + ": the sound data is damaged (" + std::to_string(read) + " of " +
            std::to_string(info.frames) + " frames read)";
    return nullptr;
  }
  auto clip = Create(file.stem().string(), info.channels, info.samplerate, std::move(samples), why);
  if (!clip) error = file.string() + ": " + why;
  return clip;
}

}  // namespace engine
