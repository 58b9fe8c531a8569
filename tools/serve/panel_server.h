// The panel's HTTP server: the page from the built-in files and the JSON and preview
// requests of PanelSession, every request checked by the guard first.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "tools/preset_scan.h"
#include "tools/serve/panel_session.h"
#include "tools/serve/request_guard.h"

namespace kelvane::cli::serve {

// Request bodies (presets, changes) are small; anything larger is refused unread.
constexpr std::size_t kMaxRequestBytes = 1 << 20;
// JSON bodies other than presets: a change names each parameter at most once.
constexpr RequestLimits kRequestLimits{kMaxRequestBytes, 16, 1024};
constexpr int kSocketTimeoutSeconds = 5;
constexpr int kMaxConnections = 64;

// A request's JSON body, checked against kRequestLimits first. Throws CliError naming the fault.
Json ParseRequestBody(const std::string& body);

class PanelServer {
 public:
  PanelServer(PanelSession& session, GuardRules rules);
  ~PanelServer();
  PanelServer(const PanelServer&) = delete;
  PanelServer& operator=(const PanelServer&) = delete;

  // Binds to address:port (port 0: any free port) and returns the port; throws CliError.
  int Bind(const std::string& address, int port);
  // Serves until Stop; returns false when the server could not run.
  bool Run();
  void Stop();
  // Called with the rules once the port is known, before serving (the Host check needs it).
  GuardRules& Rules();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace kelvane::cli::serve
