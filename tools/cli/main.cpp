// kelvane: colour-corrects image files through the Kelvane effect, as a host renders them.
#include "tools/command.h"

int main(int argc, char** argv) { return kelvane::cli::RunCommandLine(argc, argv); }
