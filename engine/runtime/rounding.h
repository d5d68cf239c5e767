// Rounding of a double to a number of decimals, as the run-time's Math.Round does it.
#pragma once

namespace engine {

// `value` rounded to `digits` decimals (0 to 15), a value exactly half-way going to the even
// neighbour: the value is scaled by 10^digits, rounded to a whole number and scaled back, so
// the half-way test sees the scaled value: 0.125 gives 0.12, and 2.675, stored just below
// the half-way point, still gives 2.68 because 2.675 x 100 comes to exactly 267.5. Magnitudes of
// 1e16 and more come back unchanged, as do NaN and infinities. Other digit counts throw
// ArgumentOutOfRangeException.
double RoundHalfToEven(double value, int digits = 0);

}  // namespace engine
