#include "app/startup/simulated_frames.h"

#include <cmath>

namespace orlin {

std::int64_t FramesForSeconds(double seconds, int framesPerSecond) {
  if (!(seconds > 0) || framesPerSecond <= 0) return 0;
  const double frames = seconds * framesPerSecond;
  return static_cast<std::int64_t>(std::ceil(frames - 1e-6));
}

}  // namespace orlin
