// The render services' part of one command's context (CallContext::render): which worlds the
// checkout callbacks hand out and what the effect asked of them.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/callback_names.h"
#include "host_interface/host_records.h"

namespace kelvane::host {

class CallbackFaults;
class SuiteHost;
class WorldRegistry;
struct CallContext;

struct RenderCall {
  CallbackFaults* faults = nullptr;
  SuiteHost* suites = nullptr;
  WorldRegistry* worlds = nullptr;
  EffectWorld* input = nullptr;   // the layer the checkouts hand out
  EffectWorld* output = nullptr;  // the output image the checkout render hands out

  // The pre-render's layer checkout, as the effect made it.
  struct LayerCheckout {
    std::int32_t index;
    std::int32_t checkoutId;
    RenderRequest request;
    std::int32_t time;
    std::int32_t timeStep;
    std::uint32_t timeScale;
  };
  std::vector<LayerCheckout> layerCheckouts;
  CheckoutResult layerAnswer{};  // what the layer checkout answers
  std::vector<std::int32_t> layerPixelCheckoutIds;
  int outputCheckouts = 0;

  // The progress callback asks to stop after this row (0-based), answering stopCode.
  std::int32_t stopAfterRow = -1;
  HostErrorCode stopCode = 0;
  ProgressFn coreProgress = nullptr;  // the simulator's own, which logs and injects faults

  PreRenderCallbacks preRenderCallbacks{};
  RenderCallbacks renderCallbacks{};
};

// The render state of the command running on this thread, or null.
RenderCall* CurrentRender();

// Puts the render services into a context: suite services, the image copy of the host's
// utilities, and the pre-render and checkout-render callbacks of `render`.
void InstallRenderCallbacks(CallContext& call, RenderCall& render);

}  // namespace kelvane::host
