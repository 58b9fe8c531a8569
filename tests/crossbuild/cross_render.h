// The chart both builds render for the cross-build comparison: the same frame, parameters
// and pinned clock, so Kelvane.dll under Wine and Kelvane.so must agree.
#pragma once

#include <string>

#include "host/render_api.h"

namespace kelvane::crossbuild {

inline constexpr int kDepths[] = {8, 16, 32};

// Global and parameter set-up, then the chart's parameter values.
void PrepareCrossRender(host::HostSimulator& simulator);
// The chart at one depth before correction.
host::FrameImage CrossChartInput(int depth);
// The chart at one depth, rendered with the pinned clock; false with a reason on failure.
bool RenderCrossChart(host::HostSimulator& simulator, host::RenderServices& services, int depth,
                      host::FrameImage* out, std::string* error);

// File name of a depth's render inside a directory, and raw image files in and out.
std::string CrossRenderFile(const std::string& directory, int depth);
bool WriteFrame(const std::string& path, const host::FrameImage& image);
bool ReadFrame(const std::string& path, host::FrameImage* image);

}  // namespace kelvane::crossbuild
