/*
 * Converts registered parameter records into ParamInfo and finds them again by name or index.
 * InfoFromEntry reads the union member that belongs to the record's kind; the catalog then owns
 * the finished list. Both Resolve methods go through Lookup and return references into that list,
 * which stay valid only as long as the catalog does. DefaultText and RangeText word the same data
 * for messages and listings.
 */
#include "tools/param_catalog.h"

#include <charconv>
#include <cstring>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/name_suggest.h"

namespace kelvane::cli {
namespace {

// Empty items are kept, so "A||B" gives three and later items keep their numbers. A null pointer
// gives no items, an empty string one empty item.
std::vector<std::string> SplitItems(const char* items) {
  std::vector<std::string> out;
  if (items == nullptr) return out;
  std::string_view rest(items);
  while (true) {
    const std::size_t bar = rest.find('|');
    out.emplace_back(rest.substr(0, bar));
    if (bar == std::string_view::npos) break;
    rest.remove_prefix(bar + 1);
  }
  return out;
}

std::string_view WithoutPrefix(std::string_view name) {
  // The length test leaves a bare "kParam" as it is instead of reducing it to nothing. The prefix
  // is removed so that it does not add six edits to the distance used for suggestions.
  if (name.size() > 6 && ToLower(name.substr(0, 6)) == "kparam") name.remove_prefix(6);
  return name;
}

}  // namespace

bool ParamInfo::Animatable() const { return (flags & ParamFlagNoAnimation) == 0; }
bool ParamInfo::Notifies() const { return (flags & ParamFlagNotifyChange) != 0; }

std::string ParamInfo::KindName() const { return std::string(ParamKindName(kind)); }

// FormatValue also uses this, on a copy whose default is replaced by the value to show.
std::string ParamInfo::DefaultText() const {
  switch (kind) {
    case ParamKindAngle: return fmt::format("{:g} degrees", defaultNumber);
    case ParamKindCheckbox: return defaultNumber != 0 ? "on" : "off";
    case ParamKindColor:
      return fmt::format("{},{},{}", defaultRgb[0], defaultRgb[1], defaultRgb[2]);
    case ParamKindPopup: {
      const auto item = static_cast<std::size_t>(defaultNumber);
      // Items are numbered from 1, so item 2 is items[1]; a number outside the list is shown as
      // the number itself.
      return item >= 1 && item <= items.size() ? items[item - 1] : fmt::format("{}", item);
    }
    case ParamKindFloatSlider: return fmt::format("{:g}", defaultNumber);
    default: return "";
  }
}

std::string ParamInfo::RangeText() const {
  switch (kind) {
    case ParamKindFloatSlider:
      return fmt::format("{:g} to {:g}{}", validMin, validMax, percent ? " %" : "");
    case ParamKindColor: return "R,G,B each 0 to 255";
    case ParamKindCheckbox: return "on or off";
    case ParamKindAngle: return "degrees";
    case ParamKindPopup: {
      std::string text;
      for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) text += "|";
        text += items[i];
      }
      return text;
    }
    default: return "";
  }
}

ParamInfo InfoFromEntry(int index, const ParamEntry& entry, std::string cliName) {
  ParamInfo info;
  info.index = index;
  info.id = entry.idOrChangeFlags;
  info.cliName = std::move(cliName);
  // The name may fill its array without a terminator, so the read is bounded by the array's size.
  info.displayName.assign(entry.name, strnlen(entry.name, sizeof entry.name));
  info.kind = static_cast<ParamKind>(entry.kind);
  info.flags = entry.flags;
  switch (info.kind) {
    case ParamKindFloatSlider:
      info.validMin = entry.u.slider.validMin;
      info.validMax = entry.u.slider.validMax;
      info.defaultNumber = entry.u.slider.defaultValue;
      info.precision = entry.u.slider.precision;
      // The lowest display flag marks a percentage.
      info.percent = (entry.u.slider.displayFlags & 1) != 0;
      break;
    case ParamKindPopup:
      info.defaultNumber = entry.u.popup.defaultValue;
      info.items = SplitItems(entry.u.popup.items);
      break;
    case ParamKindCheckbox:
      info.defaultNumber = entry.u.checkbox.defaultValue != 0 ? 1 : 0;
      if (entry.u.checkbox.label != nullptr) info.label = entry.u.checkbox.label;
      break;
    // The angle is stored as 16.16 fixed point: 2949120 / 65536 is 45 degrees.
    case ParamKindAngle: info.defaultNumber = entry.u.angle.defaultValue / 65536.0; break;
    case ParamKindColor:
      // The three channels sit in elements 1 to 3; element 0 is not used.
      info.defaultRgb = {entry.u.color.defaultValue[1], entry.u.color.defaultValue[2],
                         entry.u.color.defaultValue[3]};
      break;
    default: break;
  }
  return info;
}

// The argument has been moved from by the time the body runs, so the loop reads params_.
ParamCatalog::ParamCatalog(std::vector<ParamInfo> params) : params_(std::move(params)) {
  for (const ParamInfo& p : params_)
    if (p.HasValue()) valueNames_.push_back(p.cliName);
}

const ParamInfo& ParamCatalog::Resolve(std::string_view typed) const { return Lookup(typed, true); }

const ParamInfo& ParamCatalog::ResolveAny(std::string_view typed) const {
  return Lookup(typed, false);
}

// Text that is a number from end to end is an index, and anything else goes to FindParam, whose
// row is then matched to the catalog by identifier. "12x" is therefore a name. With valueOnly a
// group is found but refused, which gives a more exact message than an unknown name.
const ParamInfo& ParamCatalog::Lookup(std::string_view typed, bool valueOnly) const {
  int index = -1;
  const auto [end, ec] = std::from_chars(typed.data(), typed.data() + typed.size(), index);
  const bool numeric = ec == std::errc() && end == typed.data() + typed.size();
  const ParamRow* named = numeric ? nullptr : FindParam(typed);
  for (const ParamInfo& p : params_) {
    if (numeric ? p.index == index : named != nullptr && p.cliName == named->Identifier()) {
      if (valueOnly && !p.HasValue())
        throw CliError(fmt::format("parameter '{}' is a {} ({}), which holds no value", typed,
                                   p.KindName(), p.cliName));
      return p;
    }
  }
  // The upper bound shown is the last entry's index, so the list is expected in index order.
  if (numeric)
    throw CliError(fmt::format("unknown parameter index {}: parameters are numbered 1 to {}",
                               Abbreviated(typed), params_.empty() ? 0 : params_.back().index));
  // Suggestions come from the parameters that hold a value, also when groups are allowed.
  throw CliError(fmt::format("unknown parameter '{}'{}", Abbreviated(typed),
                             DidYouMean(WithoutPrefix(typed), valueNames_)));
}

}  // namespace kelvane::cli
