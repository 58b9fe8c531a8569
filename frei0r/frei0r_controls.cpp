#include "frei0r/frei0r_controls.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "params/param_table.h"

namespace kelvane::frei0r {
namespace {

using K = ControlKind;

// The preset comes first and the time unit second: ffmpeg's "frei0r=kelvane:look.json|y" sets
// them in that order.
constexpr Control kControls[] = {
    {"preset", K::PresetPath},
    {"ms", K::Milliseconds},
    {"fps", K::FrameRate},
    {"MasterInputBlack", K::Number},
    {"MasterInputGray", K::Number},
    {"MasterInputWhite", K::Number},
    {"MasterOutputBlack", K::Number},
    {"MasterOutputWhite", K::Number},
    {"MasterSaturation", K::Number},
    {"MasterHueAngle", K::Angle},
    {"ShadowBalanceMagnitude", K::Number},
    {"ShadowBalanceAngle", K::Angle},
    {"MidtoneBalanceMagnitude", K::Number},
    {"MidtoneBalanceAngle", K::Angle},
    {"HighlightBalanceMagnitude", K::Number},
    {"HighlightBalanceAngle", K::Angle},
    {"ShadowSaturation", K::Number},
    {"MidtoneSaturation", K::Number},
    {"HighlightSaturation", K::Number},
    {"ShadowThreshold", K::Number},
    {"HighlightThreshold", K::Number},
    {"BlackBalance", K::Colour},
    {"GrayBalance", K::Colour},
    {"WhiteBalance", K::Colour},
    {"ShowSplitView", K::Switch},
    {"InvertLimitColor", K::Switch},
};

constexpr double kTurnDegrees = 360;

const ParamRow& RowOf(const Control& control) {
  const ParamRow* row = FindParam(control.name);
  if (row == nullptr) throw std::logic_error(fmt::format("no effect parameter {}", control.name));
  return *row;
}

// The tools' one-line help of the parameter, its band named.
std::string Summary(const ParamRow& row) { return WithBandWords(row.help.summary, row.band); }

double Unit(double value) { return std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0); }

std::string Explain(const Control& control) {
  switch (control.kind) {
    case K::PresetPath:
      return "A preset file (JSON, as kelvane render --preset reads it): the whole grade. The "
             "other parameters override it once the host sets them";
    case K::Milliseconds:
      return "On when the host's times are milliseconds, as ffmpeg's frei0r filter gives them; "
             "off (default) for seconds, as frei0r says and MLT gives them";
    case K::FrameRate:
      return fmt::format(
          "Frames per second of the clip over {} (default {}: {} fps); frame n, at time n / fps, "
          "renders as frame n of kelvane render, keyframes and dither alike",
          kMaxFrameRate, kDefaultFrameRate / kMaxFrameRate, kDefaultFrameRate);
    default: break;
  }
  const ParamRow& row = RowOf(control);
  const std::string summary = Summary(row);
  switch (control.kind) {
    case K::Number:
      return fmt::format("{} 0..1 is {} to {} (default {})", summary, row.validMin, row.validMax,
                         row.defaultValue);
    case K::Angle:
      return fmt::format("{} 0..1 is 0 to 360 degrees (default {})", summary,
                         row.defaultInt / 65536.0);
    case K::Switch: return fmt::format("{} On or off", summary);
    default:
      return fmt::format("{} A colour, picked as kelvane render --pick {}=R,G,B picks it", summary,
                         control.name);
  }
}

}  // namespace

std::span<const Control> Controls() { return kControls; }

const char* ControlExplanation(int index) {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> all;
    for (const Control& control : kControls) all.push_back(Explain(control));
    return all;
  }();
  return texts.at(static_cast<std::size_t>(index)).c_str();
}

ControlValue DefaultValue(const Control& control) {
  switch (control.kind) {
    case K::PresetPath: return std::string();
    case K::FrameRate: return kDefaultFrameRate / kMaxFrameRate;
    case K::Milliseconds: return 0.0;
    default: break;
  }
  const ParamRow& row = RowOf(control);
  switch (control.kind) {
    case K::Number: return (row.defaultValue - row.validMin) / (row.validMax - row.validMin);
    case K::Angle: return row.defaultInt / 65536.0 / kTurnDegrees;
    case K::Switch: return row.defaultInt != 0 ? 1.0 : 0.0;
    default:
      return f0r_param_color_t{row.defaultColor[1] / 255.0f, row.defaultColor[2] / 255.0f,
                               row.defaultColor[3] / 255.0f};
  }
}

std::string SetText(const Control& control, double value) {
  const double unit = Unit(value);
  switch (control.kind) {
    case K::Number: {
      const ParamRow& row = RowOf(control);
      const double number = row.validMin + unit * (double(row.validMax) - row.validMin);
      return fmt::format("{}={}", control.name, std::min<double>(number, row.validMax));
    }
    case K::Angle: return fmt::format("{}={}", control.name, unit * kTurnDegrees);
    case K::Switch: return fmt::format("{}={}", control.name, unit >= 0.5 ? 1 : 0);
    default: throw std::logic_error(fmt::format("{} is not set as a value", control.name));
  }
}

Rgb8 PickedColour(const f0r_param_color_t& colour) {
  const auto code = [](float c) { return static_cast<unsigned char>(std::lround(Unit(c) * 255)); };
  return {code(colour.r), code(colour.g), code(colour.b)};
}

double FrameRate(double value) { return Unit(value) * kMaxFrameRate; }

}  // namespace kelvane::frei0r
