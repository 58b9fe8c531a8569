#include "tools/graded_still.h"

#include "tools/image_files.h"
#include "tools/pick_making.h"
#include "tools/still_readers.h"

namespace kelvane::cli {

GradedStill::GradedStill(EffectSession& session, const StillPlan& plan, bool quiet)
    : session_(session), plan_(plan) {
  session_.PinClock(plan.clock);
  for (const ParamSetting& setting : plan.grade.settings) session_.Apply(setting);
  const StillReader* reader = StillReaderFor(plan.path);
  const RgbaImage file =
      reader ? reader->read(plan.path, plan.frame) : ReadImageFile(plan.path, plan.read);
  MakePicks(session_, plan.grade.picks, {plan.frame, plan.path, ""}, quiet, &file);
  if (plan.colour) {
    space_ = plan.colour->FileSpace(plan.path);
    source_ = plan.colour->ToWorking(file, space_);
  } else {
    source_ = file;
  }
  // The solvers see what the effect is handed: the working space's pixels.
  MakeSolves(session_, plan.grade, {plan.frame, plan.path, ""}, quiet, &source_);
}

bool GradedStill::UserSets(const std::string& cliName) const {
  return plan_.grade.userSet.count(session_.Catalog().Resolve(cliName).index) != 0;
}

RgbaImage GradedStill::ForDisplay(const RgbaImage& rendered) const {
  return plan_.colour ? plan_.colour->FromWorking(rendered, space_, rendered.depth) : rendered;
}

}  // namespace kelvane::cli
