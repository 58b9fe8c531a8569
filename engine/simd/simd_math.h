// Row forms of the correctly rounded powf and atan2f (engine/crmath), per instruction set.
// Every form gives crmath::Powf / crmath::Atan2f's bits element for element, so the choice
// among them changes only the speed.
#pragma once

#include "engine/simd/math_rows.h"
#include "platform/cpu_path.h"

namespace kelvane::simd {

enum class MathIsa : unsigned char {
  Baseline,  // x86-64 with SSE2
  Avx2Fma,   // AVX2 and FMA
  Avx512,    // AVX-512 F, BW, DQ and VL
};

// The row functions of one instruction set.
struct MathRows {
  int (*powf)(const float* base, float exponent, float* out, int n);
  int (*powfWhere)(const float* base, float exponent, const bool* wanted, float* out, int n);
  void (*preparePowf)(float exponent, PowfPrepared& row);
  int (*powfPrepared)(const PowfPrepared& row, const float* base, const bool* wanted, float* out,
                      int n);
  int (*atan2f)(const float* y, const float* x, float* out, int n);
  int (*atan2fWhere)(const float* y, const float* x, const bool* wanted, float* out, int n);
};

// The rows for isa; the caller makes sure the processor has it.
const MathRows& MathRowsFor(MathIsa isa);

// The instruction set of a processor path (platform/cpu_path.h), and whether it runs here.
MathIsa MathIsaOf(cpu::Path path);
MathIsa BestMathIsa();  // of the active path
bool MathIsaSupported(MathIsa isa);

}  // namespace kelvane::simd
