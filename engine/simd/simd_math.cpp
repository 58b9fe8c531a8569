/*
 * Selects the row functions of an instruction set by indexing one constant table with the enum's
 * number. The static assertions tie that numbering to the processor paths, so converting between
 * the two enums is a plain cast.
 */
#include "engine/simd/simd_math.h"

namespace kelvane::simd {
namespace {

// MathRowsFor indexes this by MathIsa, so the rows must keep the enum's order: Avx2Fma is 1 and
// gets the second row. The assertions below compare the enums alone and would not notice swapped
// rows.
constexpr MathRows kRows[3] = {
    {PowfRowBaseline, PowfRowWhereBaseline, PreparePowfBaseline, PowfPreparedBaseline,
     Atan2fRowBaseline, Atan2fRowWhereBaseline},
    {PowfRowAvx2, PowfRowWhereAvx2, PreparePowfAvx2, PowfPreparedAvx2, Atan2fRowAvx2,
     Atan2fRowWhereAvx2},
    {PowfRowAvx512, PowfRowWhereAvx512, PreparePowfAvx512, PowfPreparedAvx512, Atan2fRowAvx512,
     Atan2fRowWhereAvx512},
};

// The instruction sets in the order of the processor paths.
static_assert(static_cast<int>(MathIsa::Baseline) == static_cast<int>(cpu::Path::Baseline));
static_assert(static_cast<int>(MathIsa::Avx2Fma) == static_cast<int>(cpu::Path::Avx2));
static_assert(static_cast<int>(MathIsa::Avx512) == static_cast<int>(cpu::Path::Avx512));

}  // namespace

const MathRows& MathRowsFor(MathIsa isa) { return kRows[static_cast<int>(isa)]; }

MathIsa MathIsaOf(cpu::Path path) { return static_cast<MathIsa>(static_cast<int>(path)); }

MathIsa BestMathIsa() { return MathIsaOf(cpu::Active()); }

bool MathIsaSupported(MathIsa isa) {
  return cpu::Supported(static_cast<cpu::Path>(static_cast<int>(isa)));
}

}  // namespace kelvane::simd
