// CorrectImage on a chosen row kernel, so that tests and benchmarks can compare the two.
#pragma once

#include "engine/correct_image.h"
#include "engine/correct_row.h"

namespace kelvane {

CorrectResult CorrectImageOn(PipelinePath path, const GradeSettings& settings,
                             const ImageDesc& source, const ImageDesc& destination,
                             ProgressRef progress = {});

}  // namespace kelvane
