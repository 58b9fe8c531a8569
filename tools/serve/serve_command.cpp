/*
 * Declares the options of the serve command and, once they are parsed, runs the browser panel
 * until its server ends. DeclareServeCommand only records options and returns a closure; RunServe
 * then does the work. It builds the panel session on the input frames and the loaded effect, and
 * the server on that session. The server is bound before its host rules and printed address are
 * made, because both need the real port.
 */
#include "tools/serve/serve_command.h"

#include <cstdio>
#include <memory>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/dither_seed.h"
#include "tools/effect_session.h"
#include "tools/linear_warning.h"
#include "tools/preset.h"
#include "tools/render_options.h"
#include "tools/report.h"
#include "tools/serve/frame_inputs.h"
#include "tools/serve/panel_server.h"
#include "tools/serve/panel_session.h"

namespace kelvane::cli {
namespace {

bool IsLoopback(const std::string& address) {
  return address == "127.0.0.1" || address == "::1" || address == "localhost";
}

bool IsAnyAddress(const std::string& address) { return address == "0.0.0.0" || address == "::"; }

std::string HostPart(const std::string& address) {
  return address.find(':') != std::string::npos ? "[" + address + "]" : address;
}

// The result goes into GuardRules::hosts, where an empty list admits any host, so a wildcard
// address returns none. Listening at localhost on port 8470 gives localhost:8470 and then the
// three loopback names with that port, so the page opens under whichever of them the user types.
std::vector<std::string> AllowedHosts(const std::string& address, int port) {
  if (IsAnyAddress(address)) return {};
  std::vector<std::string> hosts = {fmt::format("{}:{}", HostPart(address), port)};
  if (IsLoopback(address))
    for (const char* name : {"127.0.0.1", "localhost", "[::1]"})
      hosts.push_back(fmt::format("{}:{}", name, port));
  return hosts;
}

int RunServe(const CommonOptions& common, const ServeOptions& options);

}  // namespace

std::function<int()> DeclareServeCommand(CLI::App& cmd, CommonOptions& common) {
  // CLI11 writes the parsed values through references to these fields after this function has
  // returned, so they live on the heap and the returned closure shares their ownership. The
  // closure holds common by reference, so common must outlive it.
  auto state = std::make_shared<ServeOptions>();
  ServeOptions& options = *state;
  cmd.add_option("INPUT", options.input,
                 "Input image, or a sequence pattern (shot.####.exr, shot.%04d.exr)")
      ->required();
  cmd.add_option("--preset", options.preset, "Start from this JSON preset")->group("Parameters");
  cmd.add_option("--port", options.port, "Port to listen at (0: any free port)")
      ->capture_default_str()
      ->check(CLI::Range(0, 65535));
  cmd.add_option(
         "--listen", options.listen,
         "Address to listen at; anything but the loopback address lets other machines connect")
      ->capture_default_str();
  cmd.add_option("--seed", options.seed, kSeedHelp)->group("Rendering");
  cmd.add_option("--clock", options.clock, kClockHelp)->group("Rendering");
  // --output-space is the space the page shows pictures in when no display is chosen.
  AddColourOptions(cmd, options.colour);
  cmd.add_option("--display", options.display,
                 "Show the preview and scopes through this display of the OpenColorIO "
                 "configuration at first (the page lists its displays and views; needs "
                 "--working-space; default: --output-space, else sRGB for linear files)")
      ->group("Colour management");
  cmd.add_option("--view", options.view,
                 "The display's view to show through (default: the display's own default; "
                 "without --display, a view of the configuration's default display)")
      ->group("Colour management");
  return [&common, state] { return RunServe(common, *state); };
}

namespace {

int RunServe(const CommonOptions& common, const ServeOptions& options) {
  const std::unique_ptr<ColourManagement> colour = MakeColourManagement(options.colour);
  std::optional<DisplayView> startDisplay;
  // Either option alone asks for a display of the configuration, and the other is then passed on
  // empty. With neither, startDisplay stays empty.
  if (!options.display.empty() || !options.view.empty()) {
    if (!colour) throw CliError("--display and --view need --working-space: the space to grade in");
    startDisplay = colour->FindDisplayView(options.display, options.view, "--display", "--view");
  }
  serve::FrameInputs inputs(options.input, colour.get());
  if (!colour) WarnIfLinearWithoutWorkingSpace(inputs.PathOf(inputs.Frames().front()), {});
  EffectSession effect(common.effectPath);
  effect.SetFrameThreads(0);  // the panel waits on one frame at a time
  effect.SetDither(options.clock, options.seed);
  serve::PanelSession session(effect, inputs, {options.clock, options.seed}, startDisplay);
  if (!options.preset.empty()) {
    PresetDocument preset = LoadPresetDocument(options.preset, effect.Catalog());
    session.LoadSettings(std::move(preset.settings), inputs.Frames().front(), preset.picks);
  }

  // The host list starts empty, which would admit any host; it is filled below, before Run is
  // called.
  serve::PanelServer server(session, {serve::NewToken(), {}});
  // Port 0 means any free port, so the host rules and the printed address use the number Bind
  // returns, not options.port.
  const int port = server.Bind(options.listen, options.port);
  server.Rules().hosts = AllowedHosts(options.listen, port);
  if (!IsLoopback(options.listen))
    Report(ReportKind::Warning,
           fmt::format("listening on {}: other machines that reach it can connect; only the "
                       "token in the address keeps them out, and nothing is encrypted",
                       options.listen));
  // A wildcard address is one to listen at, not one to open, so the loopback address is printed in
  // its place.
  const std::string shownHost =
      IsAnyAddress(options.listen) ? "127.0.0.1" : HostPart(options.listen);
  std::printf(
      "kelvane serve: %s, %dx%d, %zu frame%s\nOpen http://%s:%d/%s/ in a browser (Ctrl-C stops the "
      "server)\n",
      options.input.c_str(), inputs.Width(), inputs.Height(), inputs.Frames().size(),
      inputs.Frames().size() == 1 ? "" : "s", shownHost.c_str(), port,
      server.Rules().token.c_str());
  // Run blocks, and stdout may be buffered when it is a pipe, so without the flush the address
  // could stay unseen while the server waits.
  std::fflush(stdout);
  if (!server.Run()) throw CliError("the server stopped unexpectedly");
  return kExitOk;
}

}  // namespace

}  // namespace kelvane::cli
