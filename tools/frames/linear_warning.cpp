#include "tools/linear_warning.h"

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/colour_management.h"
#include "tools/file_frame.h"
#include "tools/report.h"
#include "tools/still_readers.h"

namespace kelvane::cli {

void WarnIfLinearWithoutWorkingSpace(const std::string& path, const ReadLimits& read) {
  // A video goes through its own reader; opening it through the image library's would also
  // leak that library's decoder context.
  if (StillReaderFor(path)) return;
  std::string hint;
  try {
    hint = LinearHint(ReadFileHeader(path, read).imageSpec);
  } catch (const CliError&) {
    return;
  }
  if (!hint.empty())
    Report(ReportKind::Warning,
           fmt::format("{} {}, and no --working-space is given: the effect grades its values as "
                       "display values (--working-space sRGB grades in sRGB)",
                       path, hint));
}

}  // namespace kelvane::cli
