// Row kernels of the correction: the reference follows the pixel steps one by one; the fast
// one gives the same results with work hoisted and skipped.
#pragma once

#include <cstdint>

#include "engine/pipeline_terms.h"

namespace kelvane {

// `in` and `out` are width working pixels; they may be the same row. The fast kernels are
// in engine/cpu_path_kernels.h, one per processor path.
void CorrectRowReference(const PipelineTerms& terms, const float* in, float* out,
                         std::int32_t width);

enum class PipelinePath { Reference, Fast };

#if defined(KELVANE_REFERENCE_PIPELINE)
constexpr PipelinePath kBuiltPipelinePath = PipelinePath::Reference;
#else
constexpr PipelinePath kBuiltPipelinePath = PipelinePath::Fast;
#endif

}  // namespace kelvane
