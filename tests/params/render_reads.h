// The parameter reads of a render's configuration, as the table derives them: tests that
// watch a render compare the host's checkouts with this. The host sees the order, so
// param_table_test pins it, once, against the literal list.
#pragma once

#include <cstdint>
#include <vector>

#include "params/param_table.h"

namespace kelvane::testing {

inline std::vector<std::int32_t> RenderReadIndices() {
  std::vector<std::int32_t> indices;
  for (const RenderReadStep& step : RenderReadSequence()) indices.push_back(step.row->index);
  return indices;
}

}  // namespace kelvane::testing
