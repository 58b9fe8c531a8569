// The continued-fraction approximation behind M_FpLong2Ratio, open to tests with other bounds.
#pragma once

#include <cstdint>

#include "mathlib/mathlib.h"

namespace kelvane::mathlib {

// The closest fraction to v whose numerator and denominator do not exceed bound (taking the
// one with the smaller terms when two are equally close); ±bound/1 above the range, 0/1 for
// a bound below 1 or a NaN. Not reduced beyond what the expansion gives (it is in lowest terms).
Ratio BoundedRatio(float v, int32_t bound);

}  // namespace kelvane::mathlib
