// The colour engine's entry point: the three-band correction of a source image into a
// destination image, on settings given as values. Needs nothing of any host. (CorrectImage is
// the host renderer's name for this pass.)
#pragma once

#include <cstdint>

#include "engine/grade_settings.h"
#include "engine/image_desc.h"
#include "engine/progress.h"

namespace kelvane {

// How a pass ended.
enum class CorrectEnd : std::uint8_t {
  Finished,       // every row written
  Stopped,        // the progress report asked to stop; the rows up to its row are written
  NoMemory,       // the scratch rows could not be had; nothing written
  UnknownFormat,  // the row converter knows the source or destination format not; nothing written
};

struct CorrectResult {
  CorrectEnd end;
  std::int32_t stopAnswer;  // Stopped: the progress report's non-zero answer; otherwise 0

  bool Finished() const { return end == CorrectEnd::Finished; }
};

// Corrects source.width x source.height pixels of `source` into `destination`, which must be at
// least that large (its own width and height are not consulted). Reports each finished row to
// `progress`. Draws the dither from the calling thread's C run-time generator.
CorrectResult CorrectImage(const GradeSettings& settings, const ImageDesc& source,
                           const ImageDesc& destination, ProgressRef progress = {});

}  // namespace kelvane
