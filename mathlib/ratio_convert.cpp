/*
 * Re-expresses a fraction over a denominator the caller chooses, rounding the numerator to the
 * nearest integer. Both functions reject zero denominators, pass equal denominators through
 * without arithmetic, and otherwise scale in double precision and check the range before
 * M_RoundDouble. M_ConvRatio also reports whether the value survived exactly.
 */
#include <cstdint>

#include "mathlib/mathlib.h"

namespace {

// Applied to the unrounded value, so 2147483647.25 is refused although it would round into range.
bool FitsInt32(double x) { return x >= -2147483648.0 && x <= 2147483647.0; }

}  // namespace

extern "C" {

int32_t M_ConvRatio(const Ratio* sourceArg, uint32_t newDenominator, Ratio* result, uint8_t* exact,
                    uint8_t* overflow) {
  if (!sourceArg || !result) return kMathNullArgument;
  const Ratio source = *sourceArg;  // result may be the source
  if (source.denominator == 0 || newDenominator == 0) {
    *result = {0, 0};
    if (overflow) *overflow = 0;
    return kMathZeroDenominator;
  }
  if (exact) *exact = 1;
  if (newDenominator == source.denominator) {
    *result = source;
    if (overflow) *overflow = 0;
    return kMathOk;
  }
  // 1/3 over 100 scales to 33.33 and becomes 33/100. The cross products 1 * 100 and 33 * 3 differ,
  // so exact is cleared.
  const double scaled = static_cast<double>(newDenominator) /
                        static_cast<double>(source.denominator) *
                        static_cast<double>(source.numerator);
  // An overflow still returns kMathOk; the 0/0 result and the overflow byte are what tell the
  // caller.
  const bool overflowed = !FitsInt32(scaled);
  *result = overflowed ? Ratio{0, 0} : Ratio{M_RoundDouble(scaled), newDenominator};
  if (exact) {
    // Cross products below 2^63 compared as integers: in double precision they round and
    // could call an inexact result exact.
    const bool same = int64_t{source.numerator} * int64_t{newDenominator} ==
                      int64_t{result->numerator} * int64_t{source.denominator};
    *exact = (!overflowed && same) ? 1 : 0;
  }
  if (overflow) *overflow = overflowed ? 1 : 0;
  return kMathOk;
}

int32_t M_ShortConvRatio(int32_t numerator, uint32_t denominator, uint32_t newDenominator,
                         int32_t* newNumerator, uint8_t* overflow) {
  if (!newNumerator) return kMathNullArgument;
  if (denominator == 0 || newDenominator == 0) {
    *newNumerator = 0;
    if (overflow) *overflow = 0;
    return kMathZeroDenominator;
  }
  if (denominator == newDenominator) {
    *newNumerator = numerator;
    if (overflow) *overflow = 0;
    return kMathOk;
  }
  // Dividing before multiplying matches M_ConvRatio, so both functions round the same input alike.
  const double scaled = static_cast<double>(newDenominator) / static_cast<double>(denominator) *
                        static_cast<double>(numerator);
  if (!FitsInt32(scaled)) {
    *newNumerator = 0;
    if (!overflow) return kMathNullArgument;  // an overflow with nowhere to report it
    *overflow = 1;
    return kMathOk;
  }
  *newNumerator = M_RoundDouble(scaled);
  if (overflow) *overflow = 0;
  return kMathOk;
}

}  // extern "C"
