// The effect's one entry point: a table from selector to handler. No exception crosses into
// the host; render faults are caught by the render handlers, this is the last net.
#include <cstddef>

#include "entry/lifecycle.h"
#include "host_interface/error_codes.h"
#include "host_interface/host_records.h"
#include "interact/param_changed.h"
#include "params/register_parameters.h"
#include "platform/export.h"
#include "render/render_commands.h"

namespace kelvane {
namespace {

// The entry point's arguments in one bundle, so that handlers with different parameter lists can
// share a single function pointer type.
struct CommandArgs {
  HostInput* in;
  HostOutput* out;
  ParamEntry** params;
  EffectWorld* output;
  void* extra;
};

using CommandHandler = HostErrorCode (*)(const CommandArgs&);

struct CommandRoute {
  CommandSelector selector;
  CommandHandler handler;
};

// The lambdas capture nothing, so they convert to plain function pointers and the table can be
// constexpr. Each one passes on just the arguments its handler takes.
constexpr CommandRoute kRoutes[] = {
    {CmdAbout, [](const CommandArgs& a) { return HandleAbout(a.in, a.out); }},
    {CmdGlobalSetup, [](const CommandArgs& a) { return HandleGlobalSetup(a.in, a.out); }},
    {CmdGlobalTeardown, [](const CommandArgs& a) { return HandleGlobalTeardown(a.in); }},
    {CmdParamSetup, [](const CommandArgs& a) { return RegisterParameters(a.in, a.out); }},
    {CmdRender, [](const CommandArgs& a) { return HandleRender(a.in, a.out, a.params, a.output); }},
    {CmdParamChanged,
     [](const CommandArgs& a) {
       // The host passes extra untyped and the selector alone tells what it points to, so the cast
       // belongs in the route of that selector and nowhere more general.
       return HandleParamChanged(a.in, a.out, a.params,
                                 static_cast<const ParamChangedExtra*>(a.extra));
     }},
    {CmdParamUIUpdate,
     [](const CommandArgs& a) { return HandleParamUIUpdate(a.in, a.out, a.params, a.output); }},
    {CmdPreRender,
     [](const CommandArgs& a) {
       return HandlePreRender(a.in, a.out, static_cast<PreRenderExtra*>(a.extra));
     }},
    {CmdCheckoutRender,
     [](const CommandArgs& a) {
       return HandleCheckoutRender(a.in, a.out, static_cast<CheckoutRenderExtra*>(a.extra));
     }},
};

// Linear search in table order; if a selector were listed twice, the first route would win.
CommandHandler FindHandler(std::int32_t selector) {
  for (const CommandRoute& route : kRoutes) {
    if (route.selector == selector) return route.handler;
  }
  return nullptr;
}

}  // namespace
}  // namespace kelvane

// The host looks the entry point up by this name: fixed.
extern "C" KELVANE_EXPORT kelvane::HostErrorCode EffectMainExtra(
    std::int32_t selector, kelvane::HostInput* in, kelvane::HostOutput* out,
    kelvane::ParamEntry** params, kelvane::EffectWorld* output, void* extra) {
  using namespace kelvane;
  CommandHandler handler = FindHandler(selector);
  // A selector without a route counts as success, and none of the host's records are touched.
  if (handler == nullptr) return kNoError;
  // The handler runs inside the callable given to StatusOf, not before it, so that an exception it
  // throws is raised within StatusOf's reach. The temporary CommandArgs outlives the handler call
  // that refers to it.
  return StatusOf([&] { return handler(CommandArgs{in, out, params, output, extra}); });
}
