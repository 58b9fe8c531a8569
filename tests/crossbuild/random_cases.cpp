/*
 * Builds the numbered cases from plain integer draws: a case number fixes depth and size, and a
 * second seed made from it fixes the parameter values and pixels. Each draw advances the one state
 * inside a CaseRandom, so DrawGrade and DrawFrame must run in the same order on a shared
 * generator. Adding, dropping or reordering a draw changes what follows it in that case.
 */
#include "tests/crossbuild/random_cases.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "params/param_table.h"

namespace kelvane::crossbuild {

std::uint64_t CaseRandom::Next() {
  std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

// Keeps the top 53 bits, which a double holds exactly; the largest, 2^53 - 1, scales to just under
// 1.
double CaseRandom::Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

// n must be above 0, as a remainder by 0 is undefined.
int CaseRandom::Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

double CaseRandom::Between(double lo, double hi) { return lo + (hi - lo) * Unit(); }

namespace {

double SliderValue(CaseRandom& random, const ParamRow& row) {
  const double lo = row.validMin;
  const double hi = row.validMax;
  const double span = hi - lo;
  // Five of the eight outcomes have their own case; the other three draw inside the valid range.
  // For a range of 0 to 100, case 2 gives -100 to 0 and case 3 gives 100 to 200.
  switch (random.Below(8)) {
    case 0: return row.defaultValue;
    case 1: return random.Below(2) == 0 ? lo : hi;
    case 2: return random.Between(lo - span, lo);  // below the range
    case 3: return random.Between(hi, hi + span);  // above it
    case 4: return random.Between(row.sliderMin, row.sliderMax);
    default: return random.Between(lo, hi);
  }
}

}  // namespace

void DrawGrade(CaseRandom& random, host::ParamStore& params) {
  for (const ParamRow& row : ParamTable()) {
    switch (row.kind) {
      case ParamKindFloatSlider: params.SetSlider(row.index, SliderValue(random, row)); break;
      case ParamKindAngle:
        params.SetAngleDegrees(row.index, random.Below(4) == 0 ? random.Between(-3000, 3000)
                                                               : random.Between(-360, 360));
        break;
      // Items count from 1: with three items, the rare draw gives 0 or 4, the usual one 1 to 3.
      case ParamKindPopup:
        // Mostly a listed item; now and then one before or after the list.
        params.SetPopup(row.index, random.Below(8) == 0 ? random.Below(2) * (row.itemCount + 1)
                                                        : 1 + random.Below(row.itemCount));
        break;
      case ParamKindCheckbox:
        params.SetCheckbox(row.index, random.Below(8) == 0 ? 2 + random.Below(3) : random.Below(2));
        break;
      case ParamKindColor:
        // A braced list is evaluated left to right, so the four draws keep their order on every
        // compiler; plain function arguments would not promise that.
        params.SetColor(row.index, {static_cast<std::uint8_t>(random.Below(256)),
                                    static_cast<std::uint8_t>(random.Below(256)),
                                    static_cast<std::uint8_t>(random.Below(256)),
                                    static_cast<std::uint8_t>(random.Below(256))});
        break;
      default: break;  // group starts and ends hold no value
    }
  }
}

host::FrameImage DrawFrame(CaseRandom& random, int width, int height, int depth) {
  host::FrameImage frame = host::FrameImage::Blank(width, height, depth);
  constexpr float kSpecial[] = {0.0f,
                                -0.0f,
                                1.0f,
                                -1.0f,
                                2.5f,
                                1e-40f,
                                1e30f,
                                -1e30f,
                                std::numeric_limits<float>::max(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN()};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 4; ++c) {
        std::uint8_t* p = frame.Row(y) + static_cast<std::size_t>(x) * host::BytesPerPixel(depth);
        if (depth == 8) {
          p[c] = static_cast<std::uint8_t>(random.Below(256));
        } else if (depth == 16) {
          const auto v = static_cast<std::uint16_t>(random.Below(16) == 0 ? random.Below(65536)
                                                                          : random.Below(32769));
          std::memcpy(p + 2 * c, &v, 2);
        } else {
          // Of 32 picks, one takes a special value, four spread over -0.5 to 1.5 and 27 stay in 0
          // to 1, where the cast to float can round up to 1.
          const int pick = random.Below(32);
          const float v = pick == 0   ? kSpecial[random.Below(std::size(kSpecial))]
                          : pick <= 4 ? static_cast<float>(random.Between(-0.5, 1.5))
                                      : static_cast<float>(random.Unit());
          std::memcpy(p + 4 * c, &v, 4);
        }
      }
    }
  }
  return frame;
}

RandomCase RandomCaseAt(int number) {
  RandomCase c;
  c.number = number;
  c.depth = number % 3 == 0 ? 8 : number % 3 == 1 ? 16 : 32;
  CaseRandom random(0x6b656c76616e65ull + static_cast<std::uint64_t>(number) * 7919);
  // Case 5 is 32-bit and up to 700 wide, case 4 is 16-bit and at most 150; as 3 and 5 share no
  // factor, each depth gets wide frames.
  c.width = 1 + random.Below(number % 5 == 0 ? 700 : 150);  // every vector loop and its tails
  c.height = 1 + random.Below(48);
  return c;
}

// The shift and the XOR keep the seeds of different case numbers different.
std::uint64_t RandomCaseSeed(const RandomCase& c) {
  return 0x51ab1e5eedull ^ (static_cast<std::uint64_t>(c.number) << 20);
}

std::string RandomCaseFile(const std::string& directory, const RandomCase& c) {
  return directory + "/random_" + std::to_string(c.number) + ".kvfr";
}

}  // namespace kelvane::crossbuild
