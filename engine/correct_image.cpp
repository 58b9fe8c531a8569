#include "engine/correct_image.h"

#include <cstddef>
#include <memory>
#include <new>

#if defined(__SSE__) || defined(__x86_64__)
#include <xmmintrin.h>
#endif

#include "engine/correct_image_paths.h"
#include "engine/cpu_path_kernels.h"
#include "engine/fast_key.h"
#include "engine/key_cache.h"
#include "engine/row_conversion.h"
#include "platform/crt_random.h"
#include "platform/format_lookup.h"
#include "platform/pixel_format.h"

namespace kelvane {

namespace {

struct alignas(16) WorkingPixel {
  float v, u, y, a;
};
static_assert(sizeof(WorkingPixel) == 16);

// The floating-point mode of the host's thread (rounding direction, flush-to-zero,
// denormals-are-zero) would change the results: the pass runs in the default mode, and the
// host's mode is put back afterwards.
class DefaultFloatMode {
 public:
#if defined(__SSE__) || defined(__x86_64__)
  DefaultFloatMode() : saved_(_mm_getcsr()) { _mm_setcsr(kDefault | (saved_ & kFlags)); }
  ~DefaultFloatMode() { _mm_setcsr(saved_); }

 private:
  static constexpr unsigned kDefault = 0x1f80u;  // every exception masked, round to nearest
  static constexpr unsigned kFlags = 0x003fu;    // sticky exception flags, kept as they were
  unsigned saved_;
#endif
};

// The caller sees the run-time's generator where one draw per dithered pixel leaves it, however
// the pass ends.
struct SyncRuntimeGeneratorOnExit {
  SyncRuntimeGeneratorOnExit() = default;
  SyncRuntimeGeneratorOnExit(const SyncRuntimeGeneratorOnExit&) = delete;
  SyncRuntimeGeneratorOnExit& operator=(const SyncRuntimeGeneratorOnExit&) = delete;
  ~SyncRuntimeGeneratorOnExit() { platform::CrtSyncRuntime(); }
};

// The channel order of an eight-bit host layout that the converter knows, or nullptr.
const EightBitOrder* EightBitOrderOf(PixelFormatCode code) {
  switch (CX::BEToPMPixelFormat(CX::SDKToBEPixelFormat(code))) {
    case pixmill::kArgb8: return &pixmill::pixel::kArgbOrder;
    case pixmill::kBgra8: return &pixmill::pixel::kBgraOrder;
    default: return nullptr;
  }
}

}  // namespace

CorrectResult CorrectImageOn(PipelinePath path, const GradeSettings& settings,
                             const ImageDesc& source, const ImageDesc& destination,
                             ProgressRef progress) {
  const std::int32_t width = source.width;
  const std::int32_t height = source.height;
  if (height <= 0) return {CorrectEnd::Finished, 0};
  const PixelFormatCode sourceFormat = source.format;
  const PixelFormatCode destinationFormat = destination.format;
  const DefaultFloatMode floatMode;
  const PipelineTerms terms = DerivePipelineTerms(settings, sourceFormat);
  // Eight bits on both sides: the fast kernel converts each block itself, with no working rows.
  const EightBitOrder* sourceOrder = EightBitOrderOf(sourceFormat);
  const EightBitOrder* destinationOrder = EightBitOrderOf(destinationFormat);
  const CorrectEightBitRowFn correctEightBitRow =
      path == PipelinePath::Fast && sourceOrder != nullptr && destinationOrder != nullptr
          ? kCorrectEightBitRowFast[static_cast<int>(cpu::Active())]
          : nullptr;
  // The eight-bit kernel needs no scratch rows.
  const std::size_t rowPixels =
      width > 0 && correctEightBitRow == nullptr ? static_cast<std::size_t>(width) : 0;
  // Both scratch rows in one block: the first for converted source rows, the second for
  // corrected rows on their way into a non-working destination.
  std::unique_ptr<WorkingPixel[]> scratch(new (std::nothrow) WorkingPixel[2 * rowPixels + 1]());
  if (!scratch) return {CorrectEnd::NoMemory, 0};
  // Eight-bit colours repeat: a key the pass reads is worked out once per colour (without the
  // memory, once per pixel). A key of 1 everywhere costs less than a look-up.
  const bool keyRead = terms.mode != OutputMode::TonalRange && !FastKey(terms.key).alwaysOne;
  std::unique_ptr<KeyCache> keyCache(
      correctEightBitRow != nullptr && keyRead ? new (std::nothrow) KeyCache : nullptr);
  float* sourceScratch = &scratch[0].v;
  float* outputScratch = &scratch[rowPixels].v;
  const std::int32_t scratchRowBytes = static_cast<std::int32_t>(rowPixels * sizeof(WorkingPixel));
  const bool directOutput = destinationFormat == format::kVuya32;
  const CorrectRowFn correctRow = path == PipelinePath::Reference
                                      ? CorrectRowReference
                                      : kCorrectRowFast[static_cast<int>(cpu::Active())];

  const char* sourceBase = static_cast<const char*>(source.pixels);
  char* destinationBase = static_cast<char*>(destination.pixels);
  const SyncRuntimeGeneratorOnExit syncOnExit;
  for (std::int32_t i = 0; i < height; ++i) {
    const char* sourceRow = sourceBase + static_cast<std::ptrdiff_t>(i) * source.rowBytes;
    char* destinationRow = destinationBase + static_cast<std::ptrdiff_t>(i) * destination.rowBytes;
    if (correctEightBitRow != nullptr) {
      correctEightBitRow(terms, sourceRow, *sourceOrder, destinationRow, *destinationOrder, width,
                         keyCache.get());
    } else {
      const float* in = ConvertRowToWorking(sourceRow, source.rowBytes, sourceScratch,
                                            scratchRowBytes, sourceFormat, width);
      // Every row has the same formats, so only the first can fail; its destination row is
      // then as it was.
      if (in == nullptr) return {CorrectEnd::UnknownFormat, 0};
      float* out = directOutput ? reinterpret_cast<float*>(destinationRow) : outputScratch;
      correctRow(terms, in, out, width);
      if (!directOutput && !ConvertRowFromWorking(out, scratchRowBytes, destinationRow,
                                                  destination.rowBytes, destinationFormat, width)) {
        return {CorrectEnd::UnknownFormat, 0};
      }
    }
    if (progress) {
      platform::CrtSyncRuntime();
      const std::int32_t answer = progress(i, height);
      if (answer != 0) return {CorrectEnd::Stopped, answer};
    }
  }
  return {CorrectEnd::Finished, 0};
}

CorrectResult CorrectImage(const GradeSettings& settings, const ImageDesc& source,
                           const ImageDesc& destination, ProgressRef progress) {
  return CorrectImageOn(kBuiltPipelinePath, settings, source, destination, progress);
}

}  // namespace kelvane
