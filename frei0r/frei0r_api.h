// The frei0r header declares C functions without saying so to C++.
#pragma once

extern "C" {
#include <frei0r.h>
}
