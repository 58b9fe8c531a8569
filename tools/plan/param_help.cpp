#include "tools/param_help.h"

#include "params/param_table.h"

namespace kelvane::cli {
namespace {

std::string WithBand(std::string_view text, std::string_view band) {
  std::string out(text);
  for (std::size_t at; (at = out.find("{band}")) != std::string::npos;) out.replace(at, 6, band);
  return out;
}

}  // namespace

std::optional<ParamHelp> HelpFor(std::string_view identifier) {
  for (const ParamRow& row : ParamTable()) {
    if (row.Identifier() != identifier) continue;
    const ParamHelpText& text = row.help;
    const std::string_view band = BandHelpWords(row.band);
    ParamHelp help{std::string(text.unit), WithBand(text.summary, band),
                   WithBand(text.details, band)};
    help.details += text.note;
    if (!help.details.empty() && help.details.front() == ' ') help.details.erase(0, 1);
    return help;
  }
  return std::nullopt;
}

}  // namespace kelvane::cli
