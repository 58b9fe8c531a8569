#include <cmath>
#include <limits>

#include "mathlib/mathlib.h"

namespace {

// Magnitude of a signed 32-bit value; |INT32_MIN| = 2^31 fits the unsigned result.
uint32_t Magnitude(int32_t x) {
  return x < 0 ? 0u - static_cast<uint32_t>(x) : static_cast<uint32_t>(x);
}

// Truncation toward zero. Out of range (and NaN) gives INT32_MIN, the value the x86
// conversion instruction produces, instead of undefined behaviour.
int32_t TruncateToInt32(double x) {
  if (!(x > -2147483649.0 && x < 2147483648.0)) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(x);
}

}  // namespace

extern "C" {

int32_t M_RoundDouble(double x) {
  // Halves go up, toward positive infinity.
  if (x > 0) return TruncateToInt32(x + 0.5);
  const double up = x + 0.5;
  if (std::floor(up) == up) return TruncateToInt32(x);
  return TruncateToInt32(x - 0.5);
}

int32_t M_LeadingZeros(uint32_t x) {
  static constexpr int8_t kTopNibbleZeros[16] = {4, 3, 2, 2, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
  if (x == 0) return 32;
  int32_t count = 0;
  if ((x >> 16) == 0) {
    count += 16;
    x <<= 16;
  }
  if ((x >> 24) == 0) {
    count += 8;
    x <<= 8;
  }
  if ((x >> 28) == 0) {
    count += 4;
    x <<= 4;
  }
  return count + kTopNibbleZeros[x >> 28];
}

bool M_AddWouldOverflow(int32_t a, int32_t b) {
  if ((a < 0) != (b < 0)) return false;
  const auto wrapped = static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  return (wrapped < 0) != (a < 0);
}

bool M_MulWouldOverflow(int32_t a, int32_t b) {
  return M_LeadingZeros(Magnitude(a)) + M_LeadingZeros(Magnitude(b)) < 33;
}

bool M_UMulWouldOverflow(uint32_t a, uint32_t b) {
  return M_LeadingZeros(a) + M_LeadingZeros(b) < 32;
}

int32_t M_UnsignedGCD(uint32_t a, uint32_t b, uint32_t* gcd) {
  if (!gcd) return kMathNullArgument;
  uint32_t g = 1;  // so b = 0 gives 1, whatever a is
  while (b != 0) {
    g = b;
    const uint32_t rest = a % b;
    a = b;
    b = rest;
  }
  *gcd = g;
  return kMathOk;
}

int32_t M_ReduceRatio(const Ratio* source, Ratio* destination, uint8_t* changed) {
  if (changed) *changed = 0;
  if (!source || !destination) return kMathOk;
  uint32_t g = 1;
  if (int32_t status = M_UnsignedGCD(Magnitude(source->numerator), source->denominator, &g)) {
    return status;
  }
  // A divisor with its top bit set (2^31, or a zero numerator over a denominator that large)
  // is left alone: it cannot divide the signed numerator. Only a real division counts as a
  // change, so callers that repeat while something changed always come to an end.
  const bool divides = g != 1 && (g & 0x80000000u) == 0;
  if (divides) {
    *destination = {source->numerator / static_cast<int32_t>(g), source->denominator / g};
  } else if (source != destination) {
    *destination = *source;
  }
  if (changed) *changed = divides ? 1 : 0;
  return kMathOk;
}

}  // extern "C"
