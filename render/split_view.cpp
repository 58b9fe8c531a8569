#include "render/split_view.h"

#include <algorithm>

namespace kelvane {

Size CommonSize(Size input, Size output) {
  return {std::max(0, std::min(input.width, output.width)),
          std::max(0, std::min(input.height, output.height))};
}

SplitPlan PlanSplit(Size input, Size output, std::int32_t layout, float percent) {
  // A percent outside 0..100 (or not a number) would make the corrected part larger than the
  // image or negative; truncation toward zero follows the clamp.
  std::int64_t p = 0;
  if (percent > 0.0f) p = percent >= 100.0f ? 100 : static_cast<std::int64_t>(percent);

  const Size common = CommonSize(input, output);
  SplitPlan plan{common, {0, 0, 0, 0}};
  HostRect rect{0, 0, output.width, output.height};
  if (layout == kSplitVertical) {
    const auto x = static_cast<std::int32_t>(p * std::max(0, input.width) / 100);
    plan.corrected.width = std::min(common.width, x);
    rect.left = x;
  } else if (layout == kSplitHorizontal) {
    const auto y = static_cast<std::int32_t>(p * std::max(0, input.height) / 100);
    plan.corrected.height = std::min(common.height, y);
    rect.top = y;
  } else {
    rect.left = input.width;
    rect.top = input.height;
  }
  // Keep the copy inside both images; an empty rectangle stays well formed.
  rect.right = std::min(rect.right, common.width);
  rect.bottom = std::min(rect.bottom, common.height);
  rect.left = std::clamp(rect.left, 0, rect.right);
  rect.top = std::clamp(rect.top, 0, rect.bottom);
  plan.uncorrected = rect;
  return plan;
}

}  // namespace kelvane
