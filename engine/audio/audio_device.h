// Where mixed sound goes: interleaved stereo float frames at the device's rate. The audio
// system mixes once per frame, for the frame's real (unscaled) time, and hands the block over.
//
// - MemoryAudioDevice: keeps what was mixed (the last `capacity` seconds, in a ring) and which
//   clips started, when and at what gain: the headless device, and the one tests read.
// - NullAudioDevice: a memory device that keeps nothing (silence where no sound card exists).
// - SdlAudioDevice (sdl_audio_device.h): the sound card.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice();
  virtual int Rate() const = 0;
  // How many frames to mix now when `due` frames of real time have passed since the last block
  // (a sound card may ask for more to keep its queue filled, or fewer when it is full).
  virtual std::int64_t FramesWanted(std::int64_t due) { return due; }
  // A mixed block: `frames` stereo frames (2 × frames floats).
  virtual void Submit(const float* samples, std::int64_t frames) = 0;
  // False for a device that throws the samples away: the mixer then only moves the sources'
  // play positions on (a long silent simulation costs no sample work) and submits a block of
  // undefined content.
  virtual bool KeepsSound() const { return true; }
  // A clip began to sound in the block that starts at frame `frame` of the device's timeline.
  virtual void ClipStarted(const std::string& clip, std::int64_t frame, float gain) {
    (void)clip, (void)frame, (void)gain;
  }
};

class MemoryAudioDevice : public AudioDevice {
 public:
  struct StartedClip {
    std::string clip;
    double time = 0.0;  // seconds on the device's timeline
    float gain = 0.0f;  // the source's gain in its first block
  };

  // Keeps the last `capacitySeconds` of sound (0: none) and the last 4096 clip starts.
  explicit MemoryAudioDevice(int rate = 48000, double capacitySeconds = 30.0);

  int Rate() const override { return rate_; }
  void Submit(const float* samples, std::int64_t frames) override;
  bool KeepsSound() const override { return capacity_ > 0; }
  void ClipStarted(const std::string& clip, std::int64_t frame, float gain) override;

  // Frames mixed since the device was made.
  std::int64_t TotalFrames() const { return total_; }
  double TotalSeconds() const { return static_cast<double>(total_) / rate_; }
  // The peak and the root-mean-square level of one channel (0 left, 1 right, -1 both) between
  // two times of the timeline; the part no longer kept counts as silence.
  float Peak(double from, double to, int channel = -1) const;
  float Rms(double from, double to, int channel = -1) const;
  const std::vector<StartedClip>& Started() const { return started_; }
  // How many starts of a clip of that name are recorded.
  int StartCount(const std::string& clip) const;
  void ClearStarted() { started_.clear(); }

 private:
  template <class Fn>
  void ForEach(double from, double to, int channel, Fn fn) const;

  int rate_;
  std::int64_t capacity_;  // frames kept
  std::int64_t total_ = 0;
  std::int64_t first_ = 0;      // the oldest timeline frame kept
  std::vector<float> samples_;  // a ring of capacity_ frames: frame f at f % capacity_
  std::vector<StartedClip> started_;
};

class NullAudioDevice final : public MemoryAudioDevice {
 public:
  NullAudioDevice() : MemoryAudioDevice(48000, 0.0) {}
  void ClipStarted(const std::string&, std::int64_t, float) override {}
};

}  // namespace engine
