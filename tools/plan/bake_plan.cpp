/*
 * Checks the options of a LUT bake and gathers them into one plan, stopping at the first problem
 * with a CliError. The size, format and output folder are checked before the preset is resolved
 * against the catalog, and colour management comes last because the need for a shaper depends on
 * the input space it finds.
 */
#include "tools/bake_plan.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/grade_settings.h"
#include "tools/source_files.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

// The preset "looks/warm.json" with one set text "A=1" gives "warm.json --set A=1".
std::string GradeName(const BakeLutOptions& options) {
  std::string name =
      options.preset.empty() ? "default grade" : fs::path(options.preset).filename().string();
  for (const std::string& set : options.sets) name += " --set " + set;
  return name;
}

}  // namespace

BakePlan BuildBakePlan(const BakeLutOptions& options, const ParamCatalog& catalog) {
  BakePlan plan;
  if (std::find(kLutSizes.begin(), kLutSizes.end(), options.size) == kLutSizes.end())
    throw CliError(fmt::format("--size {}: use 17, 33 or 65", options.size));
  plan.size = options.size;
  plan.format = LutFormatFor(options.output, options.format);
  const fs::path folder = fs::path(options.output).parent_path();
  // With an error code is_directory does not throw, so a folder that cannot be examined ends in
  // the same CliError. A bare file name has no parent path and skips the test.
  std::error_code ec;
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw CliError("output folder does not exist: " + folder.string());
  SourceFiles sources;
  sources.Add(options.preset);
  sources.RefuseAsOutput(options.output, "name the LUT differently");
  plan.settings = ResolveSettings(catalog, options.preset, options.sets, options.withViewer);
  sources.Add(options.colour.ocioConfig);
  plan.colour = MakeColourManagement(options.colour);
  // Without colour management both space names stay empty and no shaper is asked for.
  if (plan.colour) {
    if (options.colour.inputSpace.empty())
      throw CliError("bake-lut --working-space needs --input-space: the footage's colour space");
    plan.inputSpace = plan.colour->FileSpace("");
    plan.outputSpace = plan.colour->OutputSpace(plan.inputSpace, false);
    plan.shaper = plan.colour->SceneReferred(plan.inputSpace);
    if (plan.shaper && !plan.format.shaper)
      throw CliError(fmt::format(
          "-o {}: a LUT for {} footage starts with a shaper, which {} cannot hold; bake-lut "
          "writes one in {}",
          options.output, plan.inputSpace, plan.format.name, ShaperFormats()));
  }
  plan.output = options.output;
  plan.frame = options.frame;
  plan.gradeName = GradeName(options);
  return plan;
}

}  // namespace kelvane::cli
