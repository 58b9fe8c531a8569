#include <limits>

#include "mathlib/mathlib.h"

namespace {

// The three forms of the last argument of the sum, difference and product.
class OverflowReport {
 public:
  // Reads whether approximation is allowed and clears the caller's byte.
  explicit OverflowReport(uint8_t* report)
      : byte_(report == RatioReportApproximate() ? nullptr : report),
        allowApproximation_(report == RatioReportApproximate() ||
                            (report && (*report & kRatioAllowApproximation) != 0)) {
    if (byte_) *byte_ = kRatioExact;
  }

  bool AllowsApproximation() const { return allowApproximation_; }

  // Stores the outcome; an overflow leaves 0/0 and is a status only without a byte.
  int32_t Finish(uint8_t outcome, Ratio* result) const {
    if (outcome == kRatioOverflowed) *result = {0, 0};
    if (byte_) {
      *byte_ = outcome;
      return kMathOk;
    }
    return outcome == kRatioOverflowed ? kMathOverflow : kMathOk;
  }

 private:
  uint8_t* byte_;
  bool allowApproximation_;
};

// a ± b over the least common multiple of the denominators, unreduced, when every step fits.
bool ExactSum(const Ratio& a, const Ratio& b, bool subtract, Ratio* sum) {
  int32_t bNumerator = b.numerator;
  if (subtract) {
    // -INT32_MIN does not fit: an overflow, not a silently unchanged sign.
    if (bNumerator == std::numeric_limits<int32_t>::min()) return false;
    bNumerator = -bNumerator;
  }
  if (a.numerator == 0) {
    *sum = {bNumerator, b.denominator};
    return true;
  }
  if (bNumerator == 0) {
    *sum = a;
    return true;
  }
  if (a.denominator == b.denominator) {
    if (M_AddWouldOverflow(a.numerator, bNumerator)) return false;
    *sum = {a.numerator + bNumerator, a.denominator};
    return true;
  }
  uint32_t g = 1;
  M_UnsignedGCD(a.denominator, b.denominator, &g);
  const uint32_t aScale = b.denominator / g;
  const uint32_t bScale = a.denominator / g;
  // Checked first: once the common denominator fits, both scales are below 2^31.
  if (M_UMulWouldOverflow(a.denominator, aScale)) return false;
  if (M_MulWouldOverflow(a.numerator, static_cast<int32_t>(aScale))) return false;
  if (M_MulWouldOverflow(bNumerator, static_cast<int32_t>(bScale))) return false;
  const int32_t aPart = a.numerator * static_cast<int32_t>(aScale);
  const int32_t bPart = bNumerator * static_cast<int32_t>(bScale);
  if (M_AddWouldOverflow(aPart, bPart)) return false;
  *sum = {aPart + bPart, a.denominator * aScale};
  return true;
}

bool ExactProduct(const Ratio& a, const Ratio& b, Ratio* product) {
  if (M_UMulWouldOverflow(a.denominator, b.denominator)) return false;
  if (M_MulWouldOverflow(a.numerator, b.numerator)) return false;
  *product = {a.numerator * b.numerator, a.denominator * b.denominator};
  return true;
}

double ToDouble(const Ratio& r) {
  return static_cast<double>(r.numerator) / static_cast<double>(r.denominator);
}

// The floating-point stand-in for an exact result that does not fit.
uint8_t Approximate(double value, Ratio* result) {
  Ratio approximation{};
  uint8_t overflowed = 0;
  if (M_FpLong2Ratio(value, &approximation, &overflowed) != kMathOk || overflowed) {
    return kRatioOverflowed;
  }
  *result = approximation;
  return kRatioApproximated;
}

int32_t AddOrSubtract(const Ratio* pa, const Ratio* pb, Ratio* result, uint8_t* reportArg,
                      bool subtract) {
  if (!pa || !pb || !result) return kMathNullArgument;
  const OverflowReport report(reportArg);
  if (pa->denominator == 0 || pb->denominator == 0) {
    *result = {0, 0};
    return kMathZeroDenominator;
  }
  Ratio a = *pa, b = *pb;  // working copies; result may be either argument
  for (;;) {
    if (ExactSum(a, b, subtract, result)) return report.Finish(kRatioExact, result);
    uint8_t aChanged = 0, bChanged = 0;
    int32_t status = M_ReduceRatio(&a, &a, &aChanged);
    if (status == kMathOk) status = M_ReduceRatio(&b, &b, &bChanged);
    if (status != kMathOk) {
      *result = {0, 0};
      return status;
    }
    if (!aChanged && !bChanged) break;
  }
  if (!report.AllowsApproximation()) return report.Finish(kRatioOverflowed, result);
  const double bValue = ToDouble(b);
  const double value = ToDouble(a) + (subtract ? -bValue : bValue);
  return report.Finish(Approximate(value, result), result);
}

}  // namespace

extern "C" {

int32_t M_AddRatio(const Ratio* a, const Ratio* b, Ratio* result, uint8_t* report) {
  return AddOrSubtract(a, b, result, report, false);
}

int32_t M_SubRatio(const Ratio* a, const Ratio* b, Ratio* result, uint8_t* report) {
  return AddOrSubtract(a, b, result, report, true);
}

int32_t M_MulRatio(const Ratio* pa, const Ratio* pb, Ratio* result, uint8_t* reportArg) {
  if (!pa || !pb || !result) return kMathNullArgument;
  const OverflowReport report(reportArg);
  if (pa->denominator == 0 || pb->denominator == 0) {
    *result = {0, 0};
    return kMathNullArgument;
  }
  Ratio a = *pa, b = *pb;
  if (ExactProduct(a, b, result)) return report.Finish(kRatioExact, result);

  // Once only: reduce, cross the numerators over (the product is unchanged) and reduce again.
  uint8_t changed[4] = {};
  int32_t status = M_ReduceRatio(&a, &a, &changed[0]);
  if (status == kMathOk) status = M_ReduceRatio(&b, &b, &changed[1]);
  if (status == kMathOk) {
    const int32_t aNumerator = a.numerator;
    a.numerator = b.numerator;
    b.numerator = aNumerator;
    status = M_ReduceRatio(&a, &a, &changed[2]);
  }
  if (status == kMathOk) status = M_ReduceRatio(&b, &b, &changed[3]);
  if (status != kMathOk) {
    *result = {0, 0};
    return status;
  }
  if ((changed[0] || changed[1] || changed[2] || changed[3]) && ExactProduct(a, b, result)) {
    return report.Finish(kRatioExact, result);
  }
  if (!report.AllowsApproximation()) return report.Finish(kRatioOverflowed, result);
  return report.Finish(Approximate(ToDouble(a) * ToDouble(b), result), result);
}

}  // extern "C"
