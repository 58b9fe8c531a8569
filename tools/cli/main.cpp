// kelvane: colour-corrects image files through the Kelvane effect, as a host renders them.
#include <malloc.h>

#include "tools/command.h"
#include "tools/video/video_render.h"

int main(int argc, char** argv) {
  kelvane::cli::video::RegisterVideoStills();
  // Frames of a sequence are the same size: memory a frame frees is kept for the next one
  // instead of going back to the system and faulting in afresh (the worker threads' frames
  // stay within their allocator arenas).
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  return kelvane::cli::RunCommandLine(argc, argv);
}
