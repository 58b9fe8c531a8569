// kelvane pipl: the property list resource of a Windows effect DLL, read without a loader.
#include <cstdio>

#include "host/pipl_decoder.h"
#include "tools/cli_error.h"
#include "tools/commands.h"

namespace kelvane::cli {

int RunPipl(const PiplOptions& options) {
  const host::PiplDecoding decoding = host::DecodePiplOfFile(options.path);
  if (!decoding.ok) {
    const bool named = decoding.error.find(options.path) != std::string::npos;
    throw CliError(named ? decoding.error : options.path + ": " + decoding.error);
  }
  std::fputs(host::FormatPiplProperties(decoding.properties).c_str(), stdout);
  return kExitOk;
}

}  // namespace kelvane::cli
