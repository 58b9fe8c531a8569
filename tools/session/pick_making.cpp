#include "tools/pick_making.h"

#include <optional>
#include <string>

#include <fmt/format.h>

#include "tools/image_files.h"
#include "tools/param_value.h"
#include "tools/report.h"

namespace kelvane::cli {
namespace {

std::string ValuesText(const EffectSession& session, const std::vector<int>& indices, int frame) {
  std::vector<std::string> parts;
  for (int index : indices) {
    const ParamInfo& param = session.Catalog().Resolve(std::to_string(index));
    parts.push_back(
        fmt::format("{} = {}", param.cliName, FormatValue(param, session.ValueAt(param, frame))));
  }
  return parts.empty() ? "nothing (the effect changed no value)"
                       : fmt::format("{}", fmt::join(parts, ", "));
}

}  // namespace

std::vector<ParamSetting> MakePicks(EffectSession& session, const std::vector<PickRequest>& picks,
                                    const FrameTask& at, bool quiet, const RgbaImage* image,
                                    const ReadLimits& limits) {
  std::optional<RgbaImage> read;
  std::vector<ParamSetting> made;
  for (const PickRequest& pick : picks) {
    Rgb rgb{};
    std::string source;
    if (pick.sample) {
      if (!image) image = &read.emplace(ReadImageFile(at.input, limits));
      const SampledColour sampled = SampleImage(*image, *pick.sample, pick.text);
      rgb = sampled.rgb;
      source = fmt::format(" sampled {:.2f},{:.2f},{:.2f} (8-bit units) from {}", sampled.mean[0],
                           sampled.mean[1], sampled.mean[2], at.input);
      if (sampled.clipped)
        Report(ReportKind::Warning,
               fmt::format("--pick {}: the sample {:.4g},{:.4g},{:.4g} lies outside what the "
                           "picker holds (8-bit 0 to 255) and is clipped to {},{},{}",
                           pick.text, sampled.mean[0] / 255, sampled.mean[1] / 255,
                           sampled.mean[2] / 255, rgb[0], rgb[1], rgb[2]));
    } else {
      rgb = *pick.rgb;
    }
    const std::vector<int> changed = session.Pick(*pick.param, rgb, at.frame);
    if (!quiet)
      Report(ReportKind::Status,
             fmt::format("pick {} = {},{},{}{}: {}", pick.param->cliName, rgb[0], rgb[1], rgb[2],
                         source, ValuesText(session, changed, at.frame)));
    made.push_back({pick.param->index, false, {{0, {0, rgb}}}});
  }
  return made;
}

}  // namespace kelvane::cli
