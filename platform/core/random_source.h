// A replaceable source of uniform draws for the framework's players (sound and effect picks),
// so tests can choose what is drawn; an engine reset puts the default generator back.
#pragma once

#include <functional>

#include "platform/core/engine_reset_static.h"

namespace Quarn {

class RandomSource {
 public:
  RandomSource() = default;
  // Uniform from 0 to 1, both ends included.
  float Value() const;
  // Uniform from 0 to count − 1 (0 when count < 1).
  int Range(int count) const;
  // Replaces the source of Value (null: the default generator); also drives Range.
  void SetSource(std::function<float()> source) { *source_ = std::move(source); }

 private:
  mutable EngineResetStatic<std::function<float()>> source_;
};

}  // namespace Quarn
