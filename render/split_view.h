// Split view: which part of the frame is corrected and which is copied unchanged.
#pragma once

#include <cstdint>

#include "host_interface/host_records.h"

namespace kelvane {

enum SplitLayout : std::int32_t { kSplitHorizontal = 1, kSplitVertical = 2 };

struct Size {
  std::int32_t width;
  std::int32_t height;
};

struct SplitPlan {
  Size corrected;        // from the top-left corner
  HostRect uncorrected;  // copied from the input; may be empty
};

// The corrected area never extends outside either image, whatever the host returns for the
// percent, and the uncorrected rectangle lies inside both images.
SplitPlan PlanSplit(Size input, Size output, std::int32_t layout, float percent);

// Both images at full size, nothing copied.
Size CommonSize(Size input, Size output);

}  // namespace kelvane
