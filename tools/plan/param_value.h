// Parameter values typed at the command line or read from presets, checked against what
// the effect registered.
#pragma once

#include <string>
#include <string_view>

#include "tools/param_catalog.h"

namespace kelvane::cli {

// Popup: 1-based item. Checkbox: 0 or 1. Float slider: the value. Angle: degrees.
// Colour: rgb (number unused).
struct ParamValue {
  double number = 0;
  Rgb rgb{};

  bool operator==(const ParamValue&) const = default;
};

// Parses a value for one parameter: popup item names or numbers, on/off/true/false/yes/no/1/0,
// "R,G,B" (or "#RRGGBB"), degrees, numbers within the valid range. Throws CliError naming
// the parameter, the text and what it accepts.
ParamValue ParseParamValue(const ParamInfo& param, std::string_view text);
// As above, but a slider takes any finite number: a value the effect derived from a pick may
// lie beyond the slider's range, and the effect renders it as it is.
ParamValue ParsePickedValue(const ParamInfo& param, std::string_view text);

// Parses only a colour "R,G,B" or "#RRGGBB"; `what` names the input in messages.
Rgb ParseRgb(std::string_view text, std::string_view what);

// Splits "NAME=VALUE"; throws CliError naming `option` when there is no '='.
std::pair<std::string, std::string> SplitAssignment(std::string_view text, std::string_view option);

std::string FormatValue(const ParamInfo& param, const ParamValue& value);

}  // namespace kelvane::cli
