#include "app/startup/simulated_frames.h"

#include <cmath>
#include <limits>

namespace orlin {

std::int64_t FramesForSeconds(double seconds, int framesPerSecond) {
  if (!(seconds > 0) || framesPerSecond <= 0) return 0;
  const double frames = seconds * framesPerSecond;
  // 2^63 and above do not fit: the longest run there is.
  if (frames >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::ceil(frames - 1e-6));
}

}  // namespace orlin
