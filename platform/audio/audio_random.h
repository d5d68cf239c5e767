// The draws of the sound players (clip picks), replaceable so tests can choose them.
#pragma once

#include <functional>

namespace Quarn {

class AudioRandom {
 public:
  // Uniform from 0 to 1, both ends included.
  static float Value();
  // Uniform from 0 to count − 1 (0 when count < 1).
  static int Range(int count);
  // Replaces the source of Value (null: the default generator); also drives Range. An engine
  // reset puts the default back.
  static void SetSource(std::function<float()> source);
};

}  // namespace Quarn
