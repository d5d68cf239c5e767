/*
 * Turns elapsed real time into mixed stereo blocks. A frame hook converts the unscaled delta to a
 * number of frames, lets the device adjust that number, and calls Mix, which adds the playing
 * sources into one interleaved buffer, moves their positions on and submits the buffer. Device,
 * frame remainder and timeline live in one shared state and are reset together, since the counts
 * mean nothing at another device's rate. The hook must be in use for sound to advance by itself;
 * SetDevice and enabled sources see to that.
 */
#include "engine/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/frame_pump.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

struct State {
  std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
  double pendingFrames = 0.0;  // real time not yet mixed, in frames
  std::int64_t timeline = 0;   // frames mixed on this device
  std::vector<float> block;
  bool warnedNoCard = false;
};

State& S() {
  static State* s = new State;  // never destroyed
  return *s;
}

void MixFrame() {
  State& s = S();
  const double delta = Time::UnscaledDeltaTime();
  if (!(delta > 0.0)) return;
  // The fraction of a frame is carried over so that rounding does not build up into drift. At
  // 48000 Hz a delta of 0.0166 s gives 796.8: 796 are due and 0.8 waits, so the next such delta
  // gives 797.
  s.pendingFrames += delta * s.device->Rate();
  const auto due = static_cast<std::int64_t>(s.pendingFrames);
  s.pendingFrames -= static_cast<double>(due);
  AudioSystem::Mix(s.device->FramesWanted(due));
}

FramePump& Pump() {
  // The lambda restores the state to a silent device at time 0. It leaves warnedNoCard set, so the
  // missing-card warning is not repeated afterwards.
  static FramePump* pump = new FramePump(FramePhase::FrameEnd, MixFrame, [] {
    State& s = S();
    s.device = std::make_unique<NullAudioDevice>();
    s.pendingFrames = 0.0;
    s.timeline = 0;
  });
  return *pump;
}

float Sane(float v, float lo, float hi) {
  return v > lo ? std::fmin(v, hi) : lo;  // NaN and anything below lo: lo
}

// The distance factor of a positional source.
float Attenuation(const AudioSource& src, float distance) {
  // The small floor keeps the minimum above zero, and the maximum is never below the minimum, so
  // the divisions below have usable divisors.
  const float minD = std::max(src.MinDistance(), 1e-4f);
  const float maxD = std::max(src.MaxDistance(), minD);
  const float d = std::clamp(distance, 0.0f, maxD);
  switch (src.RolloffMode()) {
    case AudioRolloffMode::Linear:
      // With bounds 1 and 9, distance 5 gives (9 - 5) / (9 - 1) = 0.5. Inside the minimum the
      // quotient exceeds 1 and is clamped.
      return maxD > minD ? std::clamp((maxD - d) / (maxD - minD), 0.0f, 1.0f) : 1.0f;
    case AudioRolloffMode::Custom:
      if (const AnimationCurve* curve = src.GetCustomCurve(AudioSourceCurveType::CustomRolloff);
          curve && curve->Length() > 0)
        return Sane(curve->Evaluate(d / maxD), 0.0f, 1.0f);
      return 1.0f;
    case AudioRolloffMode::Logarithmic:
      break;
  }
  // The distance was capped at the maximum, so the fade levels off instead of reaching 0: with 1
  // and 500 it stops at 0.002.
  return d <= minD ? 1.0f : minD / d;
}

}  // namespace

void AudioSystem::Use() {
  Pump().Use();
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
  Use();
  State& s = S();
  s.device = device ? std::move(device) : std::make_unique<NullAudioDevice>();
  s.pendingFrames = 0.0;
  s.timeline = 0;
}

AudioDevice& AudioSystem::Device() {
  return *S().device;
}

bool AudioSystem::OpenSoundCard() {
  std::string error;
  auto card = SdlAudioDevice::Open(error);
  if (!card) {
    State& s = S();
    if (!s.warnedNoCard)
      Debug::LogWarning("No sound device (" + error + "): the program runs silent.");
    s.warnedNoCard = true;
    SetDevice(nullptr);
    return false;
  }
  SetDevice(std::move(card));
  return true;
}

double AudioSystem::Time() {
  return static_cast<double>(S().timeline) / S().device->Rate();
}

void AudioSystem::Mix(std::int64_t frames) {
  State& s = S();
  if (frames <= 0) return;
  // A device that keeps no sound gets a block of the right size, but the sample loop is skipped
  // and the buffer is not cleared.
  const bool heard = s.device->KeepsSound();
  if (heard)
    s.block.assign(static_cast<std::size_t>(frames) * 2, 0.0f);
  else
    s.block.resize(static_cast<std::size_t>(frames) * 2);
  const int rate = s.device->Rate();
  const bool listenerPaused = AudioListener::Paused();
  const AudioListener* listener = AudioListener::Current();
  glm::vec3 ears{0.0f};
  glm::mat4 toListener{1.0f};
  if (listener) {
    ears = listener->GetTransform()->Position();
    toListener = glm::inverse(listener->GetTransform()->LocalToWorldMatrix());
  }

  for (AudioSource* src : AudioSource::LiveSources()) {
    // Skipping here also freezes a pending delay, because delay_ is counted down further below.
    if (!src->playing_ || src->paused_) continue;
    if (listenerPaused && !src->ignoreListenerPause_) continue;
    const AudioClip* clip = src->clip_.Get();
    if (!clip || clip->Samples() == 0) {
      src->Stop();
      continue;
    }
    // Gain and pan for the block.
    float gain = src->mute_ ? 0.0f : Sane(src->volume_, 0.0f, 1.0f);
    if (const AudioMixerGroup* group = src->output_.Get()) gain *= group->Gain();
    if (!src->ignoreListenerVolume_) gain *= AudioListener::Volume();
    float pan = Sane(src->panStereo_, -1.0f, 1.0f);
    const float blend = Sane(src->spatialBlend_, 0.0f, 1.0f);
    // Without a listener a positional source is played flat, with its own pan and no attenuation.
    if (blend > 0.0f && listener) {
      const glm::vec3 at = src->GetTransform()->Position();
      const float distance = glm::length(at - ears);
      const glm::vec3 local = glm::vec3(toListener * glm::vec4(at, 1.0f));
      // The side is the sine of the angle off the listener's forward plane; the clamp covers a
      // scaled listener, and a source at the ears counts as centred.
      const float side = distance > 1e-6f ? std::clamp(local.x / distance, -1.0f, 1.0f) : 0.0f;
      // Blend 0.5 with an attenuation of 0.25 scales the gain by 0.5 + 0.125 = 0.625.
      gain *= (1.0f - blend) + blend * Attenuation(*src, distance);
      pan = (1.0f - blend) * pan + blend * side;
    }
    // Pan lowers the opposite channel and never raises the near one: at -0.5 the left stays at
    // full gain and the right gets half.
    const float left = gain * (pan > 0.0f ? 1.0f - pan : 1.0f);
    const float right = gain * (pan < 0.0f ? 1.0f + pan : 1.0f);

    std::int64_t i = 0;
    if (src->delay_ > 0.0) {
      // A delay may end inside a block, and the sound then starts at frame i. Waiting 0.5 s at
      // 48000 Hz is 24000 frames, or 30 blocks of 800.
      const auto wait = static_cast<std::int64_t>(std::ceil(src->delay_ * rate));
      i = std::min(frames, wait);
      src->delay_ = std::max(0.0, src->delay_ - static_cast<double>(i) / rate);
      if (i >= frames) continue;
    }
    // Reported after the delay has run out, so the time given is that of the first audible frame.
    // A loop does not clear started_ and is not reported again.
    if (!src->started_) {
      s.device->ClipStarted(clip->Name(), s.timeline + i, gain);
      src->started_ = true;
    }
    // Clip frames per output frame: a 24000 Hz clip at pitch 1 on a 48000 Hz device moves 0.5.
    // Pitch 0 leaves the source playing but standing still and silent.
    const double step =
        static_cast<double>(Sane(src->pitch_, 0.0f, 3.0f)) * clip->Frequency() / rate;
    if (step <= 0.0) continue;
    const float* data = clip->Data().data();
    const int channels = clip->Channels();
    const std::int64_t length = clip->Samples();
    // A mono clip feeds both sides from its one channel; of more than two channels, the first two
    // are used.
    const int second = channels > 1 ? 1 : 0;
    double pos = src->position_;
    if (!heard) {
      // Nobody keeps the samples: the position moves on as the loop below would move it.
      pos += step * static_cast<double>(frames - i);
      if (pos >= static_cast<double>(length)) {
        if (!src->loop_) {
          src->Stop();
          continue;
        }
        pos = std::fmod(pos, static_cast<double>(length));
      }
      src->position_ = pos;
      continue;
    }
    float* out = s.block.data();
    for (; i < frames; ++i) {
      const auto a = static_cast<std::int64_t>(pos);
      const float t = static_cast<float>(pos - static_cast<double>(a));
      std::int64_t b = a + 1;
      // Interpolation past the last frame blends into frame 0 for a loop and holds the last frame
      // otherwise.
      if (b >= length) b = src->loop_ ? 0 : a;
      const float* fa = data + a * channels;
      const float* fb = data + b * channels;
      const float l = fa[0] + (fb[0] - fa[0]) * t;
      const float r = fa[second] + (fb[second] - fa[second]) * t;
      out[2 * i] += l * left;
      out[2 * i + 1] += r * right;
      pos += step;
      if (pos >= static_cast<double>(length)) {
        if (!src->loop_) {
          src->Stop();
          break;
        }
        // fmod keeps the fractional overshoot, so loops stay in time, and copes with a step longer
        // than the whole clip.
        pos = std::fmod(pos, static_cast<double>(length));
      }
    }
    // Stop has already put the position back to 0; storing pos here would undo that.
    if (src->playing_) src->position_ = pos;
  }
  // Submitted even when no source played, so silence also fills the device's queue. The timeline
  // moves last because start times above count from the block's beginning.
  s.device->Submit(s.block.data(), frames);
  s.timeline += frames;
}

}  // namespace engine
