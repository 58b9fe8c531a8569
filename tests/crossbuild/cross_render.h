// The frames both builds render for the cross-build comparison: the same inputs, parameters
// and pinned clock, so Kelvane.dll under Wine and Kelvane.so, on every processor path, must give
// the same bytes.
#pragma once

#include <string>
#include <vector>

#include "host/render_api.h"

namespace kelvane::crossbuild {

inline constexpr int kDepths[] = {8, 16, 32};

// One comparison: a grade and a view; every case is rendered at every depth.
struct CrossCase {
  std::string name;
  int outputMode;  // the "Output" popup item
  bool heavy;      // every band and level, a hue key window (else the plain chart grade)
  bool split;
};
std::vector<CrossCase> CrossCases();

// The input of a case at one depth before correction.
host::FrameImage CrossInput(const CrossCase& c, int depth);
// A case at one depth, rendered by a fresh simulator with the pinned clock; false with a
// reason on failure.
bool RenderCrossCase(const CrossCase& c, int depth, host::FrameImage* out, std::string* error);

// File name of a case's render inside a directory, and raw image files in and out.
std::string CrossRenderFile(const std::string& directory, const CrossCase& c, int depth);
bool WriteFrame(const std::string& path, const host::FrameImage& image);
bool ReadFrame(const std::string& path, host::FrameImage* image);

// Renders every case at every depth into the directory; false with a reason on failure.
bool DumpCrossRenders(const std::string& directory, std::string* error);

}  // namespace kelvane::crossbuild
