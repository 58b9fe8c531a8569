// Checks of single calls against the exact model, as plain functions so that both the
// property tests and the fuzzer use them. Each returns an empty string when the call is right.
#pragma once

#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "mathlib/mathlib.h"
#include "tests/mathlib/exact_ratio_model.h"

namespace kelvane::mathlib::model {

// How the last argument is passed: a null pointer, the RatioReportApproximate() pointer, or a byte
// with or without the permission bit.
enum class ReportForm { kNone, kMinusOne, kByteAllowing, kByteForbidding };

// An empty failure means the call was right. The outcome is set as soon as the call has been made,
// so it is there for failed checks too.
struct Checked {
  std::string failure;
  uint8_t outcome = kRatioExact;
};

using RatioFunction = int32_t (*)(const Ratio*, const Ratio*, Ratio*, uint8_t*);

inline std::string Text(const Ratio& r) {
  return std::to_string(r.numerator) + "/" + std::to_string(r.denominator);
}

struct Call {
  int32_t status;
  Ratio result;
  uint8_t outcome;
};

// Runs f in the given form; the outcome comes from a report byte (for the minus-one form,
// from a second call with a byte, which must give the same result).
inline Call Invoke(RatioFunction f, const Ratio& a, const Ratio& b, ReportForm form,
                   std::string* failure) {
  // The 99/99 start makes a result that was never written visible to the checks.
  Call call{0, {99, 99}, kRatioExact};
  if (form == ReportForm::kNone) {
    call.status = f(&a, &b, &call.result, nullptr);
    // Without a byte the status is the only evidence. Any status but kMathOverflow is labelled
    // exact, kMathZeroDenominator included, so the callers deal with zero denominators before they
    // look at the outcome.
    call.outcome = call.status == kMathOverflow ? kRatioOverflowed : kRatioExact;
    return call;
  }
  // 0xFD clears only bit 0x02 and 0xFF sets every bit. The minus-one form also takes 0xFF, because
  // its reference call must have permission to approximate.
  uint8_t byte = form == ReportForm::kByteForbidding ? 0xFD : 0xFF;
  call.status = f(&a, &b, &call.result, &byte);
  call.outcome = byte;
  if (form == ReportForm::kMinusOne) {
    // Starts at 98/98, not 99/99, so that two calls that both wrote nothing still differ and are
    // caught.
    Call minusOne{0, {98, 98}, call.outcome};
    minusOne.status = f(&a, &b, &minusOne.result, RatioReportApproximate());
    // The two forms tell an overflow differently: the byte form returns kMathOk and marks the
    // byte, while the minus-one form has only its status. Any other status must be the same in
    // both.
    const int32_t expectedStatus = call.outcome == kRatioOverflowed ? kMathOverflow : call.status;
    if (minusOne.result.numerator != call.result.numerator ||
        minusOne.result.denominator != call.result.denominator ||
        minusOne.status != expectedStatus) {
      *failure = "minus-one form differs from the byte form: " + Text(minusOne.result) +
                 " status " + std::to_string(minusOne.status);
    }
    // Hands back the terms and status of the minus-one call itself, with the outcome borrowed from
    // the byte call.
    return minusOne;
  }
  return call;
}

// The approximation is the closest bounded fraction to the single-precision value of the
// double-precision result: within float rounding plus 2^-29 (and the double rounding of
// the terms), and saturated at ±2^30.
inline std::string CheckApproximation(const Ratio& r, const Exact& exact, double terms) {
  // Comes first because the denominator is a divisor below.
  if (r.denominator == 0) return "approximation with a zero denominator";
  const long double value = static_cast<long double>(exact.numerator) / exact.denominator;
  const long double got = static_cast<long double>(r.numerator) / r.denominator;
  if (std::fabs(value) >= 1073741824.0L) {
    // Widened to 64 bits before taking the absolute value, since the magnitude of INT32_MIN does
    // not fit in int32_t.
    if (r.denominator != 1 || std::abs(int64_t{r.numerator}) != int64_t{1} << 30) {
      return "large value not saturated at 2^30: " + Text(r);
    }
    return {};
  }
  // The last part grows with the operands, not with the result: when two large terms nearly
  // cancel, their rounding error stays while the value becomes small. For a value of 1 with terms
  // of 2 the sum is about 1.21e-7, nearly all of it from float rounding.
  const long double tolerance = std::fabs(value) * 0x1p-23L + 0x1p-29L + terms * 0x1p-50L;
  if (std::fabs(got - value) > tolerance) {
    std::ostringstream s;
    s << "approximation " << Text(r) << " too far from " << static_cast<double>(value);
    return s.str();
  }
  return {};
}

// Either the exact value over the formed denominator (of the arguments as given or once
// reduced) or an overflow that some intermediate term justifies, in the form asked for.
inline Checked CheckSum(const Ratio& a, const Ratio& b, bool subtract, ReportForm form) {
  Checked checked;
  const Call call = Invoke(subtract ? M_SubRatio : M_AddRatio, a, b, form, &checked.failure);
  checked.outcome = call.outcome;
  // If the two forms already disagree, that message is kept; the checks below would only replace
  // it.
  if (!checked.failure.empty()) return checked;
  // Records the reason together with what the call returned, then yields the finished Checked, so
  // each check below can end in a single return.
  auto fail = [&](const std::string& why) {
    checked.failure = why + " (got " + Text(call.result) + ", status " +
                      std::to_string(call.status) + ", outcome " + std::to_string(call.outcome) +
                      ")";
    return checked;
  };
  // Has to precede the reductions and the divisions below, which need nonzero denominators.
  if (a.denominator == 0 || b.denominator == 0) {
    if (call.status != kMathZeroDenominator || call.result.denominator != 0) {
      return fail("zero denominator not reported");
    }
    return checked;
  }
  const Ratio ra = Reduced(a), rb = Reduced(b);
  const Exact exact = SumOverCommonDenominator(a, b, subtract);
  const bool allowed = form == ReportForm::kMinusOne || form == ReportForm::kByteAllowing;
  const bool byteForm = form == ReportForm::kByteAllowing || form == ReportForm::kByteForbidding;
  if (call.outcome == kRatioExact) {
    if (call.status != kMathOk) return fail("exact result with a status");
    if (!SameValue(call.result, exact)) return fail("wrong exact value");
    const Exact reduced = SumOverCommonDenominator(ra, rb, subtract);
    // Both denominators are legitimate. 2^30/2 + 2^30/2 cannot stand over 2, where the numerator
    // would be 2^31, so the function answers 2^30/1 from the reduced operands. When the operands
    // fit as given, their own common denominator is right.
    if (call.result.denominator != exact.denominator &&
        call.result.denominator != reduced.denominator) {
      return fail("exact result over an unexpected denominator");
    }
    return checked;
  }
  // From here on the outcome is not exact. An approximation needs the same excuse as an overflow,
  // so giving up exactness on a sum that fits is an error in either case.
  if (!SumNearsTheLimit(ra, rb, subtract)) return fail("overflow reported for a sum that fits");
  const double aValue = double(ra.numerator) / ra.denominator;
  const double bValue = double(rb.numerator) / rb.denominator;
  if (call.outcome == kRatioApproximated) {
    if (!allowed || call.status != kMathOk) return fail("approximation not asked for");
    // The sum of the magnitudes sets the rounding allowance, since a and b may cancel.
    const std::string why =
        CheckApproximation(call.result, exact, std::fabs(aValue) + std::fabs(bValue));
    return why.empty() ? checked : fail(why);
  }
  if (call.outcome != kRatioOverflowed) return fail("unknown outcome");
  if (call.result.numerator != 0 || call.result.denominator != 0) return fail("overflow not 0/0");
  // With a byte the overflow is told there and the status stays kMathOk; the null and minus-one
  // forms have only the status.
  if (call.status != (byteForm ? kMathOk : kMathOverflow)) return fail("wrong overflow status");
  // Only a value out of the 32-bit range escapes an allowed approximation.
  if (allowed && std::fabs(aValue + (subtract ? -bValue : bValue)) < 2147483648.0) {
    return fail("overflow although the approximation was allowed and in range");
  }
  return checked;
}

// Follows the same path as CheckSum: form mismatch, zero denominators, exact result,
// approximation, overflow. It differs in the status for a zero denominator and in the operands
// that justify an overflow, which are the crossed-over ones.
inline Checked CheckProduct(const Ratio& a, const Ratio& b, ReportForm form) {
  Checked checked;
  const Call call = Invoke(M_MulRatio, a, b, form, &checked.failure);
  checked.outcome = call.outcome;
  if (!checked.failure.empty()) return checked;
  auto fail = [&](const std::string& why) {
    checked.failure = why + " (got " + Text(call.result) + ", status " +
                      std::to_string(call.status) + ", outcome " + std::to_string(call.outcome) +
                      ")";
    return checked;
  };
  if (a.denominator == 0 || b.denominator == 0) {
    // Multiplication answers a zero denominator with kMathNullArgument, where the sums use
    // kMathZeroDenominator.
    if (call.status != kMathNullArgument || call.result.denominator != 0) {
      return fail("zero denominator not reported");
    }
    return checked;
  }
  const Exact exact = ProductTerms(a, b);
  // The working values after the one round of reduction and crossing over.
  const Ratio ra = Reduced(a), rb = Reduced(b);
  // Swapping the numerators leaves the product unchanged but lets factors cancel across the
  // operands. For 2^30/3 * 3/2^30 neither operand reduces alone, yet ca becomes 3/3 = 1/1 and cb
  // becomes 2^30/2^30 = 1/1.
  const Ratio ca = Reduced({rb.numerator, ra.denominator});
  const Ratio cb = Reduced({ra.numerator, rb.denominator});
  const bool allowed = form == ReportForm::kMinusOne || form == ReportForm::kByteAllowing;
  const bool byteForm = form == ReportForm::kByteAllowing || form == ReportForm::kByteForbidding;
  if (call.outcome == kRatioExact) {
    if (call.status != kMathOk) return fail("exact result with a status");
    if (!SameValue(call.result, exact)) return fail("wrong exact value");
    // 2/3 * 3/4 may come back over 12 as given, or over 2 after crossing over to 1/1 * 1/2.
    if (call.result.denominator != exact.denominator &&
        call.result.denominator != ProductTerms(ca, cb).denominator) {
      return fail("exact result over an unexpected denominator");
    }
    return checked;
  }
  if (!ProductNearsTheLimit(ca, cb)) return fail("overflow reported for a product that fits");
  const double value =
      double(ca.numerator) / ca.denominator * (double(cb.numerator) / cb.denominator);
  if (call.outcome == kRatioApproximated) {
    if (!allowed || call.status != kMathOk) return fail("approximation not asked for");
    const std::string why = CheckApproximation(call.result, exact, std::fabs(value));
    return why.empty() ? checked : fail(why);
  }
  if (call.outcome != kRatioOverflowed) return fail("unknown outcome");
  if (call.result.numerator != 0 || call.result.denominator != 0) return fail("overflow not 0/0");
  if (call.status != (byteForm ? kMathOk : kMathOverflow)) return fail("wrong overflow status");
  // An allowed approximation may fail only when the value itself reaches 2^31 in magnitude.
  if (allowed && std::fabs(value) < 2147483648.0) {
    return fail("overflow although the approximation was allowed and in range");
  }
  return checked;
}

// M_FpLong2Ratio against the exact search; tie is set when two fractions were equally close.
inline std::string CheckFpLong2Ratio(double x, bool* tie = nullptr) {
  Ratio got{99, 99};
  uint8_t overflow = 0xFF;
  const int32_t status = M_FpLong2Ratio(x, &got, &overflow);
  // The answer for magnitudes below 2^-32, zero included; the branches below replace it for
  // everything else.
  Ratio want{0, 1};
  uint8_t wantOverflow = 0;
  if (!std::isfinite(x) || std::fabs(x) >= 2147483648.0) {
    want = {0, 0};
    wantOverflow = 1;
  } else if (std::fabs(x) >= 0x1p-32) {
    // The argument is narrowed to float before the search, so the target is the closest fraction
    // to the single-precision value, not to x. The tie flag is written only on this path, so a
    // caller that passes one must set it beforehand.
    const ClosestFractions closest =
        ClosestWithBoundedTerms(FloatValue(static_cast<float>(x)), 1 << 30);
    want = closest.best;
    if (tie) *tie = closest.tie;
  }
  if (status != kMathOk || overflow != wantOverflow || got.numerator != want.numerator ||
      got.denominator != want.denominator) {
    std::ostringstream s;
    // Hexadecimal floating point shows x without rounding, so a failing input can be reproduced
    // exactly.
    s << std::hexfloat << x << ": got " << Text(got) << " overflow " << int(overflow) << ", want "
      << Text(want) << " overflow " << int(wantOverflow);
    return s.str();
  }
  return {};
}

// The new numerator is the rounded value within the double rounding of the scaled value;
// the exact flag is exact; the range check matches the scaled value.
inline std::string CheckConversion(const Ratio& source, uint32_t newDenominator) {
  Ratio got{99, 99};
  uint8_t exact = 77, overflow = 77;
  const int32_t status = M_ConvRatio(&source, newDenominator, &got, &exact, &overflow);
  int32_t shortNumerator = 99;
  uint8_t shortOverflow = 77;
  const int32_t shortStatus = M_ShortConvRatio(source.numerator, source.denominator, newDenominator,
                                               &shortNumerator, &shortOverflow);
  const std::string what = Text(source) + " over " + std::to_string(newDenominator) + ": got " +
                           Text(got) + " exact " + std::to_string(exact) + " overflow " +
                           std::to_string(overflow);
  if (source.denominator == 0 || newDenominator == 0) {
    // The exact flag is left out of this comparison, because M_ConvRatio does not write it for a
    // zero denominator.
    if (status != kMathZeroDenominator || got.denominator != 0 || overflow != 0 ||
        shortStatus != kMathZeroDenominator || shortNumerator != 0) {
      return "zero denominator: " + what;
    }
    return {};
  }
  if (status != kMathOk || shortStatus != kMathOk) return "status: " + what;
  // Both functions do the same conversion, so they must agree on overflow and, without one, on the
  // numerator. After an overflow the numerators are checked separately.
  if (overflow != shortOverflow || (!overflow && got.numerator != shortNumerator)) {
    return "M_ShortConvRatio disagrees: " + what;
  }
  // The exact scaled numerator before division; the flag check below needs it unrounded.
  const Int128 crossSource = Int128{source.numerator} * newDenominator;
  const long double scaled = static_cast<long double>(crossSource) / source.denominator;
  if (overflow) {
    if (got.numerator != 0 || got.denominator != 0 || exact != 0) return "overflow: " + what;
    // The limits are drawn in by 1e-15 of their size, about 2e-6, so a value that close to the
    // edge may be reported as an overflow without failing.
    if (scaled > -2147483648.0L * (1 - 1e-15L) && scaled < 2147483647.0L * (1 - 1e-15L)) {
      return "overflow in range: " + what;
    }
    return {};
  }
  if (got.denominator != newDenominator) return "denominator: " + what;
  // Half a unit for the rounding plus the error of the scaled double. A half such as 1.5 passes as
  // either 1 or 2; the direction is pinned by the ConvRatio table tests.
  if (std::fabs(got.numerator - scaled) > 0.5L + std::fabs(scaled) * 1e-15L)
    return "rounding: " + what;
  // Cross-multiplying avoids division: 1/3 over 6 gives 1 * 6 = 2 * 3, which is exact, while 1/3
  // over 10 gives 10 against 9, which is not.
  const bool isExact = crossSource == Int128{got.numerator} * source.denominator;
  if (exact != (isExact ? 1 : 0)) return "exact flag: " + what;
  return {};
}

}  // namespace kelvane::mathlib::model
