/*
 * Builds the plan for one graded image and its sheet, stopping with CliError at the first wrong
 * option. Plain option values are checked first, then the grade and colour setup are made.
 * FindStill then settles which file and frame are meant, and the checks on the input, the frame
 * number, the output and the picks all rely on the path it stores.
 */
#include "tools/still_plan.h"

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/frame_pattern.h"
#include "tools/image_files.h"
#include "tools/input_file.h"
#include "tools/output_format.h"
#include "tools/source_files.h"
#include "tools/still_readers.h"

namespace kelvane::cli {
namespace {

namespace fs = std::filesystem;

void FindStill(const PreviewOptions& options, StillPlan& plan) {
  // A file that exists under its own name is that file, as render reads it.
  std::error_code ec;
  const auto pattern =
      fs::is_regular_file(options.input, ec) ? std::nullopt : ParseFramePattern(options.input);
  // Any frame number is accepted for a single file here, 0 if none is given; CheckFrameOfVideo
  // tests it later against the file's header.
  if (!pattern) {
    plan.path = options.input;
    plan.frame = options.frame.value_or(0);
    return;
  }
  const std::vector<int> frames = FindFrames(*pattern);
  if (frames.empty()) throw CliError("input not found: no files match " + options.input);
  // Without --frame, the first frame found is shown: files numbered 5 to 9 give frame 5. A number
  // that is given must be among those found, so a gap in the sequence is an error.
  plan.frame = options.frame.value_or(frames.front());
  if (std::find(frames.begin(), frames.end(), plan.frame) == frames.end())
    throw CliError(fmt::format("--frame {}: frame {} of {} not found ({} frames from {} to {})",
                               plan.frame, plan.frame, options.input, frames.size(), frames.front(),
                               frames.back()));
  plan.path = pattern->PathFor(plan.frame);
}

// A frame that a video's header says it lacks.
void CheckFrameOfVideo(const PreviewOptions& options, const StillPlan& plan) {
  const StillReader* reader = StillReaderFor(plan.path);
  if (!reader) return;
  const long long frames = reader->header(plan.path).frames;
  // Frames count from 0, so a header of 24 frames allows 0 to 23. A count of 0 or less skips the
  // test.
  if (frames > 0 && plan.frame >= frames)
    throw CliError(fmt::format("--frame {}: frame {} of {} not found: it has {} frames", plan.frame,
                               plan.frame, options.input, frames));
}

}  // namespace

StillPlan BuildStillPlan(const PreviewOptions& options, const ParamCatalog& catalog) {
  StillPlan plan;
  if (options.scopeScale != "code" && options.scopeScale != "percent")
    throw CliError(
        fmt::format("--scope-scale {}: use code (0-255) or percent", options.scopeScale));
  plan.scopePercent = options.scopeScale == "percent";
  if (options.vectorscopeZoom != 1 && options.vectorscopeZoom != 2 && options.vectorscopeZoom != 4)
    throw CliError(fmt::format("--vectorscope-zoom {}: use 1, 2 or 4", options.vectorscopeZoom));
  plan.vectorscopeZoom = options.vectorscopeZoom;
  plan.grade = BuildGradePlan(catalog, options.preset, options.sets, options.picks);
  // Adds to the grade just built, so it cannot come before the assignment above.
  AddSolves(plan.grade, options.solves);
  plan.colour = MakeColourManagement(options.colour);
  // Sets plan.path and plan.frame, which the next checks read.
  FindStill(options, plan);
  std::error_code ec;
  CheckInputFile(plan.path);
  CheckFrameOfVideo(options, plan);
  const fs::path folder = fs::path(options.output).parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw CliError("output folder does not exist: " + folder.string());
  // The result is dropped; the call is made here only for its check of the output name.
  OutputFormat(options.output);
  // A sheet never replaces the image or the preset it shows.
  SourceFiles sources;
  sources.Add(plan.path);
  sources.Add(options.preset);
  sources.Add(options.colour.ocioConfig);
  sources.RefuseAsOutput(options.output, "name the sheet differently");
  // Set before CheckPicksInside, which is given these limits to look at the image.
  plan.read = {kDefaultMaxPixels, options.part};
  CheckPicksInside(plan.grade, plan.path, plan.read);
  plan.clock = options.clock;
  plan.seed = options.seed;
  plan.output = options.output;
  return plan;
}

}  // namespace kelvane::cli
