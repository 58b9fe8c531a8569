// kelvane bake-lut: the deterministic part of a grade as a .cube 3D LUT for other tools.
#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "tools/bake_plan.h"
#include "tools/command.h"
#include "tools/effect_session.h"
#include "tools/grade_views.h"
#include "tools/interrupt.h"
#include "tools/interrupt_watch.h"
#include "tools/lut_bake.h"
#include "tools/render_options.h"
#include "tools/whole_file.h"

namespace kelvane::cli {
namespace {

int RunBakeLut(EffectSession& session, const BakePlan& plan, bool quiet) {
  for (const ParamSetting& setting : plan.settings) session.Apply(setting);
  // A LUT maps colours to colours: the split view's halves depend on where a pixel is.
  SetParam(session, "ShowSplitView", "off");

  InstallInterruptHandler();
  InterruptWatch watch(session);
  const std::optional<Lut3d> lut = BakeLut(session, plan.size, plan.frame);
  if (!lut) return InterruptExitCode();
  WriteFileWhole(
      plan.output,
      CubeText(
          *lut, "Kelvane " + plan.gradeName,
          {"Kelvane grade: " + plan.gradeName, fmt::format("Parameters at frame {}", plan.frame),
           fmt::format("Domain 0..1 of the display-referred image the effect sees; the dither is "
                       "averaged out over {} renders",
                       kLutDitherPasses)}));
  if (!quiet) std::printf("kelvane bake-lut: wrote %s (%d^3)\n", plan.output.c_str(), plan.size);
  return kExitOk;
}

CommandRun DeclareBakeLut(CLI::App& cmd, CommonOptions& common) {
  auto options = std::make_shared<BakeLutOptions>();
  cmd.add_option("-o,--output", options->output, "The .cube file to write")->required();
  AddGradeOptions(cmd, options->preset, options->sets, nullptr);
  cmd.add_option("--size", options->size, "Lattice points per axis: 17, 33 or 65")
      ->capture_default_str();
  cmd.add_option("--frame", options->frame, "Frame at which keyframed parameters are read")
      ->capture_default_str();
  cmd.add_flag("-q,--quiet", common.quiet, "Say nothing on success");
  return [&common, options] {
    EffectSession session(common.effectPath);
    session.SetFrameThreads(0);
    const BakePlan plan = BuildBakePlan(*options, session.Catalog());
    return RunBakeLut(session, plan, common.quiet);
  };
}

}  // namespace

const Command kBakeLutCommand{
    nullptr, "bake-lut",
    "Bake a grade into a .cube 3D LUT for editing systems, ffmpeg and OpenColorIO", DeclareBakeLut};

}  // namespace kelvane::cli
