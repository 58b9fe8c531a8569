// Compiled with the include directories of one library; see CMakeLists.txt.
#include KELVANE_PROBE_HEADER

int KelvaneLayeringProbe() { return 0; }
