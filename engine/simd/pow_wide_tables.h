// The baseline rows' powf tables: the table core of pow_tables.h with 64 entries a table, where
// look-ups are scalar loads whatever a table's size, so the series can be shorter (AVX-512
// keeps 16 entries, one permute each). The same steps as pow_tables.h, with these figures.
//
// Reduction: m in [0.734375, 1.46875) in 64 intervals of 2^17 float bit patterns, i =
// (bits(m) - kPowReduceBase) >> 17; bits(double m) >> 46 gives i + 30 (mod 64), the entries'
// order. For each, a 20-bit inv_c near 2 / (ends' sum) and log2(1 / inv_c) rounded to double
// (|log2 c_p| <= 0.547). r = m inv_c - 1 is exact, |r| <= 0.007753 (largest over the
// intervals' ends). log2(1 + r) by its Taylor series to r^5.
//
// Error bound (every path, with or without fused multiply-adds):
// - The log part: truncation |y| |r|^6 / (6 (1 - |r|) ln 2) < |y| 2^-44.111. Roundings, in units
//   of 2^-53 |y|: the coefficients and Estrin's evaluation of Q' (1 + 3.4 of sum |q_n r^n| <=
//   1.45) times |r|, and r Q' when not fused (of |r Q| <= 0.0112): below 0.061; log2 c_p and
//   l'_p (0.547 each): 1.094; and 0.0112 from the sums: 1.17 in all. E_L = 2^-44.111 +
//   1.17 * 2^-53 < 1.856 * 2^-45.
// - The sums as in pow_tables.h (|log2(1 + r)| <= 0.0112 here): E_T = 2^-44.75.
// - 2^t = 2^n 2^(j/64) 2^g, 64 n + j = round(64 t), g exact, |g| <= 1/128. P(g), Taylor series of
//   2^g to g^4: truncation (|g| ln 2)^5 / 5! e^(|g| ln 2) of 2^g >= 2^(-1/128): below 2^-44.535;
//   the coefficients (1) and Estrin's evaluation (4) of sum |p_k g^k| <= 1.0055, the table
//   entry 1, the product 1: E_X = 2^-44.535 + 7.03 * 2^-53 < 1.408 * 2^-45.
// (For the exponents of levels the rounding test's distance is near 2^-43.5, so about one lane
// in 2^19 goes to the scalar function.)
#pragma once

#include <bit>
#include <cstdint>

#include "engine/simd/pow_tables.h"

namespace kelvane::simd {
namespace {

// inv_c of the interval with bits(double m) >> 46 = p (mod 64).
alignas(64) constexpr double kPowWideInvC[64] = {
    0x1.fc08p-1,  0x1.f4466p-1, 0x1.ecc08p-1, 0x1.e573ap-1, 0x1.de5d6p-1, 0x1.d77b6p-1,
    0x1.d0cb6p-1, 0x1.ca4b4p-1, 0x1.c3f9p-1,  0x1.bdd2cp-1, 0x1.b7d6cp-1, 0x1.b2036p-1,
    0x1.ac57p-1,  0x1.a6d02p-1, 0x1.a16d4p-1, 0x1.9c2d2p-1, 0x1.970e6p-1, 0x1.920fcp-1,
    0x1.8d302p-1, 0x1.886e6p-1, 0x1.83c98p-1, 0x1.7f406p-1, 0x1.7ad22p-1, 0x1.767dcp-1,
    0x1.72428p-1, 0x1.6e1f8p-1, 0x1.6a13cp-1, 0x1.661ecp-1, 0x1.623fap-1, 0x1.5e75cp-1,
    0x1.5ac06p+0, 0x1.571eep+0, 0x1.5390ap+0, 0x1.5015p+0,  0x1.4cab8p+0, 0x1.4953ap+0,
    0x1.460ccp+0, 0x1.42d66p+0, 0x1.3fb02p+0, 0x1.3c996p+0, 0x1.3991cp+0, 0x1.3698ep+0,
    0x1.33ae4p+0, 0x1.30d1ap+0, 0x1.2e026p+0, 0x1.2b404p+0, 0x1.288bp+0,  0x1.25e22p+0,
    0x1.23456p+0, 0x1.20b48p+0, 0x1.1e2fp+0,  0x1.1bb4ap+0, 0x1.19454p+0, 0x1.16e06p+0,
    0x1.1486p+0,  0x1.12358p+0, 0x1.0fefp+0,  0x1.0db2p+0,  0x1.0b7e6p+0, 0x1.0954p+0,
    0x1.07326p+0, 0x1.05198p+0, 0x1.03092p+0, 0x1.0101p+0,
};
// log2(1 / kPowWideInvC[p]), rounded to nearest.
alignas(64) constexpr double kPowWideLog2C[64] = {
    0x1.6fdf461d2e4f8p-7,  0x1.11cc8d0c35ea5p-5,  0x1.c4df3826464c6p-5,  0x1.3aa396bf7a15p-4,
    0x1.918ac6e6a6382p-4,  0x1.e72f037527fd6p-4,  0x1.1dccecbc18ba6p-3,  0x1.476a3a9b28d4p-3,
    0x1.7073c56f30b42p-3,  0x1.98ed9f6aafbf3p-3,  0x1.c0db86d5854dfp-3,  0x1.e840d9de2b8d8p-3,
    0x1.0790b38054dccp-2,  0x1.1ac047af2aea8p-2,  0x1.2db10e538534dp-2,  0x1.40643c051e171p-2,
    0x1.52dba3e599736p-2,  0x1.6518d46fe6eacp-2,  0x1.771d10f755648p-2,  0x1.88e9c392b7fbbp-2,
    0x1.9a8003d4a05f2p-2,  0x1.abe186df47b97p-2,  0x1.bd0f30c877b4fp-2,  0x1.ce0a816784a0bp-2,
    0x1.ded41d0165e73p-2,  0x1.ef6d41affa979p-2,  0x1.ffd7cf09760a8p-2,  0x1.0809dcdc99887p-1,
    0x1.10114a9788b05p-1,  0x1.180283968484dp-1,  -0x1.c043ad4ac208cp-2, -0x1.b0b6b3f7d06f9p-2,
    -0x1.a15323087936cp-2, -0x1.9217faccfbf79p-2, -0x1.8304b3897d7eep-2, -0x1.7418b4db0f9e4p-2,
    -0x1.6552c47827273p-2, -0x1.56b223995e0ccp-2, -0x1.483695f490399p-2, -0x1.39dea8c5f4464p-2,
    -0x1.2ba9ff38c5e74p-2, -0x1.1d983038a5973p-2, -0x1.0fa82c9b062bdp-2, -0x1.01da08fecad36p-2,
    -0x1.e857fac7496f8p-3, -0x1.cd3c066ac4eeep-3, -0x1.b260190d317cp-3,  -0x1.97c184629c6dbp-3,
    -0x1.7d5ffcf67e386p-3, -0x1.633b27c3d59d4p-3, -0x1.4950053093e57p-3, -0x1.2f9e08ff2e29dp-3,
    -0x1.1625e6c58f466p-3, -0x1.f9c8a7fa3c0ddp-4, -0x1.c7b66be0edce9p-4, -0x1.960b77fb6f6f6p-4,
    -0x1.64ce0fab1fa4bp-4, -0x1.33f6e70c7e7fcp-4, -0x1.0386a9b00ef62p-4, -0x1.a6fbed7681b1cp-5,
    -0x1.47a9ea5addbd8p-5, -0x1.d23b2a73a25e5p-6, -0x1.16a3c92a45987p-6, -0x1.720c2ab2312a9p-8,
};
// 2^(j / 64), rounded to nearest.
alignas(64) constexpr double kPowWideExp2J[64] = {
    0x1p+0,
    0x1.02c9a3e778061p+0,
    0x1.059b0d3158574p+0,
    0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0,
    0x1.0e3ec32d3d1a2p+0,
    0x1.11301d0125b51p+0,
    0x1.1429aaea92dep+0,
    0x1.172b83c7d517bp+0,
    0x1.1a35beb6fcb75p+0,
    0x1.1d4873168b9aap+0,
    0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0,
    0x1.26b4565e27cddp+0,
    0x1.29e9df51fdee1p+0,
    0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0,
    0x1.33c08b26416ffp+0,
    0x1.371a7373aa9cbp+0,
    0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0,
    0x1.4160a21f72e2ap+0,
    0x1.44e086061892dp+0,
    0x1.486a2b5c13cdp+0,
    0x1.4bfdad5362a27p+0,
    0x1.4f9b2769d2ca7p+0,
    0x1.5342b569d4f82p+0,
    0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0,
    0x1.5e76f15ad2148p+0,
    0x1.6247eb03a5585p+0,
    0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0,
    0x1.6dfb23c651a2fp+0,
    0x1.71f75e8ec5f74p+0,
    0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0,
    0x1.7e2f336cf4e62p+0,
    0x1.82589994cce13p+0,
    0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0,
    0x1.8f1ae99157736p+0,
    0x1.93737b0cdc5e5p+0,
    0x1.97d829fde4e5p+0,
    0x1.9c49182a3f09p+0,
    0x1.a0c667b5de565p+0,
    0x1.a5503b23e255dp+0,
    0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0,
    0x1.b33a2b84f15fbp+0,
    0x1.b7f76f2fb5e47p+0,
    0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0,
    0x1.c67f12e57d14bp+0,
    0x1.cb720dcef9069p+0,
    0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0,
    0x1.da9e603db3285p+0,
    0x1.dfc97337b9b5fp+0,
    0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0,
    0x1.efa1bee615a27p+0,
    0x1.f50765b6e454p+0,
    0x1.fa7c1819e90d8p+0,
};

// kPowWideExp2J[j] as bit patterns less j 2^46 (a double all the same), for the scale's sum.
struct PowWideExp2Bits {
  double entries[64];
};
constexpr PowWideExp2Bits kPowWideExp2JLessJ = [] {
  PowWideExp2Bits out{};
  for (int j = 0; j < 64; ++j)
    out.entries[j] = std::bit_cast<double>(std::bit_cast<std::int64_t>(kPowWideExp2J[j]) -
                                           (std::int64_t{j} << 46));
  return out;
}();

constexpr PowTableCore kPowWideCore{
    6,
    0,  // bits(double m) >> 46 as it is
    30, kPowWideInvC, kPowWideLog2C, kPowWideExp2J, kPowWideExp2JLessJ.entries,        5,
    5,  false,        0.007753,      0.547,         {0x1.ep-45, kPowErrorT, 0x1.7p-45}};

}  // namespace
}  // namespace kelvane::simd
