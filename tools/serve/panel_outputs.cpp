// What the panel makes from the grade besides previews: scopes of the shown picture and the
// grade baked into a LUT.
#include <cstring>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/lut_bake.h"
#include "tools/serve/panel_session.h"

namespace kelvane::cli::serve {

std::optional<Preview> PanelSession::Scope(ScopeKind kind, const ScopeStyle& style,
                                           std::uint64_t version, int frame) {
  // The page asks for the scopes one after another: the picture is copied for the first only.
  std::shared_ptr<const RgbaImage> image;
  Preview shown;
  {
    std::lock_guard lock(shownMutex_);
    if (!shown_ || shown_->version != version || shown_->frame != frame) return std::nullopt;
    if (scopeImageOf_ == shown_->rgba) image = scopeImage_;
    shown = *shown_;
  }
  if (!image) {
    auto copy = std::make_shared<RgbaImage>(shown.width, shown.height, SampleDepth::k8);
    std::memcpy(copy->samples.data(), shown.rgba->data(), shown.rgba->size());
    image = copy;
    std::lock_guard lock(shownMutex_);
    if (shown_ && shown_->rgba == shown.rgba) {
      scopeImage_ = image;
      scopeImageOf_ = shown.rgba;
    }
  }
  const RgbaImage scope = DrawScope(kind, *image, style);
  const auto* bytes = scope.As<std::uint8_t>();
  return Preview{
      frame,
      false,
      scope.width,
      scope.height,
      std::make_shared<const std::vector<std::uint8_t>>(bytes, bytes + scope.SampleCount()),
      version,
      0};
}

std::string PanelSession::LutText(int size, int frame) {
  if (std::find(kLutSizes.begin(), kLutSizes.end(), size) == kLutSizes.end())
    throw CliError(fmt::format("LUT size {}: use 17, 33 or 65", size));
  if (!inputs_.HasFrame(frame)) throw CliError(fmt::format("frame {} is not in the input", frame));
  std::lock_guard edit(editMutex_);
  std::lock_guard render(renderMutex_);
  effect_.ClearStop();
  std::optional<Lut3d> lut;
  try {
    lut = BakeLut(effect_, size, frame);
  } catch (...) {
    effect_.SetDither(dither_.clock, dither_.seed);
    throw;
  }
  // The bake pins the clock for each of its passes; previews go on as the user asked.
  effect_.SetDither(dither_.clock, dither_.seed);
  if (!lut) throw CliError("the LUT bake was stopped");
  std::string grade;
  try {
    grade = grade_.PresetText(pickSets_);
  } catch (const CliError&) {
    grade = "";  // a grade that cannot be a preset still bakes
  }
  std::vector<std::string> comments = {"Baked by kelvane serve from this grade:"};
  for (std::size_t start = 0; start < grade.size();) {
    const std::size_t end = grade.find('\n', start);
    comments.push_back(grade.substr(start, end - start));
    start = end == std::string::npos ? grade.size() : end + 1;
  }
  return CubeText(*lut, fmt::format("Kelvane grade at frame {}", frame), comments);
}

}  // namespace kelvane::cli::serve
