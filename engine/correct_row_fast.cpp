#include "engine/correct_row.h"

namespace kelvane {

void CorrectRowFast(const PipelineTerms& terms, const float* in, float* out, std::int32_t width) {
  CorrectRowReference(terms, in, out, width);
}

}  // namespace kelvane
