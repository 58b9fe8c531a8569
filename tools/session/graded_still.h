// One image the user wants to look at (a file, or one frame of a sequence) with the grade
// they chose, loaded into the effect: what kelvane preview and kelvane scopes start from.
#pragma once

#include <string>

#include "tools/effect_session.h"
#include "tools/image_buffer.h"
#include "tools/still_plan.h"

namespace kelvane::cli {

class GradedStill {
 public:
  // Stores the plan's grade in the session, reads the image and makes the picks on it.
  // Throws CliError.
  GradedStill(EffectSession& session, const StillPlan& plan, bool quiet);

  EffectSession& Session() { return session_; }
  bool HasGrade() const { return !plan_.grade.Empty(); }
  // Whether the preset or a --set gives the parameter a value.
  bool UserSets(const std::string& cliName) const;
  int Frame() const { return plan_.frame; }
  // The pixels the effect is handed (in the working space when colour-managed), and the
  // depth the host renders them at.
  const RgbaImage& Source() const { return source_; }
  SampleDepth HostDepth() const { return source_.depth; }
  // A rendered image as it is to be shown: back in the file's colour space.
  RgbaImage ForDisplay(const RgbaImage& rendered) const;

 private:
  EffectSession& session_;
  const StillPlan& plan_;
  std::string space_;
  RgbaImage source_;
};

}  // namespace kelvane::cli
