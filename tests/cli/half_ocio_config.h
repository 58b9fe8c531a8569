// A small OpenColorIO configuration for tests: "half" holds half of the reference "lin" values.
#pragma once

namespace kelvane::cli::testing {

inline constexpr const char* kHalfOcioConfig = R"(ocio_profile_version: 1
search_path: .
strictparsing: true
roles:
  default: lin
  scene_linear: lin
colorspaces:
  - !<ColorSpace>
    name: lin
    bitdepth: 32f
  - !<ColorSpace>
    name: half
    bitdepth: 32f
    to_reference: !<MatrixTransform> {matrix: [2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1]}
)";

}  // namespace kelvane::cli::testing
