// Stand-in until the render driver lands: renders nothing.
#include "render/render_commands.h"

namespace kelvane {

HostErrorCode HandleRender(HostInput*, HostOutput*, ParamEntry**, EffectWorld*) { return 0; }
HostErrorCode HandlePreRender(HostInput*, HostOutput*, PreRenderExtra*) { return 0; }
HostErrorCode HandleCheckoutRender(HostInput*, HostOutput*, CheckoutRenderExtra*) { return 0; }

}  // namespace kelvane
