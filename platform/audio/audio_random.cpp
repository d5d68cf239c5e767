#include "platform/audio/audio_random.h"

#include <algorithm>
#include <random>

#include "platform/core/engine_reset_static.h"

namespace Quarn {

namespace {
EngineResetStatic<std::function<float()>>& Source() {
  static EngineResetStatic<std::function<float()>> source;
  return source;
}
float Default() {
  static std::mt19937 generator{std::random_device{}()};
  return std::uniform_real_distribution<float>(0.0f, std::nextafter(1.0f, 2.0f))(generator);
}
}  // namespace

float AudioRandom::Value() {
  const auto& source = *Source();
  return std::clamp(source ? source() : Default(), 0.0f, 1.0f);
}

int AudioRandom::Range(int count) {
  if (count < 1) return 0;
  return std::min(count - 1, static_cast<int>(Value() * static_cast<float>(count)));
}

void AudioRandom::SetSource(std::function<float()> source) {
  *Source() = std::move(source);
}

}  // namespace Quarn
