#include "engine/simd/simd_math.h"

#include <cmath>

namespace kelvane::simd {
namespace {

constexpr MathRows kRows[3] = {
    {PowfRowBaseline, PowfRowWhereBaseline, Atan2fRowBaseline, Atan2fRowWhereBaseline},
    {PowfRowAvx2, PowfRowWhereAvx2, Atan2fRowAvx2, Atan2fRowWhereAvx2},
    {PowfRowAvx512, PowfRowWhereAvx512, Atan2fRowAvx512, Atan2fRowWhereAvx512},
};

MathIsa DetectBest() {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512vl"))
    return MathIsa::Avx512;
  if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return MathIsa::Avx2Fma;
  return MathIsa::Baseline;
}

}  // namespace

const MathRows& MathRowsFor(MathIsa isa) { return kRows[static_cast<int>(isa)]; }

MathIsa BestMathIsa() {
  static const MathIsa best = DetectBest();
  return best;
}

bool MathIsaSupported(MathIsa isa) {
  return static_cast<int>(isa) <= static_cast<int>(BestMathIsa());
}

MathKernels CurrentMathKernels() { return BestMathIsa(); }
bool SimdMathAvailable() { return BestMathIsa() != MathIsa::Baseline; }

// Until the engine's reference path and the rows both take crmath's functions, these entry
// points keep giving the C run-time's results, which that reference path computes.
void Atan2fRow(const float* y, const float* x, float* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = atan2f(y[i], x[i]);
}

void PowfRow(const float* base, float exponent, float* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = powf(base[i], exponent);
}

void Atan2fRowWhere(const float* y, const float* x, const bool* wanted, float* out, int n) {
  Atan2fRowWhere(CurrentMathKernels(), y, x, wanted, out, n);
}

void PowfRowWhere(const float* base, float exponent, const bool* wanted, float* out, int n) {
  PowfRowWhere(CurrentMathKernels(), base, exponent, wanted, out, n);
}

void Atan2fRowWhere(MathKernels, const float* y, const float* x, const bool* wanted, float* out,
                    int n) {
  for (int i = 0; i < n; ++i)
    if (wanted[i]) out[i] = atan2f(y[i], x[i]);
}

void PowfRowWhere(MathKernels, const float* base, float exponent, const bool* wanted, float* out,
                  int n) {
  for (int i = 0; i < n; ++i)
    if (wanted[i]) out[i] = powf(base[i], exponent);
}

}  // namespace kelvane::simd
