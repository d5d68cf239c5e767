/*
 * Implements the in-memory device: a ring of stereo frames plus a bounded list of clip starts.
 * Submit writes blocks and moves total_ and first_, which bound the stretch of timeline still
 * held. Peak and Rms read that stretch back through ForEach, turning seconds into frames with the
 * rate.
 */
#include "engine/audio/audio_device.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioDevice::~AudioDevice() = default;

namespace {
constexpr std::size_t kMaxStarted = 4096;
}

// rate_ is declared before capacity_, so the capacity is computed from the clamped rate. The
// defaults give 48000 × 30 = 1,440,000 frames.
MemoryAudioDevice::MemoryAudioDevice(int rate, double capacitySeconds)
    : rate_(std::clamp(rate, 1000, 192000)),
      capacity_(static_cast<std::int64_t>(std::max(0.0, capacitySeconds) * rate_)) {}

void MemoryAudioDevice::Submit(const float* samples, std::int64_t frames) {
  if (frames <= 0) return;
  // With no ring the timeline still advances. Setting first_ to total_ leaves ForEach an empty
  // range, so it never takes a modulo by zero.
  if (capacity_ == 0) {
    total_ += frames;
    first_ = total_;
    return;
  }
  if (samples_.empty()) samples_.resize(static_cast<std::size_t>(capacity_) * 2);
  // A block longer than the ring keeps only its end.
  if (frames > capacity_) {
    // The skipped frames still count in total_, which keeps each later frame at its proper ring
    // position.
    samples += (frames - capacity_) * 2;
    total_ += frames - capacity_;
    frames = capacity_;
  }
  // Timeline frame f sits at ring frame f % capacity: the block is copied in at most two runs.
  std::int64_t at = total_ % capacity_;
  // With a capacity of 10 and total_ at 8, five frames go to slots 8 and 9, then 0 to 2.
  // Afterwards total_ is 13 and first_ is 3.
  std::int64_t left = frames;
  while (left > 0) {
    const std::int64_t run = std::min(left, capacity_ - at);
    std::copy_n(samples, run * 2, samples_.begin() + at * 2);
    samples += run * 2;
    left -= run;
    at = 0;
  }
  total_ += frames;
  first_ = std::max<std::int64_t>(0, total_ - capacity_);
}

void MemoryAudioDevice::ClipStarted(const std::string& clip, std::int64_t frame, float gain) {
  if (started_.size() >= kMaxStarted) started_.erase(started_.begin());
  started_.push_back({clip, static_cast<double>(frame) / rate_, gain});
}

// Visits the frames from `from` up to but not including `to`, cut to what the ring holds. Channel
// 0 passes left samples, 1 right, and -1 both.
template <class Fn>
void MemoryAudioDevice::ForEach(double from, double to, int channel, Fn fn) const {
  const std::int64_t a = std::max<std::int64_t>(first_, std::llround(from * rate_));
  const std::int64_t b = std::min<std::int64_t>(total_, std::llround(to * rate_));
  for (std::int64_t f = a; f < b; ++f) {
    const std::size_t i = static_cast<std::size_t>(f % capacity_) * 2;
    if (channel != 1) fn(samples_[i]);
    if (channel != 0) fn(samples_[i + 1]);
  }
}

float MemoryAudioDevice::Peak(double from, double to, int channel) const {
  float peak = 0.0f;
  ForEach(from, to, channel, [&](float s) { peak = std::max(peak, std::fabs(s)); });
  return peak;
}

// Divides by the whole requested span, not just the frames visited, so lost or future frames weigh
// in as silence. A constant 1.0 with half the span kept gives about 0.707.
float MemoryAudioDevice::Rms(double from, double to, int channel) const {
  double sum = 0.0;
  const std::int64_t frames =
      std::max<std::int64_t>(0, std::llround(to * rate_) - std::llround(from * rate_));
  ForEach(from, to, channel, [&](float s) { sum += static_cast<double>(s) * s; });
  const double count = static_cast<double>(frames) * (channel < 0 ? 2 : 1);
  return count > 0 ? static_cast<float>(std::sqrt(sum / count)) : 0.0f;
}

int MemoryAudioDevice::StartCount(const std::string& clip) const {
  return static_cast<int>(std::count_if(started_.begin(), started_.end(),
                                        [&](const StartedClip& s) { return s.clip == clip; }));
}

}  // namespace engine
