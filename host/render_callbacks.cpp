// The callbacks a render command reaches besides the suites: the image copy of the host's
// utilities and the pre-render and checkout-render callbacks. Each counts its call and can be
// made to fail through CallbackFaults.
#include "host/call_context.h"
#include "host/callback_faults.h"
#include "host/host_errors.h"
#include "host/render_call.h"
#include "host/suites.h"
#include "host/worlds.h"

namespace kelvane::host {
namespace {

// effectRef is the CallContext itself, passed through the effect as an opaque pointer. Null means
// there is no render to serve, which the callbacks below answer with kHostErrorNoCall.
RenderCall* RenderOf(void* effectRef) {
  return effectRef != nullptr ? static_cast<CallContext*>(effectRef)->render : nullptr;
}

// The fault is decided before the copy, so a call made to fail leaves the destination as it was.
HostErrorCode CopyImage(void* effectRef, EffectWorld* source, EffectWorld* destination,
                        const HostRect* sourceRect, const HostRect* destinationRect) {
  RenderCall* render = RenderOf(effectRef);
  if (render == nullptr) return kHostErrorNoCall;
  if (const auto fault = render->faults->OnCall(callback::kCopyImage)) return *fault;
  return CopyWorld(*render->worlds, source, destination, sourceRect, destinationRect);
}

HostErrorCode CheckoutLayer(void* effectRef, std::int32_t index, std::int32_t checkoutId,
                            const RenderRequest* request, std::int32_t time, std::int32_t timeStep,
                            std::uint32_t timeScale, CheckoutResult* out) {
  RenderCall* render = RenderOf(effectRef);
  if (render == nullptr) return kHostErrorNoCall;
  // Logged before the fault check, so a checkout made to fail still shows in the outcome. The
  // answer is written only on success.
  render->layerCheckouts.push_back({index, checkoutId, *request, time, timeStep, timeScale});
  if (const auto fault = render->faults->OnCall(callback::kCheckoutLayer)) return *fault;
  *out = render->layerAnswer;
  return kNoError;
}

// The id is recorded but selects nothing: whichever id the effect passes, it gets the render's one
// input world.
HostErrorCode CheckoutLayerPixels(void* effectRef, std::int32_t checkoutId, EffectWorld** out) {
  RenderCall* render = RenderOf(effectRef);
  if (render == nullptr) return kHostErrorNoCall;
  render->layerPixelCheckoutIds.push_back(checkoutId);
  if (const auto fault = render->faults->OnCall(callback::kCheckoutLayerPixels)) return *fault;
  *out = render->input;
  return kNoError;
}

HostErrorCode CheckoutOutput(void* effectRef, EffectWorld** out) {
  RenderCall* render = RenderOf(effectRef);
  if (render == nullptr) return kHostErrorNoCall;
  ++render->outputCheckouts;
  if (const auto fault = render->faults->OnCall(callback::kCheckoutOutput)) return *fault;
  *out = render->output;
  return kNoError;
}

// The simulator's own callback goes first, and an error from it wins over the requested stop.
HostErrorCode Progress(void* effectRef, std::int32_t count, std::int32_t total) {
  RenderCall* render = RenderOf(effectRef);
  if (render == nullptr) return kHostErrorNoCall;
  if (render->coreProgress != nullptr) {
    const HostErrorCode core = render->coreProgress(effectRef, count, total);
    if (core != kNoError) return core;
  }
  // Tests for equality, not for having passed the row: with stopAfterRow 4, a count of 4 answers
  // stopCode while 3 and 5 go on. The default of -1 matches no row.
  return count == render->stopAfterRow ? render->stopCode : kNoError;
}

}  // namespace

RenderCall* CurrentRender() {
  CallContext* call = CurrentCall();
  return call != nullptr ? call->render : nullptr;
}

void InstallRenderCallbacks(CallContext& call, RenderCall& render) {
  call.render = &render;
  call.inputLayer = render.input;
  call.in.suiteServices = render.suites->Services();
  call.utilities.copyImage = &CopyImage;
  // The simulator's callback must be saved before it is replaced. Installing twice on one context
  // would save Progress as its own predecessor, and it would then call itself without end.
  render.coreProgress = call.in.progress;
  call.in.progress = &Progress;
  render.preRenderCallbacks.checkoutLayer = &CheckoutLayer;
  render.renderCallbacks.checkoutLayerPixels = &CheckoutLayerPixels;
  render.renderCallbacks.checkoutOutput = &CheckoutOutput;
}

}  // namespace kelvane::host
