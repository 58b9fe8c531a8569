#include "tools/graded_still.h"

#include "tools/image_files.h"
#include "tools/linear_warning.h"
#include "tools/pick_making.h"
#include "tools/still_readers.h"

namespace kelvane::cli {

GradedStill::GradedStill(EffectSession& session, const StillPlan& plan, bool quiet)
    : session_(session), plan_(plan) {
  session_.SetDither(plan.clock, plan.seed);
  const StillReader* reader = StillReaderFor(plan.path);
  const RgbaImage file =
      reader ? reader->read(plan.path, plan.frame) : ReadImageFile(plan.path, plan.read);
  if (plan.colour) {
    space_ = plan.colour->FileSpace(plan.path);
    source_ = plan.colour->ToWorking(file, space_);
  } else {
    WarnIfLinearWithoutWorkingSpace(plan.path, plan.read);
    source_ = file;
  }
  // Picks and solvers sample what the effect is handed: the working space's pixels.
  StoreGradePlan(session_, plan.grade, {plan.frame, plan.path, ""}, quiet, &source_, plan.read);
  MakeSolves(session_, plan.grade, {plan.frame, plan.path, ""}, quiet, &source_);
}

bool GradedStill::UserSets(const std::string& cliName) const {
  return plan_.grade.userSet.count(session_.Catalog().Resolve(cliName).index) != 0;
}

RgbaImage GradedStill::ForDisplay(const RgbaImage& rendered) const {
  // The sheet is an 8-bit PNG: display values, sRGB where the input is linear.
  return plan_.colour ? plan_.colour->FromWorking(rendered, plan_.colour->OutputSpace(space_, true),
                                                  rendered.depth)
                      : rendered;
}

}  // namespace kelvane::cli
