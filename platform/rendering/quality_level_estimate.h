// The rough estimate of a device's graphics power and the quality level it affords, shared by
// the two quality-level choosers.
#pragma once

#include <array>
#include <string>

namespace Quarn::Rendering {

struct QualityLevelEstimate {
  // What each level asks, per unit of the screen term; level 0 is always allowed.
  static constexpr std::array<float, 6> kThresholds{5, 30, 80, 130, 200, 320};

  // From the shader level, processor count and graphics memory (MB), in 32-bit integers.
  static int DeviceEstimate(int shaderLevel, int processorCount, int memoryMegabytes);
  // (width x height + 120000) x 0.00003.
  static float ScreenTerm(int width, int height);

  struct Choice {
    int level = 0;
    float need = 0;    // the screen term
    std::string line;  // "{w}x{h} need {x} has {has} = {name} level"
  };
  // The highest level below `levelCount` whose threshold the estimate `has` passes, climbing
  // from 0 while each next level passes. Levels past the threshold table are never chosen.
  static Choice Choose(int has, int width, int height);
};

}  // namespace Quarn::Rendering
