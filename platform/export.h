// Marks the few symbols the effect library exports. Everything else is hidden: on Linux by
// -fvisibility=hidden, on Windows by the export list (Kelvane.def).
#pragma once

#if defined(_WIN32)
#define KELVANE_EXPORT
#else
#define KELVANE_EXPORT __attribute__((visibility("default")))
#endif
