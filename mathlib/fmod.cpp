#include <cmath>

#include "mathlib/mathlib.h"

extern "C" double M_fmod(double a, double b) {
  // Zero in either place gives 0 rather than a NaN; a NaN is not 0 and propagates below.
  if (a == 0 || b == 0) return 0;
  const bool sameSign = (b > 0 && a >= 0) || (b < 0 && a < 0);
  const double quotient = sameSign ? std::floor(a / b) : std::ceil(a / b);
  return a - quotient * b;
}
