/*
 * Carries a render plan from settings to written frames. StoreGrade puts the grade into the
 * session, and RunRenderPlan calls it before the warnings and the renderer use that session. The
 * plan's task list is shortened in place when complete frames are skipped, and the steps after
 * that see only the rest.
 */
#include "tools/render_run.h"

#include <filesystem>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "tools/frame_check.h"
#include "tools/image_files.h"
#include "tools/interrupt.h"
#include "tools/linear_warning.h"
#include "tools/partial_files.h"
#include "tools/pick_making.h"
#include "tools/plain_image.h"
#include "tools/render_frames.h"
#include "tools/report.h"
#include "tools/whole_file.h"

namespace kelvane::cli {
namespace {

// Temporaries that killed runs left where this one writes.
void RemoveLeftovers(const std::vector<FrameTask>& tasks) {
  // A set, so that a thousand frames going to one folder cost one scan of it.
  std::set<std::string> folders;
  for (const FrameTask& task : tasks)
    folders.insert(std::filesystem::path(WriteTargetOf(task.output)).parent_path().string());
  for (const std::string& folder : folders) RemoveDeadPartials(folder);
}

}  // namespace

void StoreGrade(EffectSession& session, const RenderPlan& plan, const FrameTask& pickAt,
                const RgbaImage* image) {
  session.SetDither(plan.clock, plan.seed);
  for (const HostFault& fault : plan.hostFaults) session.FailHostCall(fault.callback, fault.code);
  const std::vector<PickRecord> made =
      StoreGradePlan(session, plan.grade, pickAt, plan.frames.quiet, image, plan.frames.read);
  // The solvers read what the picks set; what they set the saved preset holds as values.
  MakeSolves(session, plan.grade, pickAt, plan.frames.quiet, image, plan.frames.read);
  if (!plan.savePreset.empty())
    SavePreset(plan.savePreset, SavedPresetText(session, plan.grade, made, pickAt.frame));
}

int RunRenderPlan(EffectSession& session, RenderPlan& plan) {
  FramePlan& frames = plan.frames;
  // Picks and solvers sample what the effect grades: with a working space, its pixels.
  std::optional<RgbaImage> working;
  if (plan.colour && plan.grade.SamplesImage())
    working = plan.colour->ToWorking(ReadImageFile(plan.pickAt.input, frames.read),
                                     plan.colour->FileSpace(plan.pickAt.input));
  StoreGrade(session, plan, plan.pickAt, working ? &*working : nullptr);
  // Collected before complete frames are dropped, so the warning is given every frame asked for.
  std::vector<int> frameNumbers;
  for (const FrameTask& task : frames.tasks) frameNumbers.push_back(task.frame);
  WarnIfNotPlain(session, frameNumbers);
  if (!plan.colour && !frames.tasks.empty())
    WarnIfLinearWithoutWorkingSpace(frames.tasks.front().input, frames.read);

  if (plan.skipExisting) {
    // Taken before the list shrinks: with 10 frames asked for and 4 complete, the message says 4
    // of 10 and rendering 6.
    const std::size_t asked = frames.tasks.size();
    const std::size_t done = DropCompleteFrames(frames.tasks, frames.threads);
    if (!frames.quiet && frames.tasks.empty())
      Report(ReportKind::Status, fmt::format("all {} frames already complete", asked));
    else if (!frames.quiet)
      Report(ReportKind::Status, fmt::format("{} of {} frames already complete; rendering {}", done,
                                             asked, frames.tasks.size()));
    // By now the grade is stored and any --save-preset written, so a run with nothing left to
    // render still leaves its preset.
    if (frames.tasks.empty()) return kExitOk;
  }
  frames.showProgress = !frames.quiet && frames.tasks.size() > 1;
  InstallInterruptHandler();
  // Comes after the skipping, so only folders that still get frames are cleaned.
  RemoveLeftovers(frames.tasks);
  const FramesOutcome outcome = RenderFrames(session, frames);
  if (outcome.interrupted) {
    // The total counts the frames left after skipping, not those asked for.
    Report(ReportKind::Status, fmt::format("interrupted; {} of {} frames written", outcome.written,
                                           frames.tasks.size()));
    return InterruptExitCode();
  }
  return kExitOk;
}

}  // namespace kelvane::cli
