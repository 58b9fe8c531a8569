/*
 * Puts one grade into an effect session. The constructor resolves the preset and the command's
 * values and gathers the picks, the preset's colours first; Apply then carries them into the
 * session in a fixed order: clock, host faults, values, picks. What the picks resolved to goes
 * with the settings into the saved preset, when one is asked for.
 */
#include "tools/render_grade.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <iterator>
#include <optional>

#include <fmt/format.h>

#include "host/callback_names.h"
#include "tools/cli_error.h"
#include "tools/grade_settings.h"
#include "tools/param_value.h"

namespace kelvane::cli {
namespace {

// Each entry is checked and armed in turn, so those before a bad one are already armed when it
// throws.
void ArmHostFaults(EffectSession& session, const std::vector<std::string>& faults) {
  for (const std::string& text : faults) {
    const auto [callback, code] = SplitAssignment(text, "--fail-host-call");
    const auto& names = host::callback::kAll;
    if (std::find(std::begin(names), std::end(names), callback) == std::end(names))
      throw CliError(
          fmt::format("--fail-host-call {}: unknown host callback '{}'; the callbacks are {}", text,
                      Abbreviated(callback), fmt::join(names, ", ")));
    int value = 0;
    const auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), value);
    // The whole text must be one number that fits an int: "12x" stops early, an empty code or an
    // overflow sets ec, and 0 is refused by value.
    if (ec != std::errc() || end != code.data() + code.size() || value == 0)
      throw CliError("--fail-host-call " + Abbreviated(text) +
                     ": expected NAME=CODE with a non-zero whole number");
    session.FailHostCall(callback, value);
  }
}

std::string ValuesText(const EffectSession& session, const std::vector<int>& indices, int frame) {
  std::vector<std::string> parts;
  for (int index : indices) {
    // Resolve takes text, so the index is handed over as its decimal digits.
    const ParamInfo& param = session.Catalog().Resolve(std::to_string(index));
    parts.push_back(
        fmt::format("{} = {}", param.cliName, FormatValue(param, session.ValueAt(param, frame))));
  }
  return parts.empty() ? "nothing (the effect changed no value)"
                       : fmt::format("{}", fmt::join(parts, ", "));
}

// Makes each pick as the user's at the pick frame (see PickTask), through the effect's
// parameter-changed handling; returns the colours picked, resolved, for a saved preset.
std::vector<ParamSetting> MakePicks(EffectSession& session, const std::vector<PickRequest>& picks,
                                    const PickSource& at, bool quiet) {
  std::optional<RgbaImage> image;
  std::vector<ParamSetting> made;
  for (const PickRequest& pick : picks) {
    Rgb rgb{};
    std::string source;
    if (pick.sample) {
      // Fetched at the first sampled pick and kept for the rest; picks by value alone never ask
      // for it.
      if (!image) image = at.image();
      const SampledColour sampled = SampleImage(*image, *pick.sample, pick.text);
      rgb = sampled.rgb;
      source = fmt::format(" sampled {:.2f},{:.2f},{:.2f} (8-bit units) from {}", sampled.mean[0],
                           sampled.mean[1], sampled.mean[2], at.name);
      // The warning divides the mean by 255, so a channel at 300 in 8-bit units prints as 1.176,
      // beside the clipped whole numbers that are really picked.
      if (sampled.clipped)
        std::fprintf(
            stderr,
            "kelvane: warning: --pick %s: the sample %.4g,%.4g,%.4g lies outside what the picker "
            "holds (8-bit 0 to 255) and is clipped to %d,%d,%d\n",
            pick.text.c_str(), sampled.mean[0] / 255, sampled.mean[1] / 255, sampled.mean[2] / 255,
            rgb[0], rgb[1], rgb[2]);
    } else {
      // A pick without a sample must carry its colour, as those built from the preset do.
      rgb = *pick.rgb;
    }
    const std::vector<int> changed = session.Pick(*pick.param, rgb, at.frame);
    if (!quiet)
      std::fprintf(stderr, "kelvane: pick %s = %d,%d,%d%s: %s\n", pick.param->cliName.c_str(),
                   rgb[0], rgb[1], rgb[2], source.c_str(),
                   ValuesText(session, changed, at.frame).c_str());
    // Keeps the resolved colour under a single key, so the saved preset holds the colour itself
    // and not the place it was sampled from.
    made.push_back({pick.param->index, false, {{0, {0, rgb}}}});
  }
  return made;
}

}  // namespace

RenderGrade::RenderGrade(EffectSession& session, const RenderOptions& options)
    : session_(session), options_(options) {
  settings_ = ResolveSettings(session.Catalog(), options.preset, options.sets);
  // The preset's colours are picks by value, made before those of --pick.
  for (const ParamSetting& colour : TakeColourPicks(session.Catalog(), settings_))
    picks_.push_back({&session.Catalog().Resolve(std::to_string(colour.index)), "",
                      colour.keys.front().value.rgb, std::nullopt});
  // Appended in the order given, so a --pick on a parameter the preset also picks is made after
  // the preset's.
  for (const std::string& text : options.picks)
    picks_.push_back(ParsePick(session.Catalog(), text));
}

void RenderGrade::Apply(const PickSource& pickAt, bool quiet) {
  // Clock and faults come before the values and picks, so the effect code that a pick runs already
  // meets them.
  if (options_.clock) session_.PinClock(*options_.clock);
  ArmHostFaults(session_, options_.hostFaults);
  for (const ParamSetting& setting : settings_) session_.Apply(setting);
  // Picks come after the values they may read (the gray picker reads the black and white levels).
  const std::vector<ParamSetting> picked = MakePicks(session_, picks_, pickAt, quiet);
  // Saved last because it needs the colours the picks resolved to; if a pick throws, no preset is
  // written.
  if (!options_.savePreset.empty())
    SavePreset(options_.savePreset, PresetText(session_.Catalog(), settings_, picked));
}

}  // namespace kelvane::cli
