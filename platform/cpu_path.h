// The one instruction-set choice of the process. Every hot loop (row conversion, key, block
// arithmetic, maths rows) exists once per path, compiled from the same source with that path's
// flags, and is reached through a table indexed by the active path. Every path computes the
// same bits: contraction is off, and the maths functions are correctly rounded.
#pragma once

// The processor paths, narrowest first, one entry each: X(namespace, enumerator, what the
// processor must run, ...) with the caller's arguments last. The namespace is the path's name
// in cmake/KelvaneCpuPaths.cmake, which compiles every per-path source once for each path there
// into that namespace; every table of per-path functions is made from this list
// (KELVANE_PATH_TABLE), so a new path is this entry, its CMake line and its kernels' code.
// KELVANE_CPU_HAS(feature) is the run-time's check, the operating system's support of the wide
// registers included.
#define KELVANE_CPU_PATHS(X, ...)                                                                  \
  X(baseline, Baseline, true, __VA_ARGS__)                                                         \
  X(avx2, Avx2, KELVANE_CPU_HAS("avx2") && KELVANE_CPU_HAS("fma"), __VA_ARGS__)                    \
  X(avx512, Avx512,                                                                                \
    KELVANE_CPU_HAS("avx2") && KELVANE_CPU_HAS("fma") && KELVANE_CPU_HAS("avx512f") &&             \
        KELVANE_CPU_HAS("avx512bw") && KELVANE_CPU_HAS("avx512dq") && KELVANE_CPU_HAS("avx512vl"), \
    __VA_ARGS__)

// M(namespace) for every path, for declaring a kernel in each path's namespace.
#define KELVANE_PATH_NAMESPACE_(ns, path, supported, M) M(ns)
#define KELVANE_FOR_EACH_PATH_NAMESPACE(M) KELVANE_CPU_PATHS(KELVANE_PATH_NAMESPACE_, M)

// {baseline::name, avx2::name, ...}: the table of a per-path function, indexed by cpu::Path.
#define KELVANE_PATH_ENTRY_(ns, path, supported, name) ns::name,
#define KELVANE_PATH_TABLE(name) \
  { KELVANE_CPU_PATHS(KELVANE_PATH_ENTRY_, name) }

namespace kelvane::cpu {

#define KELVANE_PATH_ENUMERATOR_(ns, path, ...) path,
enum class Path : int { KELVANE_CPU_PATHS(KELVANE_PATH_ENUMERATOR_) };
#undef KELVANE_PATH_ENUMERATOR_
#define KELVANE_PATH_VALUE_(ns, path, ...) Path::path,
constexpr Path kAllPaths[] = {KELVANE_CPU_PATHS(KELVANE_PATH_VALUE_)};
#undef KELVANE_PATH_VALUE_
constexpr int kPathCount = static_cast<int>(sizeof kAllPaths / sizeof kAllPaths[0]);

// The index of each path by its namespace name (index::avx2 is Path::Avx2).
namespace index {
#define KELVANE_PATH_INDEX_(ns, ...) ns,
enum : int { KELVANE_CPU_PATHS(KELVANE_PATH_INDEX_) };
#undef KELVANE_PATH_INDEX_
}  // namespace index

#if defined(KELVANE_PATH_NS)
// The path this copy of a per-path source is compiled for. A path that the CMake list names
// but this list lacks stops every per-path source here; one that this list names but CMake
// does not compile leaves its table entries unresolved at link time.
inline constexpr Path kThisPath = static_cast<Path>(index::KELVANE_PATH_NS);
#endif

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
