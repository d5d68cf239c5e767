/*
 * Forwards draws and source replacements to one RandomSource, created on first use, so a
 * replacement reaches Value and Range alike.
 */
#include "platform/audio/audio_random.h"

#include "platform/core/random_source.h"

namespace Quarn {

namespace {
RandomSource& Source() {
  static RandomSource source;
  return source;
}
}  // namespace

float AudioRandom::Value() {
  return Source().Value();
}

int AudioRandom::Range(int count) {
  return Source().Range(count);
}

void AudioRandom::SetSource(std::function<float()> source) {
  Source().SetSource(std::move(source));
}

}  // namespace Quarn
