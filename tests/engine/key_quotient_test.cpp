// The product form of a division by a fixed divisor gives the division's bits: over random
// operands of every magnitude, the divisors the engine uses, and the edges of the float range.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/colour_helpers_inline.h"
#include "engine/key_quotient.h"

namespace kelvane {
namespace {

float FromBits(std::uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
std::uint32_t Bits(float f) {
  std::uint32_t bits;
  std::memcpy(&bits, &f, 4);
  return bits;
}

// Operands near every edge: zeros, the smallest subnormals, the normal threshold and the
// region beneath 2^-125, one and its neighbours, the largest floats, infinities and NaNs.
std::vector<float> EdgeValues() {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> values = {0.0f,
                               -0.0f,
                               FLT_TRUE_MIN,
                               2 * FLT_TRUE_MIN,
                               3 * FLT_TRUE_MIN,
                               FLT_MIN,
                               0x1p-125f,
                               0x1.fffffep-126f,
                               1.0f,
                               0x1.000002p0f,
                               0x1.fffffep-1f,
                               3.0f,
                               FLT_MAX,
                               0x1.fffffep126f,
                               inf,
                               std::nanf(""),
                               FromBits(0x7fa00001u),
                               FromBits(0xffc12345u)};
  const std::size_t count = values.size();
  for (std::size_t i = 0; i < count; ++i) values.push_back(-values[i]);
  return values;
}

// The divisors of the engine's product quotients, powers of two, odd significands, and the
// divisor of a quotient that falls exactly on a midpoint of the subnormal spacing.
std::vector<float> Divisors() {
  std::vector<float> divisors = {inline_helpers::kCornerChroma,
                                 3.0f,
                                 16383.5f,
                                 inline_helpers::kFullTurn,
                                 0.05f,
                                 0.1f,
                                 0.2f,
                                 0.15f,
                                 0.75f,
                                 1.0f,
                                 2.0f,
                                 0x1p-149f,
                                 0x1p127f,
                                 5 * 0x1p124f,
                                 0x1.fffffep127f,
                                 FLT_TRUE_MIN,
                                 7 * FLT_TRUE_MIN,
                                 FLT_MIN,
                                 0x1.800002p-3f,
                                 0x1.88p105f};
  const std::size_t count = divisors.size();
  for (std::size_t i = 0; i < count; ++i) divisors.push_back(-divisors[i]);
  return divisors;
}

// The first operand and divisor whose product quotient differs from the division, or none.
struct Mismatch {
  bool found = false;
  float a = 0, b = 0;
};
void Check(float a, float b, Mismatch& first) {
  const volatile float divisor = b;  // a division at run time, not folded
  const float expected = a / divisor;
  const float got = ExactQuotient(a, ExactDivisor(b));
  if (!first.found && Bits(got) != Bits(expected)) first = {true, a, b};
}

TEST(ExactQuotient, GivesTheDivisionsBits) {
  std::mt19937 random(26);
  Mismatch first;
  // Random operands over all magnitudes by the engine's divisors and the edges.
  for (float b : Divisors()) {
    for (int i = 0; i < 300000; ++i)
      Check(FromBits(static_cast<std::uint32_t>(random())), b, first);
    for (float a : EdgeValues()) Check(a, b, first);
  }
  // Random divisors too, and every pair of edge values.
  for (int i = 0; i < 3000000; ++i) {
    Check(FromBits(static_cast<std::uint32_t>(random())),
          FromBits(static_cast<std::uint32_t>(random())), first);
  }
  for (float a : EdgeValues())
    for (float b : EdgeValues()) Check(a, b, first);
  // Quotients on and around the subnormal midpoints, odd multiples of 2^-150: the first
  // divisor's reciprocal rounds so that a bare product puts 3 2^-150 below the midpoint.
  Check(0x1.26p-43f, 0x1.88p105f, first);
  for (std::uint32_t m = 1; m < 4000; m += 2) {
    for (float b : {0x1.88p105f, 5 * 0x1p124f, 75 * 0x1p100f, 0x1.8p0f, 7.0f}) {
      const float a = static_cast<float>(m * 0x1p-150 * static_cast<double>(b));
      Check(a, b, first);
      Check(std::nextafter(a, 0.0f), b, first);
      Check(std::nextafter(a, INFINITY), b, first);
    }
  }
  EXPECT_FALSE(first.found) << std::hexfloat << first.a << " / " << first.b;
}

}  // namespace
}  // namespace kelvane
