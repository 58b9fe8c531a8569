// The one instruction-set choice of the process. Every hot loop (row conversion, key, block
// arithmetic, maths rows) exists once per path, compiled from the same source with that path's
// flags, and is reached through a table indexed by the active path. Every path computes the
// same bits: contraction is off, and the maths functions are correctly rounded.
#pragma once

namespace kelvane::cpu {

enum class Path : int {
  Baseline = 0,  // x86-64 (SSE2)
  Avx2 = 1,      // AVX2 and FMA
  Avx512 = 2,    // AVX-512 F, BW, DQ, VL (and AVX2, FMA)
};
constexpr int kPathCount = 3;
constexpr Path kAllPaths[kPathCount] = {Path::Baseline, Path::Avx2, Path::Avx512};

// The processor (and the operating system, which must save the wide registers) runs `path`.
bool Supported(Path path);

// Decided on the first call: the path that the environment variable KELVANE_CPU_PATH names
// ("baseline", "avx2", "avx512") if this processor runs it, otherwise the widest supported one.
// Later calls return the same path (until UsePath). Reading it is one relaxed load.
Path Active();
inline constexpr char kPathVariable[] = "KELVANE_CPU_PATH";

// For tests and benchmarks, in the manner of a CPU-flag mask: makes `path` the active one if
// the processor supports it and returns true; otherwise changes nothing and returns false.
// Not for use while another thread renders.
bool UsePath(Path path);

const char* Name(Path path);

// Bytes of the widest vector register. The per-path loops' arrays on the stack are declared
// with this alignment: the compiler realigns only what is declared so on the Windows build,
// whose stack is 16-byte aligned, and wide accesses that straddle cache lines are slow.
inline constexpr int kVectorBytes = 64;

}  // namespace kelvane::cpu

// Forces a helper inline in every caller. Header helpers that per-path code calls carry it, so
// that no out-of-line copy compiled for one path can stand in for another path's copy.
#if defined(__GNUC__)
#define KELVANE_ALWAYS_INLINE __attribute__((always_inline))
#else
#define KELVANE_ALWAYS_INLINE
#endif
