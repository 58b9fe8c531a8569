/*
 * Finds which OpenImageIO writer a file name selects and checks a --compression text against a
 * table of what that format takes. ParseCompression finds the format's row, then tries its choices
 * in order through LevelOf; the first that accepts the text decides the settings. PNG ends up with
 * a numeric level, while the other formats pass the text on as typed. Matching is case-sensitive.
 */
#include "tools/output_format.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "tools/cli_error.h"

namespace kelvane::cli {
namespace {

// A name the format takes as it is, or NAME:N with N a whole number in [low, high].
struct Choice {
  // {"zip", 1, 9} accepts "zip:1" to "zip:9" but not a bare "zip"; a format that takes both lists
  // two choices.
  std::string_view name;
  int low = 0;  // low == high == 0: no level
  int high = 0;
};

struct FormatChoices {
  std::string_view format;  // OpenImageIO's name
  std::string_view label;   // for people
  std::string_view help;    // the choices, as the message lists them
  std::vector<Choice> choices;
};

// The compressions OpenImageIO's writer of each format understands.
const std::array<FormatChoices, 4>& Formats() {
  // The help text is written by hand, so it has to be changed together with the choices beside it.
  static const std::array<FormatChoices, 4> formats{{
      {"png", "PNG", "zip:0 to zip:9 or none", {{"none"}, {"zip"}, {"zip", 0, 9}}},
      {"openexr",
       "EXR",
       "none, rle, zips, zip, piz, pxr24, b44, b44a, dwaa, dwab, zip:1 to zip:9, zips:1 to "
       "zips:9, dwaa:N or dwab:N (N from 1 to 1000)",
       {{"none"},
        {"rle"},
        {"zips"},
        {"zip"},
        {"piz"},
        {"pxr24"},
        {"b44"},
        {"b44a"},
        {"dwaa"},
        {"dwab"},
        {"zip", 1, 9},
        {"zips", 1, 9},
        {"dwaa", 1, 1000},
        {"dwab", 1, 1000}}},
      {"tiff",
       "TIFF",
       "none, lzw, packbits, zip or zip:1 to zip:9",
       {{"none"}, {"lzw"}, {"packbits"}, {"zip"}, {"zip", 1, 9}}},
      {"jpeg", "JPEG", "jpeg:1 to jpeg:100 (the quality)", {{"jpeg", 1, 100}}},
  }};
  return formats;
}

// The level of "NAME:N" when the choice takes one and N fits, else nothing.
std::optional<int> LevelOf(const Choice& choice, std::string_view text) {
  // A choice without a level matches its bare name exactly; the 0 only signals the match.
  if (choice.high == 0) return text == choice.name ? std::optional(0) : std::nullopt;
  // At least one character must follow the colon, so "zip:" is refused here.
  if (!text.starts_with(choice.name) || text.size() <= choice.name.size() + 1 ||
      text[choice.name.size()] != ':')
    return std::nullopt;
  const std::string_view digits = text.substr(choice.name.size() + 1);
  int level = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), level);
  // Comparing end with the end of the text refuses trailing characters, as in "zip:5x".
  if (ec != std::errc() || end != digits.data() + digits.size() || level < choice.low ||
      level > choice.high)
    return std::nullopt;
  return level;
}

}  // namespace

std::string OutputFormat(const std::string& path) {
  // This picks a writer by the file name's extension and does not open the file.
  const auto output = OIIO::ImageOutput::create(path);
  if (!output) throw CliError("cannot write " + path + ": no image format for that file name");
  return output->format_name();
}

WriteSettings ParseCompression(const std::string& format, const std::string& text) {
  // Empty text is accepted for any format, even one without a row in the table, because it returns
  // before the lookup.
  if (text.empty()) return {};
  const auto& formats = Formats();
  const auto known = std::find_if(formats.begin(), formats.end(),
                                  [&](const FormatChoices& f) { return f.format == format; });
  if (known == formats.end())
    throw CliError(fmt::format(
        "--compression {}: {} files take no compression choice here; PNG, EXR, TIFF and JPEG do",
        Abbreviated(text), format));
  for (const Choice& choice : known->choices) {
    const std::optional<int> level = LevelOf(choice, text);
    if (!level) continue;
    // For PNG "none" gives level 0, a bare "zip" 6 and "zip:3" gives 3.
    if (format == "png") return {text == "none" ? 0 : choice.high == 0 ? 6 : *level, ""};
    return {std::nullopt, text};
  }
  throw CliError(fmt::format("--compression {}: {} takes --compression {}", Abbreviated(text),
                             known->label, known->help));
}

}  // namespace kelvane::cli
