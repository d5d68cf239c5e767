// How the presentation framework makes sounds: sound events are named by text, and playing
// goes through hooks the audio layer installs (none installed: silent). Every engine reset
// removes the hooks.
#pragma once

#include <functional>
#include <string>

namespace Quarn {

class UiAudio {
 public:
  // A one-shot sound event; nothing for an empty name.
  static void Play(const std::string& soundEvent);
  // Cross-fades the music to `soundEvent` and remembers it as playing.
  static void CrossFadeMusic(const std::string& soundEvent);
  // The music event last cross-faded to ("" when none).
  static const std::string& CurrentMusic();

  static void SetPlayHook(std::function<void(const std::string&)> hook);
  static void SetMusicHook(std::function<void(const std::string&)> hook);
};

}  // namespace Quarn
