// libFuzzer target: the ratio functions on arbitrary inputs against the exact model.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tests/mathlib/ratio_checks.h"

namespace {

using namespace kelvane::mathlib::model;

// Input layout: a (8 bytes), b (8), new denominator (4), double (8), form selector (1);
// short inputs are padded with zeros.
struct FuzzInput {
  Ratio a{}, b{};
  uint32_t newDenominator = 0;
  double x = 0;
  uint8_t selector = 0;
};

FuzzInput Decode(const uint8_t* data, size_t size) {
  uint8_t bytes[29] = {};
  std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
  FuzzInput in;
  std::memcpy(&in.a, bytes, 8);
  std::memcpy(&in.b, bytes + 8, 8);
  std::memcpy(&in.newDenominator, bytes + 16, 4);
  std::memcpy(&in.x, bytes + 20, 8);
  in.selector = bytes[28];
  return in;
}

void Require(const std::string& failure, const char* what, const FuzzInput& in) {
  if (failure.empty()) return;
  std::fprintf(stderr, "%s %d/%u, %d/%u, new denominator %u, x %a, selector %u: %s\n", what,
               in.a.numerator, in.a.denominator, in.b.numerator, in.b.denominator,
               in.newDenominator, in.x, in.selector, failure.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const FuzzInput in = Decode(data, size);
  const auto form = static_cast<ReportForm>(in.selector % 4);
  Require(CheckSum(in.a, in.b, false, form).failure, "sum", in);
  Require(CheckSum(in.a, in.b, true, form).failure, "difference", in);
  Require(CheckProduct(in.a, in.b, form).failure, "product", in);
  Require(CheckConversion(in.a, in.newDenominator), "conversion", in);
  Require(CheckFpLong2Ratio(in.x), "FpLong2Ratio", in);
  if (in.a.denominator != 0) {
    // Values near ratios reach the bounded expansion's later steps.
    Require(CheckFpLong2Ratio(double(in.a.numerator) / in.a.denominator /
                              static_cast<double>(uint64_t{1} << (in.selector % 40))),
            "FpLong2Ratio of a ratio", in);
  }
  return 0;
}
