#include "render/render_worlds.h"

#include <initializer_list>

#include "engine/image_desc.h"
#include "host_interface/error_codes.h"
#include "params/param_ids.h"
#include "params/read_back.h"
#include "platform/pixel_format.h"
#include "render/configure_renderer.h"
#include "render/depth_rescale.h"
#include "render/kelvane_renderer.h"
#include "render/lmfx_utilities.h"
#include "render/split_view.h"

namespace kelvane {
namespace {

constexpr std::int32_t kNewWorldClearFlag = 1;

// How one depth goes through the renderer: 8 bits in place; 16 bits from a copy of the
// input rescaled into the renderer's range, the output rescaled back in place; 32 bits
// through copies of both.
struct DepthPlan {
  PixelFormatCode code;  // describes source and destination to the renderer
  bool copyInput;
  bool copyOutput;
  bool rescale16;
};

DepthPlan PlanFor(std::int32_t depth) {
  switch (depth) {
    case 16: return {format::kArgb16, true, false, true};
    case 32: return {format::kArgb32, true, true, false};
    default: return {format::kArgb8, false, false, false};
  }
}

void Check(HostErrorCode result) {
  if (result != kNoError) throw KelvaneFault{result};
}

// Clean-up tries every step; the first failure is the one the host hears about.
void KeepFirstFailure(HostErrorCode& status, HostErrorCode result) {
  if (status == kNoError) status = result;
}

ImageDesc Describe(const EffectWorld& world, Size size, PixelFormatCode code) {
  return {world.rowBytes, size.width, size.height, world.data, code};
}

Size SizeOf(const EffectWorld& world) { return {world.width, world.height}; }

// Host resources a render takes; handed back by Release whatever happened before.
struct RenderResources {
  EffectWorld inputCopy{};
  EffectWorld outputCopy{};
  const WorldTransformSuite1* transform = nullptr;

  void Release(HostInput* in, HostOutput* out, HostErrorCode& status) {
    if (inputCopy.data != nullptr || outputCopy.data != nullptr) {
      const void* suite = nullptr;
      const HostErrorCode acquired =
          LMFX_AcquireSuite(in, out, kWorldSuiteName, kWorldSuiteVersion, nullptr, &suite);
      KeepFirstFailure(status, acquired);
      if (acquired == kNoError) {
        const auto* worlds = static_cast<const WorldSuite2*>(suite);
        // Both are handed back even when the first disposal fails.
        for (EffectWorld* copy : {&inputCopy, &outputCopy}) {
          if (copy->data != nullptr)
            KeepFirstFailure(status, worlds->disposeWorld(in->effectRef, copy));
        }
        KeepFirstFailure(status,
                         LMFX_ReleaseSuite(in, out, kWorldSuiteName, kWorldSuiteVersion, nullptr));
      }
    }
    if (transform != nullptr) {
      KeepFirstFailure(status, LMFX_ReleaseSuite(in, out, kWorldTransformSuiteName,
                                                 kWorldTransformSuiteVersion, nullptr));
      transform = nullptr;
    }
  }
};

// Split view: reads its three parameters, copies the uncorrected part and returns the size
// of the corrected part.
Size ApplySplitView(HostInput* in, EffectWorld* input, EffectWorld* output) {
  const Size common = CommonSize(SizeOf(*input), SizeOf(*output));
  std::uint8_t split = 0;
  Check(ReadCheckbox(in, kParamShowSplitView, &split));
  if (split == 0) return common;
  float percent = 0.0f;
  Check(ReadFloat(in, kParamSplitPercent, &percent));
  std::int32_t layout = 0;
  Check(ReadPopup(in, kParamSplitLayout, &layout));
  const SplitPlan plan = PlanSplit(SizeOf(*input), SizeOf(*output), layout, percent);
  // The copy's result is not part of the render's status.
  in->utilities->copyImage(in->effectRef, input, output, &plan.uncorrected, &plan.uncorrected);
  return plan.corrected;
}

// Everything between the depth query and the clean-up. Every failure is thrown; whatever
// it took is in `held`.
void RenderByPlan(HostInput* in, HostOutput* out, std::int32_t depth, const DepthPlan& plan,
                  EffectWorld* input, EffectWorld* output, RenderResources& held) {
  const Size size = ApplySplitView(in, input, output);
  KelvaneFilterRenderer renderer(in);
  ConfigureRenderer(in, renderer);

  const HostRect whole{0, 0, size.width, size.height};
  ImageDesc source = Describe(*input, size, plan.code);
  ImageDesc destination = Describe(*output, size, plan.code);
  if (plan.copyInput) {
    Check(LMFX_NewWorldRGBDepth(in, out, size.width, size.height, depth, kNewWorldClearFlag,
                                &held.inputCopy));
    const void* suite = nullptr;
    Check(LMFX_AcquireSuite(in, out, kWorldTransformSuiteName, kWorldTransformSuiteVersion, nullptr,
                            &suite));
    held.transform = static_cast<const WorldTransformSuite1*>(suite);
    Check(held.transform->copy(in->effectRef, input, &held.inputCopy, &whole, nullptr));
    source = Describe(held.inputCopy, size, plan.code);
  }
  if (plan.copyOutput) {
    Check(LMFX_NewWorldRGBDepth(in, out, size.width, size.height, depth, kNewWorldClearFlag,
                                &held.outputCopy));
    destination = Describe(held.outputCopy, size, plan.code);
  }
  if (plan.rescale16) {
    RescaleHostToRenderer16(held.inputCopy.data, held.inputCopy.rowBytes, held.inputCopy.width,
                            held.inputCopy.height);
  }

  renderer.Render(source, destination);
  if (plan.rescale16)
    RescaleRendererToHost16(output->data, output->rowBytes, size.width, size.height);
  if (plan.copyOutput) {
    Check(held.transform->copy(in->effectRef, &held.outputCopy, output, nullptr, &whole));
  }
}

}  // namespace

HostErrorCode RenderWorlds(HostInput* in, HostOutput* out, EffectWorld* input,
                           EffectWorld* output) {
  std::int32_t depth = 0;
  // Without a depth nothing is read, copied or rendered.
  const HostErrorCode queried = LMFX_GetEffectWorldRGBDepth(in, out, output, &depth);
  if (queried != kNoError) return queried;
  const DepthPlan plan = PlanFor(depth);

  RenderResources held;
  // The one way a render fails: whatever it throws becomes the status.
  HostErrorCode status = StatusOf([&] {
    RenderByPlan(in, out, depth, plan, input, output, held);
    return kNoError;
  });
  // StatusOf lets nothing through, so the temporary images and suites always go back.
  held.Release(in, out, status);
  return status;
}

}  // namespace kelvane
