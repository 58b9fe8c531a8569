// Requests to the panel's server, past its token check: the first byte picks the request, the
// rest is its body. Every outcome is an answer or a refusal (CliError: a 400); an exception of
// any other kind would be a 500, and a crash or sanitizer report loses the user's session.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "host/effect_path.h"
#include "tools/cli_error.h"
#include "tools/effect_session.h"
#include "tools/image_files.h"
#include "tools/serve/frame_inputs.h"
#include "tools/serve/http_error.h"
#include "tools/serve/panel_server.h"
#include "tools/serve/panel_session.h"
#include "tools/serve/request_guard.h"

using namespace kelvane::cli;
using namespace kelvane::cli::serve;

namespace {

struct Panel {
  Panel() : effect(kelvane::host::DefaultEffectPath()), inputs(Still()), session(effect, inputs) {}
  static std::string Still() {
    const std::string path =
        (std::filesystem::temp_directory_path() / "kelvane_request_fuzzer_still.png").string();
    RgbaImage image(8, 6, SampleDepth::k8);
    for (std::size_t i = 0; i < image.samples.size(); ++i)
      image.samples[i] = static_cast<std::byte>(i * 37);
    WriteImageFile(path, image);
    return path;
  }
  EffectSession effect;
  FrameInputs inputs;
  PanelSession session;
};

void Handle(PanelSession& session, std::uint8_t which, const std::string& body) {
  switch (which % 9) {
    case 0: session.Change(ParseRequestBody(body)); break;
    case 1: session.Pick(ParseRequestBody(body)); break;
    case 2: session.Keyframe(ParseRequestBody(body)); break;
    case 3: session.Undo(ParseRequestBody(body)); break;
    case 4: session.Redo(ParseRequestBody(body)); break;
    case 5: session.LoadPreset(body, 0); break;
    case 6: session.PresetText(); break;
    case 7: session.StateAt(static_cast<int>(body.size()) - 4); break;
    default: {
      // The guard: the body is the path, the Host and the Origin, split at newlines.
      const GuardRules rules{"0123456789abcdef0123456789abcdef", {"127.0.0.1:8470"}};
      const std::size_t a = body.find('\n');
      const std::size_t b = a == std::string::npos ? a : body.find('\n', a + 1);
      const std::string path = body.substr(0, a);
      const std::string host = a == std::string::npos ? "" : body.substr(a + 1, b - a - 1);
      const std::string origin = b == std::string::npos ? "" : body.substr(b + 1);
      CheckRequest(rules, which & 16 ? "POST" : "GET", path, host,
                   which & 32 ? std::optional<std::string_view>(origin) : std::nullopt,
                   which & 64 ? "application/json" : "text/plain");
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Panel panel;
  if (size == 0) return 0;
  const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    Handle(panel.session, data[0], body);
  } catch (const CliError&) {
  } catch (const HttpError&) {        // answered with its own status, 400 or 409
  } catch (const Json::exception&) {  // answered 400 as well
  } catch (const std::exception& e) {
    std::fprintf(stderr, "a request would be answered 500: %s\n", e.what());
    std::abort();
  }
  return 0;
}
