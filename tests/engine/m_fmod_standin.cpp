// Temporary: the numeric library's remainder until its branch is merged.
#include <cmath>
extern "C" double M_fmod(double a, double b) {
  if (a == 0.0 || b == 0.0) return 0.0;
  const double q = a / b;
  return a - (q >= 0.0 ? std::floor(q) : std::ceil(q)) * b;
}
