// Windows side of the cross-build comparison: renders the chart through Kelvane.dll at each
// depth and writes the results into the directory given, for the native test to compare.
//   cross_render_dump.exe DIRECTORY
#include <cstdio>

#include "tests/crossbuild/cross_render.h"

int main(int argc, char** argv) {
  using namespace kelvane;
  if (argc != 2) {
    std::fprintf(stderr, "usage: cross_render_dump DIRECTORY\n");
    return 2;
  }
  try {
    host::HostSimulator simulator;
    host::RenderServices services(simulator);
    crossbuild::PrepareCrossRender(simulator);
    for (int depth : crossbuild::kDepths) {
      host::FrameImage image;
      std::string error;
      if (!crossbuild::RenderCrossChart(simulator, services, depth, &image, &error)) {
        std::fprintf(stderr, "cross_render_dump: %s\n", error.c_str());
        return 1;
      }
      const std::string path = crossbuild::CrossRenderFile(argv[1], depth);
      if (!crossbuild::WriteFrame(path, image)) {
        std::fprintf(stderr, "cross_render_dump: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cross_render_dump: %s\n", e.what());
    return 1;
  }
  return 0;
}
