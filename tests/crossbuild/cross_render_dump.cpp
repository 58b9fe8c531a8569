// One side of the cross-build comparison: renders every case at every depth through the effect
// beside this program (Kelvane.dll or Kelvane.so) and writes them into the directory given.
// KELVANE_CPU_PATH chooses the processor path.
//   cross_render_dump DIRECTORY
#include <cstdio>
#include <exception>
#include <string>

#include "tests/crossbuild/cross_render.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: cross_render_dump DIRECTORY\n");
    return 2;
  }
  try {
    std::string error;
    if (!kelvane::crossbuild::DumpCrossRenders(argv[1], &error)) {
      std::fprintf(stderr, "cross_render_dump: %s\n", error.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cross_render_dump: %s\n", e.what());
    return 1;
  }
  return 0;
}
