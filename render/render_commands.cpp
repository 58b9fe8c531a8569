/*
 * Three host entry points lead to one render core, RenderWorlds. A plain render already holds both
 * images. On the checkout route, HandlePreRender checks out the input layer and reports its
 * rectangles, then HandleCheckoutRender fetches the input and output images and runs the core. A
 * failed checkout ends the handler and its code is returned as it is.
 */
#include "render/render_commands.h"

#include "params/param_ids.h"
#include "render/render_worlds.h"

namespace kelvane {

HostErrorCode HandleRender(HostInput* in, HostOutput* out, ParamEntry** params,
                           EffectWorld* output) {
  return RenderWorlds(in, out, &params[kParamInput]->u.layer, output);
}

HostErrorCode HandlePreRender(HostInput* in, HostOutput*, PreRenderExtra* extra) {
  const RenderRequest request = *extra->request;
  CheckoutResult checkout{};
  const HostErrorCode result = extra->callbacks->checkoutLayer(
      in->effectRef, kParamInput, 0, &request, in->time, in->timeStep, in->timeScale, &checkout);
  if (result == kNoError) {
    // The effect produces exactly the area its input covers.
    extra->output->resultRect = checkout.resultRect;
    extra->output->maxResultRect = checkout.maxResultRect;
    extra->output->flags = checkout.flags;
  }
  return result;
}

HostErrorCode HandleCheckoutRender(HostInput* in, HostOutput* out, CheckoutRenderExtra* extra) {
  EffectWorld* input = nullptr;
  // The 0 is the same one HandlePreRender passes to checkoutLayer; change both together.
  HostErrorCode result = extra->callbacks->checkoutLayerPixels(in->effectRef, 0, &input);
  if (result != kNoError) return result;
  EffectWorld* output = nullptr;
  result = extra->callbacks->checkoutOutput(in->effectRef, &output);
  if (result != kNoError) return result;
  return RenderWorlds(in, out, input, output);
}

}  // namespace kelvane
