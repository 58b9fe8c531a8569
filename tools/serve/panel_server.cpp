/*
 * Puts a PanelSession behind an httplib server, with its page, JSON and pixel routes under a path
 * that begins with the guard's token. A request first meets the pre-routing handler, which answers
 * refusals itself. A Guarded route then reads its parameters with the helpers below, calls the
 * session and sends the result, and exceptions become JSON errors. The constructor registers
 * everything; Bind must come before Run, and the rules can still be completed between the two
 * because the handler reads them from State on each request. The session is held by reference and
 * has to outlive the server.
 */
#include "tools/serve/panel_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <charconv>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/preset_scan.h"
#include "tools/serve/connection_pool.h"
#include "tools/serve/http_error.h"
#include "tools/serve/panel_assets.h"

namespace kelvane::cli::serve {

// Its address stays fixed for the server's life, so the pre-routing handler can keep a raw pointer
// to it. http is declared last and therefore destroyed first, while the rules its handler reads
// still exist.
struct PanelServer::State {
  State(PanelSession& s, GuardRules r) : session(s), rules(std::move(r)) {}
  PanelSession& session;
  GuardRules rules;
  httplib::Server http;
};

namespace {

void SendJson(httplib::Response& res, const Json& body, int status = 200) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void SendError(httplib::Response& res, int status, const std::string& message) {
  SendJson(res, {{"error", message}}, status);
}

Json BodyJson(const httplib::Request& req) { return ParseRequestBody(req.body); }

// The fallback is for an absent parameter only. One that is present but empty fails the conversion
// and is refused.
int IntParam(const httplib::Request& req, const char* name, int fallback) {
  if (!req.has_param(name)) return fallback;
  const std::string text = req.get_param_value(name);
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Both tests are needed: "12x" converts to 12 without an error but stops before the end, while
  // "99999999999" is read to the end and reports a range error.
  if (ec != std::errc() || end != text.data() + text.size())
    throw HttpError(kHttpBadRequest,
                    fmt::format("malformed request: '{}' must be a whole number", name));
  return value;
}

// The first choice doubles as the default, so the order of the list matters and the list must not
// be empty. Callers can rely on getting one of the listed texts back.
std::string ChoiceParam(const httplib::Request& req, const char* name,
                        std::initializer_list<const char*> choices) {
  const std::string value = req.has_param(name) ? req.get_param_value(name) : *choices.begin();
  for (const char* choice : choices)
    if (value == choice) return value;
  throw HttpError(kHttpBadRequest, fmt::format("malformed request: unknown {} '{}'", name, value));
}

// Runs a handler; what the user must see comes back as a JSON error, and the server goes on.
template <typename F>
httplib::Server::Handler Guarded(F handler) {
  return [handler](const httplib::Request& req, httplib::Response& res) {
    // Clauses are tried in order, so std::exception has to stay last: placed earlier, it would
    // also take the JSON errors and report a client's mistake as an internal error. HttpError
    // carries its own status; CliError and JSON errors are answered as bad requests.
    try {
      handler(req, res);
    } catch (const HttpError& e) {
      SendError(res, e.Status(), e.what());
    } catch (const CliError& e) {
      SendError(res, kHttpBadRequest, e.what());
    } catch (const Json::exception& e) {  // a value of the wrong type or range
      SendError(res, kHttpBadRequest, fmt::format("malformed request: {}", e.what()));
    } catch (const std::exception& e) {
      SendError(res, kHttpInternalError, fmt::format("internal error: {}", e.what()));
    }
  };
}

ScopeKind ScopeParam(const httplib::Request& req) {
  const std::string name =
      ChoiceParam(req, "kind", {"waveform", "parade", "vectorscope", "histogram"});
  // ChoiceParam has already refused unknown names, so the last arm can only mean histogram. A
  // request without a kind gets the waveform.
  return name == "waveform"      ? ScopeKind::LumaWaveform
         : name == "parade"      ? ScopeKind::RgbParade
         : name == "vectorscope" ? ScopeKind::Vectorscope
                                 : ScopeKind::Histogram;
}

// How the panel asks a scope to be drawn: at the size it shows it (so the scale's numbers are
// not shrunk), in its scale's units and at the vectorscope's zoom.
ScopeStyle ScopeStyleParams(const httplib::Request& req) {
  constexpr int kMinWidth = 64, kMaxWidth = 2048;
  ScopeStyle style;
  style.width = IntParam(req, "width", style.width);
  // Checked before anything is drawn, since the width also decides the height and so the size of
  // the picture.
  if (style.width < kMinWidth || style.width > kMaxWidth)
    throw HttpError(
        kHttpBadRequest,
        fmt::format("malformed request: 'width' must be {} to {} pixels", kMinWidth, kMaxWidth));
  // The page sends no height. A width of 512 gives 256, and the permitted widths give heights from
  // 32 to 1024.
  style.height = style.width / 2;
  style.units = ChoiceParam(req, "units", {"code", "percent"}) == "percent"
                    ? ScopeUnits::Percent
                    : ScopeUnits::CodeValues;
  // The conversion cannot fail, because ChoiceParam returns only "1", "2" or "4".
  style.vectorscopeZoom = std::stoi(ChoiceParam(req, "zoom", {"1", "2", "4"}));
  return style;
}

// The body is bare pixel bytes, so the size, version and render time the page needs to interpret
// them travel as headers.
void SendPixels(httplib::Response& res, const Preview& preview) {
  res.set_header("X-Width", std::to_string(preview.width));
  res.set_header("X-Height", std::to_string(preview.height));
  res.set_header("X-Version", std::to_string(preview.version));
  res.set_header("X-Render-Ms", fmt::format("{:.2f}", preview.renderMs));
  // Sent straight from the preview's buffer: a full-size frame is 8 MB.
  std::shared_ptr<const std::vector<std::uint8_t>> bytes = preview.rgba;
  // httplib calls the provider after the handler has returned. The lambda's own shared pointer
  // keeps the buffer alive until then, and a failed write returns false, which ends the transfer.
  res.set_content_provider(
      bytes->size(), "application/octet-stream",
      [bytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(reinterpret_cast<const char*>(bytes->data()) + offset, length);
      });
}

// "fit=WxH": the view box the page shows the preview in; absent, the whole picture.
void FitParam(const httplib::Request& req, PreviewRequest& request) {
  if (!req.has_param("fit")) return;
  const std::string fit = req.get_param_value("fit");
  const char* end = fit.data() + fit.size();
  int width = 0, height = 0;
  // For "640x360" the first conversion stops at the x with 640, and the second starts after it and
  // must reach the end with 360. For "640" the first already stops at the end, so that is tested
  // before the character there is read.
  const auto w = std::from_chars(fit.data(), end, width);
  const auto h = w.ec == std::errc() && w.ptr != end && *w.ptr == 'x'
                     ? std::from_chars(w.ptr + 1, end, height)
                     : std::from_chars_result{end, std::errc::invalid_argument};
  // A missing x was turned into an invalid_argument result above, so this one test covers a fault
  // in either half. The sign test is separate because from_chars accepts "-5" and "0".
  if (h.ec != std::errc() || h.ptr != end || width <= 0 || height <= 0)
    throw HttpError(kHttpBadRequest,
                    fmt::format("malformed request: fit must be WIDTHxHEIGHT, not '{}'", fit));
  request.fitWidth = width;
  request.fitHeight = height;
}

// "display=D&displayView=V" (view= is before or after): the display and view of the
// configuration to show through; either may be left out for its default. Neither: the space
// the panel shows in when none is chosen.
std::optional<DisplayView> DisplayParams(const httplib::Request& req, PanelSession& session) {
  // When just one of the two is given, the other reaches FindDisplay as an empty string.
  if (!req.has_param("display") && !req.has_param("displayView")) return std::nullopt;
  return session.FindDisplay(req.get_param_value("display"), req.get_param_value("displayView"));
}

// A negative number is taken as 0, the same as no version at all; cast directly, -1 would become
// 18446744073709551615 and look newer than every real version.
std::uint64_t VersionParam(const httplib::Request& req) {
  const int version = IntParam(req, "version", 0);
  return version < 0 ? 0 : static_cast<std::uint64_t>(version);
}

}  // namespace

// Bounded before any value is built: a deep body would overflow the stack of whatever walks
// it recursively (printing it, destroying it), and many keys cost the ordered map dearly.
Json ParseRequestBody(const std::string& body) {
  // Outside the try block on purpose: what the scan throws already names the fault and passes
  // through unchanged, while parser errors are reworded below.
  ScanRequestText(body, kRequestLimits);
  try {
    return Json::parse(body);
  } catch (const Json::exception& e) {
    throw HttpError(kHttpBadRequest, fmt::format("malformed request body: {}", e.what()));
  }
}

PanelServer::PanelServer(PanelSession& session, GuardRules rules)
    : state_(std::make_unique<State>(session, std::move(rules))) {
  httplib::Server& http = state_->http;
  State* state = state_.get();
  // A longer body ends in status 413, which the error handler below puts into words.
  http.set_payload_max_length(kMaxRequestBytes);
  // A client that sends slowly, or not at all, is dropped after a few seconds of silence, and
  // each connection has its own thread up to a cap, so that a few of them cannot hold the
  // workers every other request waits for.
  http.set_read_timeout(kSocketTimeoutSeconds, 0);
  http.set_write_timeout(kSocketTimeoutSeconds, 0);
  http.set_keep_alive_timeout(kSocketTimeoutSeconds);
  // httplib asks for the queue when it starts listening and deletes it itself, hence the bare new.
  http.new_task_queue = [] { return new ConnectionPool(kMaxConnections); };
  // Answers are sent whole at once; waiting to fill packets only delays a preview.
  http.set_tcp_nodelay(true);
  // The library's default shares the port (SO_REUSEPORT) with any later server of the same
  // user, which would split the page's requests between two panels: reuse only a port that
  // nothing listens on any more.
  http.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // Runs before route matching. Handled ends the request with the answer set here, and Unhandled
  // lets it go on to the routes.
  http.set_pre_routing_handler([state](const httplib::Request& req, httplib::Response& res) {
    // A named string, because the optional view below points into it and must stay valid until
    // CheckRequest returns. An absent Origin stays distinct from an empty one.
    const std::string originText = req.get_header_value("Origin");
    const std::optional<std::string_view> origin =
        req.has_header("Origin") ? std::optional<std::string_view>(originText) : std::nullopt;
    // With several Host headers, get_header_value would return just one of them, and the guard
    // would judge a value that others contradict.
    if (req.get_header_value_count("Host") != 1) {
      SendError(res, kHttpBadRequest, "a request carries exactly one Host header");
      return httplib::Server::HandlerResponse::Handled;
    }
    const std::string host = req.get_header_value("Host");
    const std::string contentType = req.get_header_value("Content-Type");
    const GuardVerdict verdict =
        CheckRequest(state->rules, req.method, req.path, host, origin, contentType);
    // The token is in the address: only this server may see it as a referrer, and nothing is
    // kept in caches.
    res.set_header("Referrer-Policy", "same-origin");
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; img-src 'self' data: blob:; frame-ancestors 'none'");
    // Status 0 is the guard's pass. The headers above are set before this test so that a refusal
    // by the guard carries them too.
    if (verdict.status == 0) return httplib::Server::HandlerResponse::Unhandled;
    SendError(res, verdict.status, verdict.reason);
    return httplib::Server::HandlerResponse::Handled;
  });
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    // httplib calls this for error statuses set by the routes as well. A body means that SendError
    // has already explained the fault, and it must not be replaced by the general text.
    if (!res.body.empty()) return;
    const std::string reason =
        res.status == 413   ? fmt::format("request body larger than {} bytes", kMaxRequestBytes)
        : res.status == 404 ? "no such page or request"
                            : fmt::format("bad request ({})", res.status);
    SendError(res, res.status, reason);
  });

  const std::string root = "/" + state->rules.token;
  for (const PanelAsset& asset : PanelAssets()) {
    // Captures the asset by reference to avoid copying its body, so the elements PanelAssets
    // returns must outlive the server.
    auto send = [&asset](const httplib::Request&, httplib::Response& res) {
      // The content type is passed as a bare pointer, so its text has to end in a null character.
      res.set_content(asset.body.data(), asset.body.size(), asset.contentType.data());
    };
    http.Get(root + "/" + std::string(asset.path), send);
    if (asset.path == "index.html") http.Get(root + "/", send);
  }
  // A relative link on a page at the bare token path would resolve against "/" and lose the token,
  // so the browser is sent to the address with the slash first.
  http.Get(root, [root](const httplib::Request&, httplib::Response& res) {
    res.set_redirect(root + "/");
  });

  // The handlers capture the session this refers to, not the local name, so they stay valid after
  // the constructor returns.
  PanelSession& s = session;
  http.Get(root + "/api/session",
           Guarded([&s](const auto&, auto& res) { SendJson(res, s.Describe()); }));
  http.Get(root + "/api/state", Guarded([&s](const httplib::Request& req, auto& res) {
             SendJson(res, s.StateAt(IntParam(req, "frame", 0)));
           }));
  // The JSON posts share this shape: BodyJson checks and parses the body before the session method
  // is entered, so a malformed body changes nothing.
  http.Post(root + "/api/change",
            Guarded([&s](const auto& req, auto& res) { SendJson(res, s.Change(BodyJson(req))); }));
  http.Post(root + "/api/pick",
            Guarded([&s](const auto& req, auto& res) { SendJson(res, s.Pick(BodyJson(req))); }));
  http.Post(root + "/api/neutralise", Guarded([&s](const auto& req, auto& res) {
              SendJson(res, s.Neutralise(BodyJson(req)));
            }));
  http.Post(root + "/api/key-from",
            Guarded([&s](const auto& req, auto& res) { SendJson(res, s.KeyFrom(BodyJson(req))); }));
  http.Post(root + "/api/keyframe", Guarded([&s](const auto& req, auto& res) {
              SendJson(res, s.Keyframe(BodyJson(req)));
            }));
  http.Post(root + "/api/undo",
            Guarded([&s](const auto& req, auto& res) { SendJson(res, s.Undo(BodyJson(req))); }));
  http.Post(root + "/api/redo",
            Guarded([&s](const auto& req, auto& res) { SendJson(res, s.Redo(BodyJson(req))); }));
  http.Get(root + "/api/preset", Guarded([&s](const httplib::Request& req, auto& res) {
             // The view goes in only when the user asks, apart from the grade.
             std::string viewer;
             if (ChoiceParam(req, "viewer", {"0", "1"}) == "1") {
               const int output = IntParam(req, "output", 1);
               static const char* const kItems[] = {"Composite", "Luma", "Mask", "Tonal Range"};
               // Has to come before the lookup below, which indexes the four names with output -
               // 1: output 3 gives "Mask".
               if (output < 1 || output > 4)
                 throw CliError(fmt::format("malformed request: output {} is not 1 to 4", output));
               Json shown = {{"Output", kItems[output - 1]},
                             {"ShowSplitView", ChoiceParam(req, "split", {"0", "1"}) == "1"},
                             {"before", ChoiceParam(req, "before", {"0", "1"}) == "1"},
                             {"actualSize", ChoiceParam(req, "zoom", {"0", "1"}) == "1"}};
               if (const std::optional<DisplayView> through = DisplayParams(req, s)) {
                 shown["display"] = through->display;
                 shown["view"] = through->view;
               }
               viewer = shown.dump();
             }
             res.set_header("Content-Disposition", "attachment; filename=\"grade.json\"");
             res.set_content(s.PresetText(viewer), "application/json");
           }));
  // The raw body goes to the session, because presets have their own parser and are not held to
  // kRequestLimits. The frame comes from the query, as the body is the preset itself.
  http.Post(root + "/api/preset", Guarded([&s](const httplib::Request& req, auto& res) {
              SendJson(res, s.LoadPreset(req.body, IntParam(req, "frame", 0)));
            }));
  http.Post(root + "/api/version/store", Guarded([&s](const auto& req, auto& res) {
              SendJson(res, s.StoreVersion(BodyJson(req)));
            }));
  http.Post(root + "/api/version/recall", Guarded([&s](const auto& req, auto& res) {
              SendJson(res, s.RecallVersion(BodyJson(req)));
            }));
  http.Get(root + "/api/version/preset",
           Guarded([&s](const httplib::Request& req, httplib::Response& res) {
             const std::string slot = req.get_param_value("slot");
             // Checked before the name is used to look up a version or becomes part of the file
             // name header.
             PanelVersions::CheckSlot(slot);
             const std::string text = s.VersionPresetText(slot);
             res.set_header("Content-Disposition",
                            fmt::format("attachment; filename=\"grade_{}.json\"", slot));
             res.set_content(text, "application/json");
           }));
  http.Get(root + "/api/preview",
           Guarded([&s](const httplib::Request& req, httplib::Response& res) {
             PreviewRequest request;
             request.frame = IntParam(req, "frame", 0);
             request.proxy = ChoiceParam(req, "size", {"full", "proxy"}) == "proxy";
             request.before = ChoiceParam(req, "view", {"after", "before"}) == "before";
             request.version = VersionParam(req);
             FitParam(req, request);
             request.output = IntParam(req, "output", 1);
             request.split = ChoiceParam(req, "split", {"0", "1"}) == "1";
             request.through = DisplayParams(req, s);
             const std::string stored = req.get_param_value("stored");
             // Tied to the parameter's presence rather than its text, so "stored=" is put to the
             // check too instead of silently passing for a request without it.
             if (req.has_param("stored")) PanelVersions::CheckSlot(stored);
             const std::optional<Preview> preview =
                 stored.empty() ? s.Render(request) : s.RenderStored(request, stored);
             // An empty result is no failure of the server: the render was overtaken, and 409 lets
             // the page tell that apart from an error.
             if (!preview) return SendError(res, 409, "a newer change replaced this preview");
             SendPixels(res, *preview);
           }));
  http.Get(root + "/api/scope", Guarded([&s](const httplib::Request& req, httplib::Response& res) {
             const std::optional<Preview> scope =
                 s.Scope(ScopeParam(req), ScopeStyleParams(req), VersionParam(req),
                         IntParam(req, "frame", 0));
             if (!scope) return SendError(res, 409, "a newer change replaced this preview");
             SendPixels(res, *scope);
           }));
  http.Get(root + "/api/lut", Guarded([&s](const httplib::Request& req, httplib::Response& res) {
             // Built before the header is set, so that an exception does not leave an error answer
             // marked as a file to save.
             const std::string text =
                 s.LutText(IntParam(req, "size", 33), IntParam(req, "frame", 0));
             res.set_header("Content-Disposition", "attachment; filename=\"grade.cube\"");
             res.set_content(text, "text/plain; charset=utf-8");
           }));
}

// Defined here, where State is complete, because unique_ptr needs the full type to delete it.
PanelServer::~PanelServer() = default;

// Hands out the live rules. They are read without a lock while serving, so changes belong before
// Run. A new token would not move the routes, whose paths were built in the constructor.
GuardRules& PanelServer::Rules() { return state_->rules; }

int PanelServer::Bind(const std::string& address, int port) {
  httplib::Server& http = state_->http;
  // The two httplib calls report differently: one returns the port it found, the other only
  // success. Both are brought to one form, the port or a value that is not positive.
  const int bound =
      port == 0 ? http.bind_to_any_port(address) : (http.bind_to_port(address, port) ? port : -1);
  if (bound <= 0)
    throw CliError(
        port == 0
            ? fmt::format("cannot listen on {}", address)
            : fmt::format("cannot listen on {} port {} (in use?): choose another with --port N, "
                          "or --port 0 for any free one",
                          address, port));
  return bound;
}

// Blocks the calling thread until the server ends, so Stop has to come from another one. Needs a
// successful Bind first.
bool PanelServer::Run() { return state_->http.listen_after_bind(); }

void PanelServer::Stop() { state_->http.stop(); }

}  // namespace kelvane::cli::serve
