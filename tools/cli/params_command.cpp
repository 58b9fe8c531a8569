// kelvane params and kelvane about: what the effect registered and its about text.
#include <cstdio>
#include <iostream>
#include <memory>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tools/command.h"
#include "tools/effect_session.h"
#include "tools/param_help.h"

namespace kelvane::cli {
namespace {

using json = nlohmann::ordered_json;

// The JSON type follows the kind: an array of three for a colour, a boolean for a checkbox, text
// for a popup and a number for angles and sliders. Other kinds give null, so the "default" key is
// still present for them.
json DefaultJson(const ParamInfo& p) {
  switch (p.kind) {
    case ParamKindColor: return json::array({p.defaultRgb[0], p.defaultRgb[1], p.defaultRgb[2]});
    case ParamKindCheckbox: return p.defaultNumber != 0;
    case ParamKindPopup: return p.DefaultText();
    case ParamKindAngle:
    case ParamKindFloatSlider: return p.defaultNumber;
    default: return nullptr;
  }
}

// The keys come out in the order they are added here, because json is the ordered variant. A
// parameter without a value, such as a group marker, stops after "flags", so readers of the JSON
// must not expect "default" or "animatable" in each row.
json ParamJson(const ParamInfo& p) {
  json row = {{"index", p.index},      {"id", p.id},           {"cli_name", p.cliName},
              {"name", p.displayName}, {"kind", p.KindName()}, {"flags", p.flags}};
  if (!p.HasValue()) return row;
  row["default"] = DefaultJson(p);
  row["animatable"] = p.Animatable();
  if (p.kind == ParamKindFloatSlider) {
    row["min"] = p.validMin;
    row["max"] = p.validMax;
  }
  if (p.kind == ParamKindPopup) row["items"] = p.items;
  if (p.kind == ParamKindCheckbox) row["label"] = p.label;
  return row;
}

// Takes the row by value and adds the help keys to that copy; a parameter without help returns
// unchanged, with the three keys absent rather than empty.
json WithHelp(json row, const ParamInfo& p) {
  if (const auto help = HelpFor(p.cliName)) {
    row["unit"] = help->unit;
    row["summary"] = help->summary;
    row["details"] = help->details;
  }
  return row;
}

std::string Summary(const ParamInfo& p) {
  const auto help = HelpFor(p.cliName);
  return help ? help->summary : "";
}

// An empty name counts as blank too, as the search then finds nothing. A name of " " with the
// label "Invert" gives "[Invert]"; with no label either, the blank name is returned as it is.
std::string ShownName(const ParamInfo& p) {
  // A checkbox registered with a blank name shows its label instead, as the host does.
  const bool blank = p.displayName.find_first_not_of(' ') == std::string::npos;
  return blank && !p.label.empty() ? fmt::format("[{}]", p.label) : p.displayName;
}

// Breaks text into lines of at most `width` characters, each after `indent`.
std::string Wrapped(const std::string& text, std::size_t width, const std::string& indent) {
  std::string out;
  std::string line;
  std::size_t start = 0;
  while (start < text.size()) {
    // Only spaces separate words; a newline in the text is an ordinary character. Two spaces in a
    // row yield an empty word, which keeps the double space within a line.
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the joining space, and the indent is not counted in width. With width 10, "one two"
    // (7) plus "three" makes 13, so "three" starts a new line. A word longer than width is never
    // split: it gets a line of its own.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += indent + line + "\n";
      line.clear();
    }
    if (!line.empty()) line.push_back(' ');
    line.append(word);
    start = end + 1;
  }
  if (!line.empty()) out += indent + line + "\n";
  return out;
}

void PrintOne(const ParamInfo& p) {
  std::string text = fmt::format("{} (index {}, id {}): \"{}\", {}\n", p.cliName, p.index, p.id,
                                 ShownName(p), p.KindName());
  const auto help = HelpFor(p.cliName);
  if (help) text += Wrapped(help->summary, 76, "  ");
  if (p.HasValue()) {
    text += fmt::format("  default: {}\n", p.DefaultText());
    text += fmt::format("  range:   {}\n", p.RangeText());
    if (help && !help->unit.empty()) text += fmt::format("  unit:    {}\n", help->unit);
    if (!p.Animatable()) text += "  cannot vary over time (no keyframes)\n";
  }
  if (help && !help->details.empty()) text.append("\n").append(Wrapped(help->details, 76, "  "));
  std::fputs(text.c_str(), stdout);
}

// Header and rows use the same column widths, so a change to one format string must be made in the
// other. The widths are minimums: a longer cell pushes the rest of its row to the right.
void PrintTable(const ParamCatalog& catalog) {
  std::fputs(fmt::format("{:>5} {:>4}  {:<30} {:<28} {:<9} {:<16} {:<20} {}\n", "index", "id",
                         "cli name", "name", "kind", "default", "range",
                         "what it does ('kelvane params NAME' for more)")
                 .c_str(),
             stdout);
  int depth = 0;
  for (const ParamInfo& p : catalog.All()) {
    if (p.kind == ParamKindGroupEnd) {
      // Kept at 0 or above, since a negative depth would turn into an enormous string length in
      // the indentation below.
      depth = std::max(0, depth - 1);
      continue;  // nameless; the indentation shows where each group ends
    }
    const std::string name = std::string(2 * depth, ' ') + ShownName(p);
    std::fputs(
        fmt::format("{:>5} {:>4}  {:<30} {:<28} {:<9} {:<16} {:<20} {}\n", p.index, p.id, p.cliName,
                    name, p.KindName(), p.DefaultText(), p.RangeText(), Summary(p))
            .c_str(),
        stdout);
    // Raised after the row is printed, so a group's own name stays at the outer level and its
    // members are indented two spaces further.
    if (p.kind == ParamKindGroupStart) ++depth;
  }
}

// A name selects one parameter, printed as a JSON object or as text; without one, the whole
// catalog comes out as a JSON array or a table. The JSON array keeps the group-end entries that
// the table leaves out.
int RunParams(const CommonOptions& common, const ParamsOptions& options) {
  EffectSession session(common.effectPath);
  if (!options.name.empty()) {
    const ParamInfo& p = session.Catalog().ResolveAny(options.name);
    if (options.json)
      std::cout << WithHelp(ParamJson(p), p).dump(2) << "\n";
    else
      PrintOne(p);
    return kExitOk;
  }
  if (options.json) {
    json rows = json::array();
    for (const ParamInfo& p : session.Catalog().All()) rows.push_back(WithHelp(ParamJson(p), p));
    std::cout << rows.dump(2) << "\n";
  } else {
    PrintTable(session.Catalog());
  }
  return kExitOk;
}

int RunAbout(const CommonOptions& common) {
  EffectSession session(common.effectPath);
  std::string text = session.AboutText();
  // The empty test must come first, because back() on an empty string is undefined. Empty text
  // prints as a single blank line.
  if (text.empty() || text.back() != '\n') text += '\n';
  std::fputs(text.c_str(), stdout);
  return kExitOk;
}

// The callable holds common by reference, so common must outlive it; the effect path is read when
// the command runs, not when it is declared.
CommandRun DeclareParams(CLI::App& cmd, CommonOptions& common) {
  auto options = std::make_shared<ParamsOptions>();
  cmd.add_flag("--json", options->json, "As JSON");
  cmd.add_option("NAME", options->name,
                 "One parameter in full: what it does, its unit and convention");
  return [&common, options] { return RunParams(common, *options); };
}

CommandRun DeclareAbout(CLI::App&, CommonOptions& common) {
  return [&common] { return RunAbout(common); };
}

}  // namespace

const Command kParamsCommand{
    nullptr, "params", "List the parameters as the effect registers them, with what each does",
    DeclareParams};
const Command kAboutCommand{nullptr, "about", "Show the effect's about text", DeclareAbout};

}  // namespace kelvane::cli
