// atan2f: the double core (atan_core.h) and its rounding test; results it leaves undecided go
// to a double-double evaluation.
#include <bit>
#include <cstdint>
#include <limits>

#include "engine/crmath/atan_core.h"
#include "engine/crmath/counters.h"
#include "engine/crmath/crmath.h"
#include "engine/crmath/double_double.h"
#include "engine/crmath/float_rounding.h"

namespace kelvane::crmath {
namespace {

// atan(j / 16) in double-double.
constexpr Dd kAtanCentreDd[16] = {{0.0, 0.0},
                                  {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
                                  {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
                                  {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
                                  {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
                                  {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
                                  {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
                                  {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
                                  {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
                                  {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
                                  {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
                                  {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
                                  {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
                                  {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
                                  {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
                                  {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56}};
// (-1)^n / (2 n + 1) in double-double; after n = 11 the truncation is below 2^-112.
constexpr Dd kAtanSeriesDd[12] = {{1.0, 0.0},
                                  {-0x1.5555555555555p-2, -0x1.5555555555555p-56},
                                  {0x1.999999999999ap-3, -0x1.999999999999ap-57},
                                  {-0x1.2492492492492p-3, -0x1.2492492492492p-57},
                                  {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
                                  {-0x1.745d1745d1746p-4, 0x1.745d1745d1746p-59},
                                  {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
                                  {-0x1.1111111111111p-4, -0x1.1111111111111p-60},
                                  {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
                                  {-0x1.af286bca1af28p-5, -0x1.af286bca1af28p-59},
                                  {0x1.8618618618618p-5, 0x1.8618618618618p-59},
                                  {-0x1.642c8590b2164p-5, -0x1.642c8590b2164p-60}};
constexpr Dd kPiDd = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr Dd kHalfPiDd = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// The double-double evaluation's relative error is below 2^-100; the test allows 2^-95.
constexpr double kAtanSlowMargin = 0x1p-95;

// Which of the four forms the angle takes, from |y| <= |x| and the sign of x.
struct Octant {
  bool swapped;  // |y| > |x|: the angle is pi/2 -+ atan(|x| / |y|)
  bool negativeX;
};

inline int CentreIndex(double z) {
  const int j = static_cast<int>(z * 16.0 + 0.5);
  return j > 15 ? 15 : j;
}

float Atan2Slow(double ay, double ax, Octant o, bool negativeY) {
  NoteAtan2SlowPath();
  const Dd z = o.swapped ? Div(ax, ay) : Div(ay, ax);
  const int j = CentreIndex(z.hi);
  const double c = j * 0.0625;
  const Dd reduced = Div(Add(z, -c), Add(Mul(z, c), 1.0));
  const Dd atanReduced = Mul(reduced, HornerDd(kAtanSeriesDd, Mul(reduced, reduced)));
  const Dd a = Add(kAtanCentreDd[j], atanReduced);
  Dd r;
  if (!o.swapped) {
    r = o.negativeX ? Add(kPiDd, Neg(a)) : a;
  } else {
    r = o.negativeX ? Add(kHalfPiDd, a) : Add(kHalfPiDd, Neg(a));
  }
  if (negativeY) r = Neg(r);
  float out = 0.0f;
  if (RoundToFloat(r.hi, r.lo, (r.hi < 0 ? -r.hi : r.hi) * kAtanSlowMargin, &out)) return out;
  // atan z lies strictly between z (1 - z^2 / 3) and z. Only for a tiny z is that interval too
  // narrow for a double-double; when z is then exactly halfway between two floats (possible
  // only among subnormal results), the angle rounds towards zero.
  if (!o.swapped && !o.negativeX && z.lo == 0.0 && z.hi < 0x1p-60) {
    const double below = std::bit_cast<double>(std::bit_cast<std::uint64_t>(z.hi) - 1);
    const float f = static_cast<float>(below);
    return negativeY ? -f : f;
  }
  NoteUndecided();
  RoundToFloat(r.hi, r.lo, 0.0, &out);
  return out;
}

// The correctly rounded float of an angle given by its sign and a float constant's bits.
inline float Signed(bool negative, std::uint32_t bits) {
  const float v = std::bit_cast<float>(bits);
  return negative ? -v : v;
}
constexpr std::uint32_t kPiBits = 0x40490fdbu;              // pi rounded to float
constexpr std::uint32_t kHalfPiBits = 0x3fc90fdbu;          // pi / 2
constexpr std::uint32_t kQuarterPiBits = 0x3f490fdbu;       // pi / 4
constexpr std::uint32_t kThreeQuarterPiBits = 0x4016cbe4u;  // 3 pi / 4

}  // namespace

float Atan2f(float y, float x) {
  if (x != x || y != y) return y + x;
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const bool negativeY = std::bit_cast<std::uint32_t>(y) >> 31;
  const bool negativeX = std::bit_cast<std::uint32_t>(x) >> 31;
  const float ayf = negativeY ? -y : y;
  const float axf = negativeX ? -x : x;
  if (ayf == 0.0f) return negativeX ? Signed(negativeY, kPiBits) : y;  // +-0 or +-pi
  if (axf == 0.0f) return Signed(negativeY, kHalfPiBits);
  if (ayf == kInf) {
    if (axf == kInf) return Signed(negativeY, negativeX ? kThreeQuarterPiBits : kQuarterPiBits);
    return Signed(negativeY, kHalfPiBits);
  }
  if (axf == kInf) return negativeX ? Signed(negativeY, kPiBits) : (negativeY ? -0.0f : 0.0f);

  const double ay = ayf, ax = axf;
  const Octant o{ay > ax, negativeX};
  const double lo = o.swapped ? ax : ay, hi = o.swapped ? ay : ax;
  const int j = CentreIndex(lo / hi);
  const double a = kAtanCentre[j] + AtanSmall(ReducedRatio(lo, hi, j * 0.0625));
  double r;
  if (!o.swapped) {
    r = o.negativeX ? kPi - a : a;
  } else {
    r = o.negativeX ? kHalfPi + a : kHalfPi - a;
  }
  if (negativeY) r = -r;
  float out = 0.0f;
  if (RoundToFloat(r, 0.0, (r < 0 ? -r : r) * kAtanFastMargin, &out)) return out;
  return Atan2Slow(ay, ax, o, negativeY);
}

}  // namespace kelvane::crmath
