/*
 * Wraps the host's suite services and uses them to create image worlds and to find a world's
 * depth. The two world routines follow one path: acquire the world suite, make a single call
 * through it, release it, and only then judge the results. A missing suite or an unknown depth or
 * format goes through Report, which leaves a message for the user; a code returned by the world
 * call itself is passed on as it is.
 */
#include "render/lmfx_utilities.h"

#include "platform/pixel_format.h"

namespace kelvane {
namespace {

// Depth in bits per channel and the host world format that carries it.
struct WorldFormat {
  std::int32_t depth;
  PixelFormatCode format;
};
// Read in both directions: depth to format when a world is created, format to depth when one is
// queried.
constexpr WorldFormat kWorldFormats[] = {
    {8, format::kArgb8}, {16, format::kWorld16}, {32, format::kWorld32}};

HostErrorCode Report(HostOutput* out, const HostInput* in, const char* message,
                     HostErrorCode code) {
  // Adds the flag with an OR, so output flags set earlier are kept.
  out->outFlags |= kOutFlagShowMessage;
  in->utilities->formattedPrint(out->returnMessage, message);
  return code;
}

}  // namespace

HostErrorCode LMFX_AcquireSuite(HostInput* in, HostOutput* out, const char* name,
                                std::int32_t version, const char* message, const void** suite) {
  // Success is judged by the pointer alone, so a stale value must not pass for a suite.
  *suite = nullptr;
  // Absent suite services and a suite the host does not provide end in the same report below.
  if (in->suiteServices != nullptr) {
    in->suiteServices->acquire(name, version, suite);
    if (*suite != nullptr) return kNoError;
  }
  return Report(out, in, message != nullptr ? message : "Not able to acquire LMFX Suite.",
                kSuiteError);
}

HostErrorCode LMFX_ReleaseSuite(HostInput* in, HostOutput* out, const char* name,
                                std::int32_t version, const char* message) {
  // Only absent suite services count as a failure; the outcome of the release call is not looked
  // at.
  if (in->suiteServices != nullptr) {
    in->suiteServices->release(name, version);
    return kNoError;
  }
  return Report(out, in, message != nullptr ? message : "Not able to release LMFX Suite.",
                kSuiteError);
}

HostErrorCode LMFX_NewWorldRGBDepth(HostInput* in, HostOutput* out, std::int32_t width,
                                    std::int32_t height, std::int32_t depth, std::int32_t clearFlag,
                                    EffectWorld* world) {
  const WorldFormat* chosen = nullptr;
  for (const WorldFormat& entry : kWorldFormats) {
    if (entry.depth == depth) chosen = &entry;
  }
  // Checked before the suite is acquired, so this early return has nothing to release.
  if (chosen == nullptr) {
    return Report(out, in, "Unexpected pixel format in LMFX_NewWorldRGBDepth()", kSuiteError);
  }
  const void* suite = nullptr;
  const HostErrorCode acquired =
      LMFX_AcquireSuite(in, out, kWorldSuiteName, kWorldSuiteVersion, nullptr, &suite);
  if (acquired != kNoError) return acquired;
  // The mask keeps the low byte of clearFlag: 257 arrives as 1, and 256 as 0.
  const HostErrorCode created = static_cast<const WorldSuite2*>(suite)->newWorld(
      in->effectRef, width, height, static_cast<std::uint8_t>(clearFlag & 0xff), chosen->format,
      world);
  // Runs whether or not the world was created, so each successful acquire is paired with a
  // release.
  const HostErrorCode released =
      LMFX_ReleaseSuite(in, out, kWorldSuiteName, kWorldSuiteVersion, nullptr);
  // If both calls fail, the creation's code is the one returned, being the earlier cause.
  return created != kNoError ? created : released;
}

HostErrorCode LMFX_GetEffectWorldRGBDepth(HostInput* in, HostOutput* out, const EffectWorld* world,
                                          std::int32_t* depth) {
  const void* suite = nullptr;
  const HostErrorCode acquired =
      LMFX_AcquireSuite(in, out, kWorldSuiteName, kWorldSuiteVersion, nullptr, &suite);
  if (acquired != kNoError) return acquired;
  PixelFormatCode worldFormat = 0;
  const HostErrorCode read =
      static_cast<const WorldSuite2*>(suite)->getPixelFormat(world, &worldFormat);
  const HostErrorCode released =
      LMFX_ReleaseSuite(in, out, kWorldSuiteName, kWorldSuiteVersion, nullptr);
  // The query's code again takes precedence over the release's. Both are checked before
  // worldFormat is used, since it is meaningful only after a successful query.
  if (released != kNoError) return read != kNoError ? read : released;
  if (read != kNoError) return read;
  for (const WorldFormat& entry : kWorldFormats) {
    if (entry.format == worldFormat) {
      *depth = entry.depth;
      return kNoError;
    }
  }
  // Reached when the host names a format outside the table.
  return Report(out, in, "Unexpected pixel format in LMFX_GetEffectWorldRGBDepth()", kSuiteError);
}

}  // namespace kelvane
