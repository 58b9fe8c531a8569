// One side of the cross-build comparison: renders every case at every depth through the effect
// beside this program (Kelvane.dll or Kelvane.so) and writes them into the directory given;
// with --random, the first COUNT random cases instead, on THREADS threads.
// KELVANE_CPU_PATH chooses the processor path.
//   cross_render_dump DIRECTORY
//   cross_render_dump --random COUNT THREADS DIRECTORY
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>

#include "tests/crossbuild/cross_render.h"
#include "tests/crossbuild/random_renders.h"

int main(int argc, char** argv) {
  const bool random = argc == 5 && std::strcmp(argv[1], "--random") == 0;
  if (argc != 2 && !random) {
    std::fprintf(stderr,
                 "usage: cross_render_dump DIRECTORY\n"
                 "       cross_render_dump --random COUNT THREADS DIRECTORY\n");
    return 2;
  }
  try {
    std::string error;
    const bool done = random ? kelvane::crossbuild::DumpRandomRenders(argv[4], std::atoi(argv[2]),
                                                                      std::atoi(argv[3]), &error)
                             : kelvane::crossbuild::DumpCrossRenders(argv[1], &error);
    if (!done) {
      std::fprintf(stderr, "cross_render_dump: %s\n", error.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "cross_render_dump: %s\n", e.what());
    return 1;
  }
  return 0;
}
