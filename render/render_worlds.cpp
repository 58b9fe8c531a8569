#include "render/render_worlds.h"

#include <initializer_list>
#include <new>

#include "engine/image_desc.h"
#include "engine/kelvane_renderer.h"
#include "params/param_ids.h"
#include "params/read_back.h"
#include "platform/pixel_format.h"
#include "render/configure_renderer.h"
#include "render/depth_rescale.h"
#include "render/lmfx_utilities.h"
#include "render/split_view.h"

namespace kelvane {
namespace {

constexpr std::int32_t kNewWorldClearFlag = 1;

PixelFormatCode RendererFormatForDepth(std::int32_t depth) {
  switch (depth) {
    case 16: return format::kArgb16;
    case 32: return format::kArgb32;
    default: return format::kArgb8;
  }
}

void Check(HostErrorCode result) {
  if (result != kNoError) throw KelvaneFault{result};
}

// The first failure is the one the host hears about.
void Keep(HostErrorCode& status, HostErrorCode result) {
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
      Keep(status, acquired);
      if (acquired == kNoError) {
        const auto* worlds = static_cast<const WorldSuite2*>(suite);
        // Both are handed back even when the first disposal fails.
        for (EffectWorld* copy : {&inputCopy, &outputCopy}) {
          if (copy->data != nullptr) Keep(status, worlds->disposeWorld(in->effectRef, copy));
        }
        Keep(status, LMFX_ReleaseSuite(in, out, kWorldSuiteName, kWorldSuiteVersion, nullptr));
      }
    }
    if (transform != nullptr) {
      Keep(status, LMFX_ReleaseSuite(in, out, kWorldTransformSuiteName,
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

}  // namespace

HostErrorCode RenderWorlds(HostInput* in, HostOutput* out, EffectWorld* input,
                           EffectWorld* output) {
  RenderResources held;
  std::int32_t depth = 0;
  HostErrorCode status = LMFX_GetEffectWorldRGBDepth(in, out, output, &depth);
  const PixelFormatCode code = RendererFormatForDepth(depth);
  const bool viaCopies = depth == 16 || depth == 32;
  try {
    const Size size = ApplySplitView(in, input, output);
    KelvaneFilterRenderer renderer(in);
    ConfigureRenderer(in, renderer);

    ImageDesc source = Describe(*input, size, code);
    ImageDesc destination = Describe(*output, size, code);
    if (viaCopies) {
      if (status == kNoError) {
        status = LMFX_NewWorldRGBDepth(in, out, size.width, size.height, depth,
                                       kNewWorldClearFlag, &held.inputCopy);
      }
      if (status == kNoError) {
        const void* suite = nullptr;
        status = LMFX_AcquireSuite(in, out, kWorldTransformSuiteName,
                                   kWorldTransformSuiteVersion, nullptr, &suite);
        held.transform = static_cast<const WorldTransformSuite1*>(suite);
      }
      if (status == kNoError) {
        const HostRect whole{0, 0, size.width, size.height};
        status = held.transform->copy(in->effectRef, input, &held.inputCopy, &whole, nullptr);
      }
      if (depth == 32 && status == kNoError) {
        status = LMFX_NewWorldRGBDepth(in, out, size.width, size.height, depth,
                                       kNewWorldClearFlag, &held.outputCopy);
        destination = Describe(held.outputCopy, size, code);
      }
      if (depth == 16 && status == kNoError) {
        RescaleHostToRenderer16(held.inputCopy.data, held.inputCopy.rowBytes,
                                held.inputCopy.width, held.inputCopy.height);
      }
      source = Describe(held.inputCopy, size, code);
    }

    if (status == kNoError) {
      renderer.Render(source, destination);
      if (depth == 16) {
        RescaleRendererToHost16(output->data, output->rowBytes, size.width, size.height);
      }
      if (depth == 32 && held.transform != nullptr) {
        const HostRect whole{0, 0, size.width, size.height};
        status = held.transform->copy(in->effectRef, &held.outputCopy, output, nullptr, &whole);
      }
    }
  } catch (const KelvaneFault& fault) {
    status = fault.errorCode;
  } catch (const std::bad_alloc&) {
    // Nothing may cross into the host; the temporary images still go back below.
    status = kOutOfMemory;
  }
  held.Release(in, out, status);
  return status;
}

}  // namespace kelvane
