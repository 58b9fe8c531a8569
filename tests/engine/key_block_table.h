// The block key of every processor path, for comparing them with the scalar key.
#pragma once

#include "engine/cpu_path_kernels.h"

namespace kelvane::testing {

inline constexpr KeyBlockFn kKeyBlock[cpu::kPathCount] = KELVANE_PATH_TABLE(KeyBlock);

}  // namespace kelvane::testing
