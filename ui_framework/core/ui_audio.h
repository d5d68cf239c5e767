// How the presentation framework makes sounds: sound events are named by text and played by the
// audio manager (platform/audio): an event names a sound asset of its categories, and one it
// does not have is silent.
#pragma once

#include <string>

namespace Quarn {

class UiAudio {
 public:
  // A one-shot sound event; nothing for an empty name.
  static void Play(const std::string& soundEvent);
  // Cross-fades the music to `soundEvent` and remembers it as playing.
  static void CrossFadeMusic(const std::string& soundEvent);
  // The music event last cross-faded to ("" when none; again "" after an engine reset).
  static const std::string& CurrentMusic();
};

}  // namespace Quarn
