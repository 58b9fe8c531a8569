#include "frei0r/frame_grade.h"

#include <cstring>

#include "frei0r/frame_time.h"
#include "tools/effect_session.h"
#include "tools/grade_settings.h"

extern "C" kelvane::HostErrorCode EffectMainExtra(std::int32_t selector, kelvane::HostInput* in,
                                                  kelvane::HostOutput* out,
                                                  kelvane::ParamEntry** params,
                                                  kelvane::EffectWorld* output, void* extra);

namespace kelvane::frei0r {
namespace {

// The CLI makes its picks at the first frame it renders; a host may start anywhere, so the
// plugin picks at frame 0, where kelvane render of a clip from its start picks.
constexpr int kPickFrame = 0;

constexpr int kRgbaRed = 0, kRgbaAlpha = 3;  // frei0r RGBA8888: R, G, B, A in memory

host::FrameImage ToHost(const std::uint32_t* frame, unsigned width, unsigned height) {
  host::FrameImage image = host::FrameImage::Blank(int(width), int(height), 8);
  const auto* in = reinterpret_cast<const std::uint8_t*>(frame);
  std::uint8_t* argb = image.pixels.data();
  for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i, in += 4, argb += 4) {
    argb[0] = in[kRgbaAlpha];
    std::memcpy(argb + 1, in + kRgbaRed, 3);
  }
  return image;
}

void FromHost(const host::FrameImage& image, std::uint32_t* frame) {
  auto* out = reinterpret_cast<std::uint8_t*>(frame);
  const std::uint8_t* argb = image.pixels.data();
  for (std::size_t i = 0, n = std::size_t(image.width) * image.height; i < n;
       ++i, out += 4, argb += 4) {
    std::memcpy(out + kRgbaRed, argb + 1, 3);
    out[kRgbaAlpha] = argb[0];
  }
}

}  // namespace

FrameGrade::FrameGrade(const GradeRequest& request)
    : secondsPerTimeUnit_(request.secondsPerTimeUnit),
      fps_(request.fps),
      session_(std::make_unique<cli::EffectSession>(
          host::HostSimulator::LinkedEffect{&EffectMainExtra})) {
  cli::EffectSession& session = *session_;
  // A frame on every core, in strips whose bytes are those of one whole render: ffmpeg's
  // filter hands one frame at a time.
  session.SetFrameThreads(0);
  const cli::ParamCatalog& catalog = session.Catalog();
  // The order kelvane render keeps: the preset's values and its colours (picks by value),
  // then the --set ones over them, then those of --pick, each a pick through the effect.
  std::vector<cli::ParamSetting> settings = cli::ResolveSettings(catalog, request.preset, {});
  const std::vector<cli::ParamSetting> colours = cli::TakeColourPicks(catalog, settings);
  for (const cli::ParamSetting& setting : settings) session.Apply(setting);
  for (const cli::ParamSetting& colour : colours)
    session.Pick(catalog.Resolve(std::to_string(colour.index)), colour.keys.front().value.rgb,
                 kPickFrame);
  for (const cli::ParamSetting& setting : cli::ResolveSettings(catalog, "", request.sets))
    session.Apply(setting);
  for (const auto& [name, rgb] : request.picks)
    session.Pick(catalog.Resolve(name), {rgb.r, rgb.g, rgb.b}, kPickFrame);
}

FrameGrade::~FrameGrade() = default;

void FrameGrade::Render(double time, const std::uint32_t* in, std::uint32_t* out, unsigned width,
                        unsigned height) {
  const int frame = FrameAt(time * secondsPerTimeUnit_, fps_);
  // The session seeds each frame's dither from its number, as kelvane render does.
  host::FrameImage output;
  session_->Render(ToHost(in, width, height), frame, cli::RenderVia::Render, output);
  FromHost(output, out);
}

}  // namespace kelvane::frei0r
