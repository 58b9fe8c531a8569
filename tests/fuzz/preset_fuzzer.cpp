// Presets as a user or a stranger may hand them over: any bytes are refused with CliError or
// read; nothing else may happen (a crash, a sanitizer report, another exception).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "host/effect_path.h"
#include "tools/cli_error.h"
#include "tools/effect_session.h"
#include "tools/preset.h"

using namespace kelvane::cli;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static EffectSession session(kelvane::host::DefaultEffectPath());
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ParamSetting> settings;
  try {
    settings = ParsePreset(text, "fuzz", session.Catalog());
  } catch (const CliError&) {
    return 0;
  }
  // What was read is written back in a form that reads again.
  const std::string saved = PresetText(session.Catalog(), settings, {});
  try {
    ParsePreset(saved, "saved", session.Catalog());
  } catch (const CliError& e) {
    std::fprintf(stderr, "a preset read does not read back once saved: %s\n", e.what());
    std::abort();
  }
  return 0;
}
