#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/block_io.h"
#include "engine/cpu_path_kernels.h"
#include "engine/key_block.h"
#include "engine/key_cache_rows.h"
#include "engine/simd/math_rows.h"
#include "platform/crt_random.h"

// Compiled once per processor path, into the namespace KELVANE_PATH_NS.
namespace kelvane::KELVANE_PATH_NS {

namespace {

constexpr std::int32_t N = kLanes;

// A pixel's BandZone as a float, so that the zone selections vectorise alongside the float
// values, and the bit of a zone in a set of zones.
constexpr float ZoneValue(BandZone zone) { return static_cast<float>(static_cast<int>(zone)); }
constexpr float kShadowZone = ZoneValue(BandZone::Shadow);
constexpr float kHighlightZone = ZoneValue(BandZone::Highlight);
constexpr float kMidZone = ZoneValue(BandZone::Mid);
constexpr float kShadowBlendZone = ZoneValue(BandZone::ShadowBlend);
constexpr float kHighlightBlendZone = ZoneValue(BandZone::HighlightBlend);
constexpr std::uint32_t ZoneBit(BandZone zone) { return 1u << static_cast<int>(zone); }
// The zones whose blend reads each band group.
constexpr std::uint32_t kShadowGroupZones =
    ZoneBit(BandZone::Shadow) | ZoneBit(BandZone::ShadowBlend);
constexpr std::uint32_t kMidtoneGroupZones =
    ZoneBit(BandZone::Mid) | ZoneBit(BandZone::ShadowBlend) | ZoneBit(BandZone::HighlightBlend);
constexpr std::uint32_t kHighlightGroupZones =
    ZoneBit(BandZone::Highlight) | ZoneBit(BandZone::HighlightBlend);

struct FastTerms {
  const PipelineTerms& p;
  BlockKey key;
  bool identity[kToneBandCount];
  // Each group's level exponent, prepared once for the row's power calls.
  simd::PowfPrepared power[kToneBandCount];

  explicit FastTerms(const PipelineTerms& terms) : p(terms), key(terms.key) {
    for (int group = 0; group < kToneBandCount; ++group) {
      const float exponent = terms.group[group].level.exponent;
      identity[group] = exponent == 1.0f;
      PreparePowf(exponent, power[group]);
    }
  }
};

// The blend positions, in a second pass: only blocks with pixels in a blend zone need the
// divisions. The first test that holds decides the zone, so a position is read only in the
// zone of its own blend. Luma is a fraction of full scale as it stands (full scale is 1).
template <bool kShadowBlend, bool kHighlightBlend>
KELVANE_ALWAYS_INLINE inline void BlendPositions(const PipelineTerms& p, const float* luma,
                                                 const float* zone, float* t, std::int32_t n) {
  static_assert(working_range::kFullScale == 1.0f);
  const float shadowThreshold = p.shadowThreshold;
  const float highlightThreshold = p.highlightThreshold;
  const float shadowEnd = p.shadowEnd;
  const float highlightStart = p.highlightStart;
  for (std::int32_t j = 0; j < n; ++j) {
    const float y = luma[j];
    float position = 0.0f;
    if (kHighlightBlend) {
      position = zone[j] == kHighlightBlendZone
                     ? (y - highlightStart) / (highlightThreshold - highlightStart)
                     : position;
    }
    if (kShadowBlend) {
      position = zone[j] == kShadowBlendZone ? (y - shadowThreshold) / (shadowEnd - shadowThreshold)
                                             : position;
    }
    t[j] = position;
  }
}

// The zone tests of the tonal blend as selections: later tests override earlier defaults, so
// the first test that holds decides. Returns the set of zones that some pixel lies in (ZoneBit).
KELVANE_ALWAYS_INLINE inline std::uint32_t PickBands(const PipelineTerms& p, const float* luma,
                                                     float* zone, float* t, std::int32_t n) {
  const float shadowThreshold = p.shadowThreshold;
  const float highlightThreshold = p.highlightThreshold;
  const float shadowEnd = p.shadowEnd;
  const float highlightStart = p.highlightStart;
  std::uint32_t zones = 0;
  for (std::int32_t j = 0; j < n; ++j) {
    const float y = luma[j];
    float z = kMidZone;
    z = y > highlightStart ? kHighlightBlendZone : z;
    z = ((shadowThreshold < y) & (y < shadowEnd)) ? kShadowBlendZone : z;
    z = ((shadowEnd < y) & (y < highlightStart)) ? kMidZone : z;
    z = y >= highlightThreshold ? kHighlightZone : z;
    z = y <= shadowThreshold ? kShadowZone : z;
    zone[j] = z;
#if defined(__AVX2__)
    zones |= 1u << static_cast<std::uint32_t>(z);  // ZoneBit, by a shift for each lane
#else
    // Compares: the baseline has no shift by a count for each lane.
    zones |= (z == kShadowZone ? ZoneBit(BandZone::Shadow) : 0u) |
             (z == kHighlightZone ? ZoneBit(BandZone::Highlight) : 0u) |
             (z == kMidZone ? ZoneBit(BandZone::Mid) : 0u) |
             (z == kShadowBlendZone ? ZoneBit(BandZone::ShadowBlend) : 0u) |
             (z == kHighlightBlendZone ? ZoneBit(BandZone::HighlightBlend) : 0u);
#endif
  }
  const bool shadowBlends = (zones & ZoneBit(BandZone::ShadowBlend)) != 0;
  const bool highlightBlends = (zones & ZoneBit(BandZone::HighlightBlend)) != 0;
  if (shadowBlends && highlightBlends) {
    BlendPositions<true, true>(p, luma, zone, t, n);
  } else if (shadowBlends) {
    BlendPositions<true, false>(p, luma, zone, t, n);
  } else if (highlightBlends) {
    BlendPositions<false, true>(p, luma, zone, t, n);
  } else {
    for (std::int32_t j = 0; j < n; ++j) t[j] = 0.0f;
  }
  return zones;
}

inline float Blend(float zone, float t, float s, float d, float h) {
  const float shadowBlend = (d - s) * t + s;
  const float highlightBlend = (h - d) * t + d;
  float r = d;
  r = zone == kShadowZone ? s : r;
  r = zone == kHighlightZone ? h : r;
  r = zone == kShadowBlendZone ? shadowBlend : r;
  r = zone == kHighlightBlendZone ? highlightBlend : r;
  return r;
}

// Blend where every pixel of the block lies in the zone kOnly (Blend's value there, without the
// selections), or in any zone (kAnyZone).
constexpr int kAnyZone = -1;
template <int kOnly>
KELVANE_ALWAYS_INLINE inline float BlendIn(float zone, float t, float s, float d, float h) {
  if constexpr (kOnly == static_cast<int>(BandZone::Shadow)) {
    return s;
  } else if constexpr (kOnly == static_cast<int>(BandZone::Highlight)) {
    return h;
  } else if constexpr (kOnly == static_cast<int>(BandZone::Mid)) {
    return d;
  } else if constexpr (kOnly == static_cast<int>(BandZone::ShadowBlend)) {
    return (d - s) * t + s;
  } else if constexpr (kOnly == static_cast<int>(BandZone::HighlightBlend)) {
    return (h - d) * t + d;
  } else {
    return Blend(zone, t, s, d, h);
  }
}

// The input-levels base of one group, as the level curve computes it (the powers then replace
// it in place).
template <bool kNegativeBaseToZero>
inline void LevelBases(const LevelTerms& t, const float* yd, float* base, std::int32_t n) {
  const float blackIn = t.blackIn;
  const float rangeIn = t.rangeIn;
  for (std::int32_t j = 0; j < n; ++j) {
    const float ratio = (yd[j] - blackIn) / rangeIn;
    const float step = yd[j] > blackIn ? 1.0f : 0.0f;
    float b = rangeIn == 0.0f ? step : ratio;
    if (kNegativeBaseToZero) b = b < 0.0f ? 0.0f : b;
    base[j] = b;
  }
}

// Whether any of n flags is set, eight bytes at a time (a byte-wise loop stays scalar).
inline bool AnyTrue(const bool* flags, std::int32_t n) {
  std::uint64_t any = 0;
  std::int32_t j = 0;
  for (; j + 8 <= n; j += 8) {
    std::uint64_t eight;
    std::memcpy(&eight, flags + j, 8);
    any |= eight;
  }
  for (; j < n; ++j) any |= flags[j] ? 1u : 0u;
  return any != 0;
}

// The powers of the level curves and their output stage, which the blend loop applies (so the
// curves stay in registers).
struct LevelCurves {
  alignas(cpu::kVectorBytes) float power[kToneBandCount][N];
  float rangeOut[kToneBandCount];
  float blackOut[kToneBandCount];
};

// Arrays of a corrected block kept once in the row's frame and reused by each of its blocks: a
// block function's own frame over a page would be probed on every call on Windows. Only arrays
// that the blend loops read unconditionally: a load through a pointer that the compiler sinks
// into one selection's branch keeps the loop from vectorising (the curves and positions stay in
// the block's frame).
struct BlockScratch {
  Block b;  // the block's planes, replaced by its corrected planes
  alignas(cpu::kVectorBytes) float keys[N];
  alignas(cpu::kVectorBytes) float zone[N];
  // Which powers each pixel's blend reads.
  alignas(cpu::kVectorBytes) bool needs[kToneBandCount][N];
};

// The zones whose blend reads a band group's power.
constexpr std::uint32_t GroupZones(int group) {
  return group == kShadowGroup    ? kShadowGroupZones
         : group == kMidtoneGroup ? kMidtoneGroupZones
                                  : kHighlightGroupZones;
}

// Level curves in stages: every read group's base (vectorised), the powers that the blend
// reads (one call each, skipped where the key is 0); the blend and the key follow in the
// caller's loop. A group that no pixel of the block reads is left out. zones: the block's
// (PickBands).
inline void LevelPowers(const FastTerms& f, const float* yd, const float* k, const float* zone,
                        std::uint32_t zones, LevelCurves& curves, BlockScratch& scratch,
                        std::int32_t count) {
  constexpr std::int32_t n = N;
  float(&power)[kToneBandCount][N] = curves.power;
  float* rangeOut = curves.rangeOut;
  float* blackOut = curves.blackOut;
  const PipelineTerms& p = f.p;
  // Which powers each pixel's blend reads: the master's and those of its zone, none where the
  // key is 0 (nullptr: none). A group that every zone of the block reads needs the master's
  // flags, and one that none reads needs none: only blocks with a group between the two test
  // each pixel's zone.
  bool(&flags)[kToneBandCount][N] = scratch.needs;
  const bool* needs[kToneBandCount];
  needs[kMasterGroup] = flags[kMasterGroup];
  bool zoneTests = false;
  for (int group = 0; group < kToneBandCount; ++group) {
    if (group == kMasterGroup) continue;
    const std::uint32_t reading = GroupZones(group);
    needs[group] = (zones & reading) == 0    ? nullptr
                   : (zones & ~reading) == 0 ? flags[kMasterGroup]
                                             : flags[group];
    zoneTests |= needs[group] == flags[group];
  }
  if (zoneTests) {
    for (std::int32_t j = 0; j < n; ++j) {
      const float z = zone[j];
      const bool keyed = k[j] != 0.0f;
      flags[kMasterGroup][j] = keyed;
      flags[kShadowGroup][j] = keyed & ((z == kShadowZone) | (z == kShadowBlendZone));
      flags[kMidtoneGroup][j] =
          keyed & ((z == kMidZone) | (z == kShadowBlendZone) | (z == kHighlightBlendZone));
      flags[kHighlightGroup][j] = keyed & ((z == kHighlightZone) | (z == kHighlightBlendZone));
    }
  } else {
    for (std::int32_t j = 0; j < n; ++j) flags[kMasterGroup][j] = k[j] != 0.0f;
  }
  // Only the powers that are read, in one row call a group that gives powf's own values. On the
  // AVX-512 path after every group's bases, so that no call waits on its own bases' divisions
  // (frames 3-7 % faster there; 1 % slower on the baseline, where each call follows its bases).
  constexpr bool kBasesFirst = cpu::kThisPath == cpu::Path::Avx512;
  bool called[kToneBandCount] = {};
  for (int group = 0; group < kToneBandCount; ++group) {
    const LevelTerms& level = p.group[group].level;
    rangeOut[group] = level.rangeOut;
    blackOut[group] = level.blackOut;
    if (needs[group] == nullptr || !AnyTrue(needs[group], n)) {
      // Selected away everywhere; a defined value all the same.
      for (std::int32_t j = 0; j < n; ++j) power[group][j] = 0.0f;
      continue;
    }
    // powf(x, 1) is x for every x, so an exponent of exactly 1 needs no call; elsewhere the
    // bases only give the powers that are not read a defined value. The powers replace the
    // bases in place (which the row call allows), so the frame holds no copy.
    float* const base = power[group];
    if (level.integralExponent) {
      LevelBases<false>(level, yd, base, n);
    } else {
      LevelBases<true>(level, yd, base, n);
    }
    called[group] = !f.identity[group];
    if (!kBasesFirst && called[group]) PowfWhere(f.power[group], base, needs[group], base, count);
  }
  if (kBasesFirst)
    for (int group = 0; group < kToneBandCount; ++group)
      if (called[group]) PowfWhere(f.power[group], power[group], needs[group], power[group], count);
}

// The corrected luma of a pixel from the level curves.
template <int kOnly = kAnyZone>
KELVANE_ALWAYS_INLINE inline float CorrectedLumaAt(const LevelCurves& c, std::int32_t j, float zone,
                                                   float t, float y, float k) {
  const float master =
      c.power[kMasterGroup][j] * c.rangeOut[kMasterGroup] + c.blackOut[kMasterGroup];
  const float shadow =
      c.power[kShadowGroup][j] * c.rangeOut[kShadowGroup] + c.blackOut[kShadowGroup];
  const float midtone =
      c.power[kMidtoneGroup][j] * c.rangeOut[kMidtoneGroup] + c.blackOut[kMidtoneGroup];
  const float highlight =
      c.power[kHighlightGroup][j] * c.rangeOut[kHighlightGroup] + c.blackOut[kHighlightGroup];
  const float band = BlendIn<kOnly>(zone, t, shadow, midtone, highlight);
  return KeyedAverage(band, master, y, k);
}

inline void CorrectedLuma(const LevelCurves& curves, const float* y, const float* k,
                          const float* zone, const float* t, float* outY) {
  const LevelCurves& c = curves;
  for (std::int32_t j = 0; j < N; ++j) outY[j] = CorrectedLumaAt(c, j, zone[j], t[j], y[j], k[j]);
}

// The chroma of a block. A band group whose zones no pixel of the block lies in is selected
// away everywhere by the blend, so it is left out (as 0); kOnly as BlendIn.
template <bool kShadows, bool kMidtones, bool kHighlights, int kOnly = kAnyZone>
KELVANE_ALWAYS_INLINE inline void CorrectedChromaOf(const PipelineTerms& p, const Block& b,
                                                    const LevelCurves& curves, const float* zone,
                                                    const float* t, const float* k, float* outY,
                                                    float* outU, float* outV, std::int32_t n) {
  // Local copies: the vectoriser leaves loops alone that read through references.
  const GroupTerms master = p.group[kMasterGroup];
  const GroupTerms shadow = p.group[kShadowGroup];
  const GroupTerms midtone = p.group[kMidtoneGroup];
  const GroupTerms highlight = p.group[kHighlightGroup];
  for (std::int32_t j = 0; j < n; ++j) {
    const float u = b.u[j];
    const float v = b.v[j];
    const float um = BalanceChroma(master.targetU, u, master.mix, master.saturation);
    const float vm = BalanceChroma(master.targetV, v, master.mix, master.saturation);
    float us = 0.0f, vs = 0.0f, umid = 0.0f, vmid = 0.0f, uh = 0.0f, vh = 0.0f;
    if (kShadows) {
      const float usr = u * shadow.cosPhi - v * shadow.sinPhi;
      const float vsr = u * shadow.sinPhi + v * shadow.cosPhi;
      us = BalanceChroma(shadow.targetU, usr, shadow.mix, shadow.saturation);
      vs = BalanceChroma(shadow.targetV, vsr, shadow.mix, shadow.saturation);
    }
    if (kMidtones) {
      const float umr = u * midtone.cosPhi - v * midtone.sinPhi;
      const float vmr = u * midtone.sinPhi + v * midtone.cosPhi;
      umid = BalanceChroma(midtone.targetU, umr, midtone.mix, midtone.saturation);
      vmid = BalanceChroma(midtone.targetV, vmr, midtone.mix, midtone.saturation);
    }
    if (kHighlights) {
      const float uhr = u * highlight.cosPhi - v * highlight.sinPhi;
      const float vhr = u * highlight.sinPhi + v * highlight.cosPhi;
      uh = BalanceChroma(highlight.targetU, uhr, highlight.mix, highlight.saturation);
      vh = BalanceChroma(highlight.targetV, vhr, highlight.mix, highlight.saturation);
    }
    const float bandU = BlendIn<kOnly>(zone[j], t[j], us, umid, uh);
    const float bandV = BlendIn<kOnly>(zone[j], t[j], vs, vmid, vh);
    outY[j] = CorrectedLumaAt<kOnly>(curves, j, zone[j], t[j], b.y[j], k[j]);
    outU[j] = KeyedAverage(bandU, um, u, k[j]);
    outV[j] = KeyedAverage(bandV, vm, v, k[j]);
  }
}

// The corrected pixels of a composite block: the level curves' blend and the chroma in one loop.
// zones: the set of zones its pixels lie in (PickBands). Blocks in one zone (most of a smooth
// picture) take the variants without the zone selections.
KELVANE_ALWAYS_INLINE inline void CorrectedPixels(const PipelineTerms& p, const Block& b,
                                                  const LevelCurves& curves, std::uint32_t zones,
                                                  const float* zone, const float* t, const float* k,
                                                  float* outY, float* outU, float* outV,
                                                  std::int32_t n) {
  constexpr int kShadow = static_cast<int>(BandZone::Shadow);
  constexpr int kHighlight = static_cast<int>(BandZone::Highlight);
  constexpr int kMid = static_cast<int>(BandZone::Mid);
  constexpr int kShadowBlend = static_cast<int>(BandZone::ShadowBlend);
  constexpr int kHighlightBlend = static_cast<int>(BandZone::HighlightBlend);
  switch (zones) {
    case ZoneBit(BandZone::Shadow):
      return CorrectedChromaOf<true, false, false, kShadow>(p, b, curves, zone, t, k, outY, outU,
                                                            outV, n);
    case ZoneBit(BandZone::Highlight):
      return CorrectedChromaOf<false, false, true, kHighlight>(p, b, curves, zone, t, k, outY, outU,
                                                               outV, n);
    case ZoneBit(BandZone::Mid):
      return CorrectedChromaOf<false, true, false, kMid>(p, b, curves, zone, t, k, outY, outU, outV,
                                                         n);
    case ZoneBit(BandZone::ShadowBlend):
      return CorrectedChromaOf<true, true, false, kShadowBlend>(p, b, curves, zone, t, k, outY,
                                                                outU, outV, n);
    case ZoneBit(BandZone::HighlightBlend):
      return CorrectedChromaOf<false, true, true, kHighlightBlend>(p, b, curves, zone, t, k, outY,
                                                                   outU, outV, n);
    default: break;
  }
  const bool shadows = (zones & kShadowGroupZones) != 0;
  const bool midtones = (zones & kMidtoneGroupZones) != 0;
  const bool highlights = (zones & kHighlightGroupZones) != 0;
  // Direct calls, so that each variant is inlined into the caller's vector clones.
  switch ((shadows ? 4 : 0) | (midtones ? 2 : 0) | (highlights ? 1 : 0)) {
    case 0:
      return CorrectedChromaOf<false, false, false>(p, b, curves, zone, t, k, outY, outU, outV, n);
    case 1:
      return CorrectedChromaOf<false, false, true>(p, b, curves, zone, t, k, outY, outU, outV, n);
    case 2:
      return CorrectedChromaOf<false, true, false>(p, b, curves, zone, t, k, outY, outU, outV, n);
    case 3:
      return CorrectedChromaOf<false, true, true>(p, b, curves, zone, t, k, outY, outU, outV, n);
    case 4:
      return CorrectedChromaOf<true, false, false>(p, b, curves, zone, t, k, outY, outU, outV, n);
    case 5:
      return CorrectedChromaOf<true, false, true>(p, b, curves, zone, t, k, outY, outU, outV, n);
    case 6:
      return CorrectedChromaOf<true, true, false>(p, b, curves, zone, t, k, outY, outU, outV, n);
    default:
      return CorrectedChromaOf<true, true, true>(p, b, curves, zone, t, k, outY, outU, outV, n);
  }
}

template <class Rows>
KELVANE_ALWAYS_INLINE inline void StoreNeutral(const Rows& rows, unsigned char* out, const float* y,
                                               const float* a, std::int32_t n) {
  alignas(cpu::kVectorBytes) float v[N];
  alignas(cpu::kVectorBytes) float u[N];
  for (std::int32_t j = 0; j < N; ++j) {
    v[j] = working_range::kNeutralV;
    u[j] = working_range::kNeutralU;
  }
  rows.Store(out, v, u, y, a, n);
}

// Whether every key of the block is 0, padding lanes included (they are keyed too).
KELVANE_ALWAYS_INLINE inline bool KeyedNowhere(const float* k) {
  std::uint32_t keyed = 0;
  for (std::int32_t j = 0; j < N; ++j) keyed |= k[j] != 0.0f ? 1u : 0u;
  return keyed == 0;
}

// The block's keys: those the caller took from the key cache, or else the block key's.
KELVANE_ALWAYS_INLINE inline const float* BlockKeys(const FastTerms& f, const Block& b,
                                                    const float* cached, float* k, std::int32_t n) {
  if (cached != nullptr) return cached;
  f.key.Compute(b.y, b.u, b.v, k, n);
  return k;
}

template <class Rows>
void MaskBlock(const FastTerms& f, const Rows& rows, const unsigned char* in, unsigned char* out,
               std::int32_t n, const int*, const float* cachedKeys, BlockScratch&) {
  Block b;
  rows.Load(in, b, n);
  alignas(cpu::kVectorBytes) float keys[N];
  const float* k = BlockKeys(f, b, cachedKeys, keys, n);
  alignas(cpu::kVectorBytes) float mask[N];
  for (std::int32_t j = 0; j < N; ++j) mask[j] = k[j] * working_range::kMaskScale;
  StoreNeutral(rows, out, mask, b.a, n);
}

// The key does not reach this view, so it is not computed.
template <class Rows>
void TonalRangeBlock(const FastTerms& f, const Rows& rows, const unsigned char* in,
                     unsigned char* out, std::int32_t n, const int*, const float*, BlockScratch&) {
  const PipelineTerms& p = f.p;
  Block b;
  rows.Load(in, b, n);
  alignas(cpu::kVectorBytes) float zone[N];
  alignas(cpu::kVectorBytes) float t[N];
  alignas(cpu::kVectorBytes) float luma[N];
  PickBands(p, b.y, zone, t, N);
  for (std::int32_t j = 0; j < N; ++j) {
    luma[j] = Blend(zone[j], t[j], 0.0f, working_range::kHalfScale, working_range::kFullScale);
  }
  StoreNeutral(rows, out, luma, b.a, n);
}

// random: the block's dither draws (kDither only); cachedKeys: the block's keys, or nullptr;
// scratch: the row's arrays for this block, which nothing else the block reads or writes lies
// in (__restrict: the loops between the rows and the planes then need no overlap tests).
template <bool kLumaOnly, bool kDither, class Rows>
void CorrectedBlock(const FastTerms& f, const Rows& rows, const unsigned char* in,
                    unsigned char* out, std::int32_t n, const int* random, const float* cachedKeys,
                    BlockScratch& __restrict scratch) {
  const PipelineTerms& p = f.p;
  Block& b = scratch.b;
  rows.Load(in, b, n);
  float* const k = scratch.keys;
  const float* const keys = BlockKeys(f, b, cachedKeys, k, n);
  // A key of exactly 0 keeps the input pixel (KeyedAverage): a block keyed 0 throughout is its
  // input, stored as the corrected values would be.
  if (KeyedNowhere(keys)) {
    if (kLumaOnly) return StoreNeutral(rows, out, b.y, b.a, n);
    return rows.Store(out, b.v, b.u, b.y, b.a, n);
  }
  // Cached keys are copied beside the planes, so that the blend loops know that the planes they
  // write do not overlap the keys (else each loop is compiled twice, with an overlap test).
  if (keys != k) std::memcpy(k, keys, sizeof scratch.keys);
  alignas(cpu::kVectorBytes) float yd[N];
  if (kDither) {
    for (std::int32_t j = 0; j < N; ++j) yd[j] = DitheredLuma(b.y[j], random[j]);
  } else {
    for (std::int32_t j = 0; j < N; ++j) yd[j] = b.y[j];
  }
  float* const zone = scratch.zone;
  alignas(cpu::kVectorBytes) float t[N];
  const std::uint32_t zones = PickBands(p, yd, zone, t, N);
  LevelCurves curves;
  LevelPowers(f, yd, k, zone, zones, curves, scratch, n);
  // The corrected planes replace the block's own (each pixel is read before it is written).
  if (kLumaOnly) {
    CorrectedLuma(curves, b.y, k, zone, t, b.y);
    StoreNeutral(rows, out, b.y, b.a, n);
    return;
  }
  CorrectedPixels(p, b, curves, zones, zone, t, k, b.y, b.u, b.v, N);
  rows.Store(out, b.v, b.u, b.y, b.a, n);
}

template <class Rows>
using BlockFn = void (*)(const FastTerms&, const Rows&, const unsigned char*, unsigned char*,
                         std::int32_t, const int*, const float*, BlockScratch&);

template <class Rows>
struct BlockChoice {
  BlockFn<Rows> fn;
  bool draws;  // the block reads dither draws
  bool keyed;  // the block reads the key
};

template <class Rows>
BlockChoice<Rows> ChooseBlock(const PipelineTerms& terms) {
  switch (terms.mode) {
    case OutputMode::Mask: return {MaskBlock<Rows>, false, true};
    case OutputMode::TonalRange: return {TonalRangeBlock<Rows>, false, false};
    case OutputMode::Luma:
      return terms.dither ? BlockChoice<Rows>{CorrectedBlock<true, true, Rows>, true, true}
                          : BlockChoice<Rows>{CorrectedBlock<true, false, Rows>, false, true};
    case OutputMode::Composite: break;
  }
  return terms.dither ? BlockChoice<Rows>{CorrectedBlock<false, true, Rows>, true, true}
                      : BlockChoice<Rows>{CorrectedBlock<false, false, Rows>, false, true};
}

// cache: the command's key cache for eight-bit rows, or nullptr.
template <class Rows>
void CorrectRow(const PipelineTerms& terms, const Rows& rows, const unsigned char* in,
                unsigned char* out, std::int32_t width, KeyCache* cache) {
  const FastTerms f(terms);
  const BlockChoice<Rows> block = ChooseBlock<Rows>(terms);
  RowKeys<Rows> keys(f.key, block.keyed ? cache : nullptr);
  // One draw per pixel, keyed or not, so that later pixels keep their numbers; drawn for many
  // blocks at once, since reaching the generator's per-thread state costs a call on Windows.
  constexpr std::int32_t kDrawChunk = 16 * N;
  int draws[kDrawChunk] = {};  // the last block's lanes past the row read defined draws
  BlockScratch scratch;
  for (std::int32_t start = 0; start < width; start += N) {
    const std::int32_t n = width - start < N ? width - start : N;
    const int* random = nullptr;
    if (block.draws) {
      const std::int32_t at = start % kDrawChunk;
      if (at == 0) platform::CrtRandFill(draws, std::min(kDrawChunk, width - start));
      random = draws + at;
    }
    const std::ptrdiff_t offset = Rows::kPixelBytes * static_cast<std::ptrdiff_t>(start);
    block.fn(f, rows, in + offset, out + offset, n, random, keys.Of(rows, in, start, width),
             scratch);
  }
}

}  // namespace

void CorrectRowFast(const PipelineTerms& terms, const float* in, float* out, std::int32_t width) {
  CorrectRow(terms, WorkingRows{}, reinterpret_cast<const unsigned char*>(in),
             reinterpret_cast<unsigned char*>(out), width, nullptr);
}

void CorrectEightBitRowFast(const PipelineTerms& terms, const void* in, EightBitOrder inOrder,
                            void* out, EightBitOrder outOrder, std::int32_t width,
                            KeyCache* cache) {
  CorrectRow(terms, EightBitRows{inOrder, outOrder}, static_cast<const unsigned char*>(in),
             static_cast<unsigned char*>(out), width, cache);
}

}  // namespace kelvane::KELVANE_PATH_NS
