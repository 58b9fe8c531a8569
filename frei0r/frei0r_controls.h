// The plugin's frei0r parameters, one table: the preset file, the time unit and frame rate
// that turn the host's time into frame numbers, and the most used controls of the effect under the
// effect's own parameter names, in frei0r's conventions (doubles 0..1 over the control's
// range, angles 0..1 over one turn, booleans, colours).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <variant>

#include "frei0r/frei0r_api.h"

namespace kelvane::frei0r {

enum class ControlKind {
  PresetPath,    // string: a preset file, the whole grade
  Milliseconds,  // bool: the host's times are milliseconds (ffmpeg's filter), not seconds
  FrameRate,     // double: 0..1 is 0..kMaxFrameRate frames per second
  Number,        // double: 0..1 over the slider's valid range
  Angle,         // double: 0..1 is 0..360 degrees
  Switch,        // bool: a checkbox
  Colour,        // colour: a balance colour or level picker, picked as the CLI's --pick does
};

struct Control {
  const char* name;  // the frei0r name: the effect's parameter name, or the plugin's own
  ControlKind kind;
};

constexpr double kMaxFrameRate = 240;
constexpr double kDefaultFrameRate = 24;  // the CLI's host time: frame n at n / 24 s

std::span<const Control> Controls();
const char* ControlExplanation(int index);  // built from the effect's parameter table

// A value as the host sets it; which member is held follows the kind.
using ControlValue = std::variant<std::string, double, f0r_param_color_t>;

// The value frei0r reads back before the host sets anything: the effect's default.
ControlValue DefaultValue(const Control& control);

// The control as the CLI's --set text ("MasterSaturation=120"), for every kind but colours
// and the plugin's own.
std::string SetText(const Control& control, double value);
// A colour as 8-bit code values, as a pick takes it.
struct Rgb8 {
  unsigned char r, g, b;
  bool operator==(const Rgb8&) const = default;
};
Rgb8 PickedColour(const f0r_param_color_t& colour);
// Frames per second from the frei0r value.
double FrameRate(double value);

}  // namespace kelvane::frei0r
