// log2 x in double-double, for the slow paths of powf and for logf: x = m 2^k with m in
// [sqrt(1/2), sqrt(2)), log2 m = s sum(2 / ((2 n + 1) ln 2) s^(2n)), s = (m - 1) / (m + 1).
#pragma once

#include "engine/crmath/double_double.h"
#include "engine/crmath/reduce_around_one.h"

namespace kelvane::crmath {

// 2 / ((2 n + 1) ln 2) in double-double (truncation after n = 20 below 2^-107).
constexpr Dd kLog2SeriesDd[21] = {
    {0x1.71547652b82fep+1, 0x1.777d0ffda0d24p-55},  {0x1.ec709dc3a03fdp-1, 0x1.d27f05548af0cp-55},
    {0x1.2776c50ef9bfep-1, 0x1.e4b29ccc535d4p-55},  {0x1.a61762a7aded9p-2, 0x1.fb22e490ee2f0p-57},
    {0x1.484b13d7c02a9p-2, -0x1.e55fc724e0a2cp-60}, {0x1.0c9a84994022dp-2, 0x1.42b91d166906ap-57},
    {0x1.c68f568d31760p-3, 0x1.ce23c4e96378ep-59},  {0x1.89f3b1694cffep-3, -0x1.2339777c86c81p-60},
    {0x1.5b9ac9b743f0dp-3, 0x1.0d0e5e1d8f408p-57},  {0x1.3703c1f4d0ffep-3, 0x1.926b2bc99b1edp-57},
    {0x1.1964ec6fc9491p-3, -0x1.5893679f61360p-58}, {0x1.00ecd7e080215p-3, -0x1.110d2c873714bp-59},
    {0x1.d8be0817f5ffep-4, -0x1.c5489eb91437ap-58}, {0x1.b5b96fca558e1p-4, 0x1.2ce2af6797f27p-58},
    {0x1.9789566cee8d2p-4, -0x1.f30a72c383f5fp-59}, {0x1.7d3e699fb5deep-4, -0x1.f1ae2d6bf787bp-58},
    {0x1.66235b77002e7p-4, -0x1.f8bd07c43d43bp-60}, {0x1.51ac4eec8b247p-4, 0x1.97a78ea05f460p-58},
    {0x1.3f6ba49a91758p-4, 0x1.2e9794c137876p-58},  {0x1.2f0a39b3764ebp-4, -0x1.084f5f2e6f6bep-58},
    {0x1.2041ebf5a27cdp-4, -0x1.c338c4af4ac44p-58}};
constexpr Dd kLn2Dd = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

// k + log2 m within about 2^-100 of its magnitude: |s| <= 0.1716, the series, the division and
// the sum each err by about 2^-104, and for k other than 0, |k + log2 m| >= 1/2 cancels nothing.
inline Dd Log2Dd(Reduced r) {
  const Dd s = Div(r.m - 1.0, r.m + 1.0);  // m - 1 and m + 1 are exact
  const Dd log2m = Mul(s, HornerDd(kLog2SeriesDd, Mul(s, s)));
  return Add(log2m, static_cast<double>(r.k));
}

}  // namespace kelvane::crmath
