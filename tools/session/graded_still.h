// One image the user wants to look at (a file, or one frame of a sequence) with the grade
// they chose, loaded into the effect: what kelvane preview and kelvane scopes start from.
#pragma once

#include <memory>
#include <set>
#include <string>

#include "tools/colour_management.h"
#include "tools/commands.h"
#include "tools/effect_session.h"
#include "tools/image_buffer.h"

namespace kelvane::cli {

class GradedStill {
 public:
  // Resolves the grade, the frame and the colour spaces, then reads the image. Throws CliError.
  GradedStill(const CommonOptions& common, const PreviewOptions& options);
  ~GradedStill();

  EffectSession& Session() { return session_; }
  bool HasGrade() const { return hasGrade_; }
  // Whether the preset or a --set gives the parameter a value.
  bool UserSets(const std::string& cliName) const;
  int Frame() const { return frame_; }
  const std::string& Path() const { return path_; }  // the image file read
  // The pixels the effect is handed (in the working space when colour-managed), and the
  // depth the host renders them at.
  const RgbaImage& Source() const { return source_; }
  SampleDepth HostDepth() const { return source_.depth; }
  // A rendered image as it is to be shown: back in the file's colour space.
  RgbaImage ForDisplay(const RgbaImage& rendered) const;

 private:
  EffectSession session_;
  std::unique_ptr<ColourManagement> colour_;
  bool hasGrade_ = false;
  std::set<int> userSet_;  // parameter indices
  int frame_ = 0;
  std::string path_;
  std::string space_;
  RgbaImage source_;
};

}  // namespace kelvane::cli
