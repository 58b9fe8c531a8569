// kelvane: colour-corrects image files through the Kelvane effect, as a host renders them.
#include "tools/command.h"
#include "tools/video/video_render.h"

int main(int argc, char** argv) {
  kelvane::cli::video::RegisterVideoStills();
  return kelvane::cli::RunCommandLine(argc, argv);
}
