// kelvane pipl: the property list resource of a Windows effect DLL, read without a loader.
#include <cstdio>
#include <memory>

#include "host/pipl_decoder.h"
#include "tools/cli_error.h"
#include "tools/command.h"

namespace kelvane::cli {
namespace {

// Loads no effect, hence the unused CommonOptions in DeclarePipl. A decoding failure becomes a
// CliError.
int RunPipl(const PiplOptions& options) {
  const host::PiplDecoding decoding = host::DecodePiplOfFile(options.path);
  if (!decoding.ok) {
    // Some decoder messages may already contain the path; it is put in front only when it does not
    // occur in the text, so the user sees it once.
    const bool named = decoding.error.find(options.path) != std::string::npos;
    throw CliError(named ? decoding.error : options.path + ": " + decoding.error);
  }
  // fputs rather than printf, so a '%' in a property is printed literally.
  std::fputs(host::FormatPiplProperties(decoding.properties).c_str(), stdout);
  return kExitOk;
}

CommandRun DeclarePipl(CLI::App& cmd, CommonOptions&) {
  auto options = std::make_shared<PiplOptions>();
  cmd.add_option("PATH", options->path, "The DLL, e.g. build/windows/Kelvane.dll")->required();
  return [options] { return RunPipl(*options); };
}

}  // namespace

const Command kPiplCommand{nullptr, "pipl",
                           "Print the property list resource of a Windows effect DLL", DeclarePipl};

}  // namespace kelvane::cli
