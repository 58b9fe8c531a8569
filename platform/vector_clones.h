// Marks a hot loop function to be compiled once more for AVX2, the version picked when the
// library loads, where the toolchain can do that (GCC, ELF, x86-64). Both versions compute
// the same values: AVX2 brings no fused multiply-add, and contraction is off anyway.
#pragma once

#if defined(__GNUC__) && !defined(__clang__) && defined(__ELF__) && defined(__x86_64__)
#define KELVANE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KELVANE_VECTOR_CLONES
#endif

// Forces a helper inline, so that it is compiled inside each clone (or target-specific
// function) that calls it.
#if defined(__GNUC__)
#define KELVANE_ALWAYS_INLINE __attribute__((always_inline))
#else
#define KELVANE_ALWAYS_INLINE
#endif
