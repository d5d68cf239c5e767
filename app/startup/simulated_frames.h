// How many frames of a fixed length a simulated run of some game seconds takes.
#pragma once

#include <cstdint>

namespace orlin {

// The fewest whole frames of 1/`framesPerSecond` seconds that cover `seconds` (0 for 0). Counted
// in frames, not by adding up frame lengths, whose rounding errors would add a frame to long
// runs. A product within a millionth of a frame of a whole number counts as that number, so
// that a decimal second count lands on its frame (2.05 s at 60 frames are 123, not 124).
std::int64_t FramesForSeconds(double seconds, int framesPerSecond);

}  // namespace orlin
