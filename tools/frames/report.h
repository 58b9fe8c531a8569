// What the tool tells the user beside its result goes through here: one line on stderr,
// "kelvane: " first, so that messages from any thread stay whole and look alike.
#pragma once

#include <string_view>

namespace kelvane::cli {

enum class ReportKind {
  Error,    // the command failed: printed once, by the command table
  Warning,  // the result may not be what was meant
  Note,     // the tool chose something the user may want to know of
  Status,   // what was done; left out under -q by the callers
};

void Report(ReportKind kind, std::string_view message);

}  // namespace kelvane::cli
