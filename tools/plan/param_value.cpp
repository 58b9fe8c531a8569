/*
 * Turns text into a ParamValue that fits a parameter's kind, or throws CliError with what was
 * expected. ParseParamValue picks the parser by kind; the numeric ones share ParseNumber, so they
 * agree on spaces, signs and trailing text. ParsePickedValue differs from it for sliders alone,
 * where it drops the range check. FormatValue goes the other way, from a value to text.
 */
#include "tools/param_value.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/name_suggest.h"

namespace kelvane::cli {
namespace {

// 16.16 fixed point holds whole degrees up to 32767.
constexpr double kAngleLimit = 32767.0;

std::string_view Trim(std::string_view text) {
  // The cast matters: isspace is undefined for negative char values, which bytes beyond ASCII can
  // be.
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

bool ParseNumber(std::string_view text, double& value) {
  text = Trim(text);
  if (text.empty()) return false;
  // from_chars does not accept a leading plus sign.
  if (text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses trailing text such as "5x"; isfinite refuses "inf" and "nan", which
  // from_chars reads as numbers.
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Item names match ignoring case, spaces, '-' and '_': "tonal-range" is "Tonal Range".
std::string Simplified(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '-' && c != '_')
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Being noreturn, this can end a function that returns a value.
[[noreturn]] void Reject(const ParamInfo& param, std::string_view text, std::string_view expected) {
  throw CliError(
      fmt::format("invalid value '{}' for {}: expected {}", text, param.cliName, expected));
}

ParamValue ParsePopup(const ParamInfo& param, std::string_view text) {
  const std::string key = Simplified(text);
  // Names are tried before numbers, so an item whose name is itself a number is chosen by that
  // name and not by its position.
  for (std::size_t i = 0; i < param.items.size(); ++i)
    if (Simplified(param.items[i]) == key) return {static_cast<double>(i + 1), {}};
  double number = 0;
  // "2.0" is accepted as item 2, "2.5" is refused.
  if (ParseNumber(text, number) && number == std::floor(number) && number >= 1 &&
      number <= static_cast<double>(param.items.size()))
    return {number, {}};
  Reject(param, text,
         fmt::format("one of {} (or 1 to {}){}", param.RangeText(), param.items.size(),
                     DidYouMean(text, param.items)));
}

// Booleans from a preset also arrive here, as the text "true" or "false".
ParamValue ParseCheckbox(const ParamInfo& param, std::string_view text) {
  const std::string key = ToLower(Trim(text));
  if (key == "on" || key == "true" || key == "yes" || key == "1") return {1, {}};
  if (key == "off" || key == "false" || key == "no" || key == "0") return {0, {}};
  Reject(param, text, "on/off, true/false, yes/no or 1/0");
}

ParamValue ParseFloat(const ParamInfo& param, std::string_view text) {
  double number = 0;
  if (!ParseNumber(text, number))
    Reject(param, text, fmt::format("a number from {}", param.RangeText()));
  // The host keeps sliders as floats: compare the way it will hold the value.
  const float asFloat = static_cast<float>(number);
  // Take a minimum of 0.1 held as a float, about 0.1000000015: typed 0.1 would fall below it as a
  // double but equals it as a float. The value returned keeps the precision typed.
  if (!(asFloat >= param.validMin && asFloat <= param.validMax))
    throw CliError(fmt::format("value {} for {} is outside its range {}", Trim(text), param.cliName,
                               param.RangeText()));
  return {number, {}};
}

ParamValue ParseAngle(const ParamInfo& param, std::string_view text) {
  std::string_view body = Trim(text);
  // The last unit is the degree sign in UTF-8. A unit on its own is not stripped and then fails as
  // a number. In "45 deg" the space left behind is trimmed by ParseNumber.
  for (std::string_view unit : {"degrees", "deg", "\xC2\xB0"})
    if (body.size() > unit.size() && ToLower(body.substr(body.size() - unit.size())) == unit) {
      body.remove_suffix(unit.size());
      break;
    }
  double degrees = 0;
  if (!ParseNumber(body, degrees)) Reject(param, text, "an angle in degrees");
  if (std::fabs(degrees) > kAngleLimit)
    throw CliError(fmt::format("value {} for {} is outside its range -{:g} to {:g} degrees",
                               Trim(text), param.cliName, kAngleLimit, kAngleLimit));
  return {degrees, {}};
}

}  // namespace

Rgb ParseRgb(std::string_view text, std::string_view what) {
  const std::string_view body = Trim(text);
  Rgb rgb{};
  // It always throws; the declared return type lets callers write "return fail(...)".
  auto fail = [&](std::string_view why) -> Rgb {
    throw CliError(fmt::format("invalid colour '{}' for {}: {}", text, what, why));
  };
  if (!body.empty() && body.front() == '#') {
    if (body.size() != 7) return fail("expected #RRGGBB");
    for (int c = 0; c < 3; ++c) {
      unsigned value = 0;
      // The digit pairs start at offsets 1, 3 and 5: "#FF8000" gives 255, 128, 0.
      const char* begin = body.data() + 1 + 2 * c;
      const auto [end, ec] = std::from_chars(begin, begin + 2, value, 16);
      if (ec != std::errc() || end != begin + 2) return fail("expected #RRGGBB");
      rgb[c] = static_cast<std::uint8_t>(value);
    }
    return rgb;
  }
  std::string_view rest = body;
  for (int c = 0; c < 3; ++c) {
    const std::size_t comma = rest.find(',');
    // The first two channels need a comma after them and the third must have none: "1,2" fails at
    // the second channel, "1,2,3,4" at the third.
    if ((c < 2) == (comma == std::string_view::npos))
      return fail("expected R,G,B with three values 0 to 255");
    double value = 0;
    // "128.0" passes as a whole number, "128.5" does not.
    if (!ParseNumber(rest.substr(0, comma), value) || value != std::floor(value))
      return fail("expected R,G,B with three whole numbers 0 to 255");
    if (value < 0 || value > 255) return fail("each channel must be from 0 to 255");
    rgb[c] = static_cast<std::uint8_t>(value);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return rgb;
}

ParamValue ParseParamValue(const ParamInfo& param, std::string_view text) {
  switch (param.kind) {
    case ParamKindPopup: return ParsePopup(param, text);
    case ParamKindCheckbox: return ParseCheckbox(param, text);
    case ParamKindFloatSlider: return ParseFloat(param, text);
    case ParamKindAngle: return ParseAngle(param, text);
    case ParamKindColor: return {0, ParseRgb(text, param.cliName)};
    default: throw CliError(fmt::format("parameter {} holds no value", param.cliName));
  }
}

ParamValue ParsePickedValue(const ParamInfo& param, std::string_view text) {
  if (param.kind != ParamKindFloatSlider) return ParseParamValue(param, text);
  double number = 0;
  // The float must be finite too: 1e39 fits a double but overflows a float.
  if (!ParseNumber(text, number) || !std::isfinite(static_cast<float>(number)))
    Reject(param, text, "a finite number");
  return {number, {}};
}

// The first '=' splits, so the value may contain more of them. The name is trimmed, while the
// value keeps its spaces for the parser to handle.
std::pair<std::string, std::string> SplitAssignment(std::string_view text,
                                                    std::string_view option) {
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos || equals == 0)
    throw CliError(fmt::format("{} '{}': expected NAME=VALUE", option, text));
  return {std::string(Trim(text.substr(0, equals))), std::string(text.substr(equals + 1))};
}

// The value stands in as the default of a copy, so both are worded alike. Numbers get six
// significant digits, so 0.1234567 is shown as 0.123457.
std::string FormatValue(const ParamInfo& param, const ParamValue& value) {
  ParamInfo shown = param;
  shown.defaultNumber = value.number;
  shown.defaultRgb = value.rgb;
  return shown.DefaultText();
}

}  // namespace kelvane::cli
