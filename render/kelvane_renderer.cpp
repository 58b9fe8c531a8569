/*
 * Runs the image correction for the host and holds the settings it uses. Construction and each
 * reset fill the grade fields and the working-range values; Render then passes the renderer itself
 * to CorrectImage as the settings, relays row progress to the host's callback, and turns an
 * unfinished result into a thrown KelvaneFault. The base class offers one pixel format and a reset
 * that does nothing; the derived renderer offers two and a real reset.
 */
#include "render/kelvane_renderer.h"

#include <ctime>

#include "engine/correct_image.h"
#include "engine/working_range.h"
#include "host_interface/error_codes.h"
#include "platform/crt_random.h"
#include "platform/pixel_format.h"

namespace LMFilter {

FilterRenderer::FilterRenderer(kelvane::HostInput* hostInput)
    : formats{kelvane::format::kBgra8}, host(hostInput) {}

FilterRenderer::~FilterRenderer() = default;
void FilterRenderer::ResetSettings() {}
void FilterRenderer::EmptyHook() {}

int FilterRenderer::GetPixelFormats(const kelvane::PixelFormatCode** list) {
  *list = formats;
  return 1;
}

int FilterRenderer::GetCapabilityFlag() { return 0; }

}  // namespace LMFilter

namespace kelvane {

KelvaneFilterRenderer::KelvaneFilterRenderer(HostInput* hostInput)
    : FilterRenderer(hostInput),
      GradeSettings{},  // fields that ResetSettings leaves alone start at zero
      pixelFormats{format::kBgra8, format::kVuya8} {
  // Runs after GradeSettings{} has zeroed the fields, so the defaults overwrite the zeros and not
  // the reverse.
  KelvaneFilterRenderer::ResetSettings();
  platform::CrtSeed(static_cast<std::uint32_t>(std::time(nullptr)));
}

KelvaneFilterRenderer::~KelvaneFilterRenderer() = default;

void KelvaneFilterRenderer::ResetSettings() {
  ResetGrade(*this);
  SetWorkingRange();
}

// The list points into this object, so it must not be used after the renderer is destroyed.
int KelvaneFilterRenderer::GetPixelFormats(const PixelFormatCode** list) {
  *list = pixelFormats;
  return 2;
}

int KelvaneFilterRenderer::GetCapabilityFlag() { return 1; }

void KelvaneFilterRenderer::RestoreDefaults() { ResetSettings(); }

void KelvaneFilterRenderer::Render(const ImageDesc& source, const ImageDesc& destination) {
  HostInput* const in = host;
  const auto hostProgress = [in](std::int32_t row, std::int32_t rows) {
    return in->progress(in->effectRef, row, rows);
  };
  ProgressRef progress;
  // Without a host or a callback, progress stays empty, so hostProgress never dereferences a null
  // in.
  if (in != nullptr && in->progress != nullptr) progress = hostProgress;
  const CorrectResult result = CorrectImage(*this, source, destination, progress);
  switch (result.end) {
    case CorrectEnd::Finished: return;
    case CorrectEnd::Stopped: throw KelvaneFault{result.stopAnswer};
    case CorrectEnd::NoMemory: throw KelvaneFault{kOutOfMemory};
    case CorrectEnd::UnknownFormat: throw KelvaneFault{kSuiteError};
  }
}

void KelvaneFilterRenderer::SetWorkingRange() {
  using namespace working_range;
  fullScale = kFullScale;
  halfScale = kHalfScale;
  chromaScaleU = kChromaScaleU;
  chromaScaleV = kChromaScaleV;
  wheelRadiusBase = kWheelRadiusBase;
  neutralU = kNeutralU;
  neutralV = kNeutralV;
  maskScale = kMaskScale;
}

}  // namespace kelvane
