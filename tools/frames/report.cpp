#include "tools/report.h"

#include <cstdio>
#include <string>

namespace kelvane::cli {

void Report(ReportKind kind, std::string_view message) {
  std::string line = "kelvane: ";
  if (kind == ReportKind::Error) line += "error: ";
  if (kind == ReportKind::Warning) line += "warning: ";
  if (kind == ReportKind::Note) line += "note: ";
  line += message;
  line += '\n';
  // One write, so that lines from several threads do not interleave.
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace kelvane::cli
