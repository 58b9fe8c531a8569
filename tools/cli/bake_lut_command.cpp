// kelvane bake-lut: the deterministic part of a grade as a .cube 3D LUT for other tools.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/commands.h"
#include "tools/effect_session.h"
#include "tools/grade_settings.h"
#include "tools/grade_views.h"
#include "tools/interrupt.h"
#include "tools/interrupt_watch.h"
#include "tools/lut_bake.h"
#include "tools/lut_formats.h"
#include "tools/plain_image.h"
#include "tools/source_files.h"
#include "tools/whole_file.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

std::string GradeName(const BakeLutOptions& options) {
  std::string name =
      options.preset.empty() ? "default grade" : fs::path(options.preset).filename().string();
  for (const std::string& set : options.sets) name += " --set " + set;
  return name;
}

}  // namespace

int RunBakeLut(const CommonOptions& common, const BakeLutOptions& options) {
  if (std::find(kLutSizes.begin(), kLutSizes.end(), options.size) == kLutSizes.end())
    throw CliError(fmt::format("--size {}: use 17, 33 or 65", options.size));
  const fs::path folder = fs::path(options.output).parent_path();
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw CliError("output folder does not exist: " + folder.string());

  const LutFormat format = LutFormatFor(options.output, options.format);
  SourceFiles sources;
  sources.Add(options.preset);
  sources.RefuseAsOutput(options.output, "name the LUT differently");

  EffectSession session(common.effectPath);
  for (const ParamSetting& setting :
       ResolveSettings(session.Catalog(), options.preset, options.sets))
    session.Apply(setting);
  // A LUT maps colours to colours: a split depends on where a pixel is, and a matte or a
  // view is not the grade.
  if (const std::optional<std::string> what = NotPlainImage(session, options.frame))
    throw CliError(fmt::format(
        "the grade renders {} at frame {}, not the corrected image: a LUT holds only the "
        "corrected image (--set Output=Composite --set ShowSplitView=off bakes that)",
        *what, options.frame));

  InstallInterruptHandler();
  InterruptWatch watch(session);
  const std::optional<Lut3d> lut = BakeLut(session, options.size, options.frame);
  if (!lut) return InterruptExitCode();
  const std::string name = GradeName(options);
  WriteFileWhole(
      options.output,
      format.name != "cube"
          ? BakedLutText(*lut, format)
          : CubeText(
                *lut, "Kelvane " + name,
                {"Kelvane grade: " + name, fmt::format("Parameters at frame {}", options.frame),
                 fmt::format("Domain 0..1 of the display-referred image the effect sees; the "
                             "dither is averaged out over {} renders",
                             kLutDitherPasses)}));
  if (!common.quiet)
    std::printf("kelvane bake-lut: wrote %s (%d^3, %s)\n", options.output.c_str(), options.size,
                format.name.c_str());
  return kExitOk;
}

}  // namespace kelvane::cli
