// The tool's own solver for "make this neutral": finds, by rendering the sample through the
// effect, the balance of the master and of the band the sample falls in that makes the sample
// grey at its own luma; the white and black variants also set the master's input level so
// that the sample renders white or black. The effect's pickers keep their own meaning.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "tools/colour_pick.h"
#include "tools/effect_session.h"
#include "tools/grade_plan.h"
#include "tools/image_buffer.h"
#include "tools/preset.h"

namespace kelvane::cli {

struct NeutraliseResult {
  std::vector<ParamSetting> settings;  // every value it set, as constants, in the session too
  std::string band;                    // "Shadow", "Midtone" or "Highlight"
  std::array<double, 3> before{};      // the sample's rendered mean before, 8-bit units
  std::array<double, 3> after{};       // and after
  double error = 0;      // largest channel distance from the goal (grey at its luma, white, black)
  bool reached = false;  // error within kNeutralTolerance
};

inline constexpr double kNeutralTolerance = 0.5;  // code values

// `source` is the frame as the effect is handed it (any depth; the working space when the
// render is colour-managed). Throws CliError for a sample outside the image.
NeutraliseResult Neutralise(EffectSession& session, const RgbaImage& source,
                            const PixelSample& sample, int frame, NeutralTarget target);

// "MasterBalanceMagnitude = 12.3, MasterBalanceAngle = 201.4, ..." with angles in 0..360.
std::string NeutraliseReport(const ParamCatalog& catalog, const NeutraliseResult& result);

}  // namespace kelvane::cli
