// Host suite and world utilities. Each routine reports its own failure into HostOutput
// (failure bit and return message) and returns a HostErrorCode that callers only pass on.
// The LMFX_ names are those of the host platform's own utility family, and fixed.
#pragma once

#include <cstdint>

#include "host_interface/host_records.h"

namespace kelvane {

constexpr const char* kWorldSuiteName = "PF World Suite";
constexpr std::int32_t kWorldSuiteVersion = 2;
constexpr const char* kWorldTransformSuiteName = "PF World Transform Suite";
constexpr std::int32_t kWorldTransformSuiteVersion = 1;

// message may be null: a fixed text is shown instead. The caller owns the suite until
// LMFX_ReleaseSuite with the same name and version.
HostErrorCode LMFX_AcquireSuite(HostInput* in, HostOutput* out, const char* name,
                                std::int32_t version, const char* message, const void** suite);
HostErrorCode LMFX_ReleaseSuite(HostInput* in, HostOutput* out, const char* name,
                                std::int32_t version, const char* message);

// depth is 8, 16 or 32 bits per channel; only the low 8 bits of clearFlag reach the host.
HostErrorCode LMFX_NewWorldRGBDepth(HostInput* in, HostOutput* out, std::int32_t width,
                                    std::int32_t height, std::int32_t depth, std::int32_t clearFlag,
                                    EffectWorld* world);
// depth is left untouched on failure.
HostErrorCode LMFX_GetEffectWorldRGBDepth(HostInput* in, HostOutput* out, const EffectWorld* world,
                                          std::int32_t* depth);

}  // namespace kelvane
