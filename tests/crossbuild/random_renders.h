// Renders of the random cases (random_cases.h) by the effect beside the program, whole or in
// strips of rows on several threads, for the differential comparison.
#pragma once

#include <string>

namespace kelvane::crossbuild {

// Cases 0 .. count - 1 into the directory. threads 1 renders each frame whole; more cut it
// into strips rendered at once (a frame with the split view on renders whole, as the
// command-line tool renders it). False with a reason on failure.
bool DumpRandomRenders(const std::string& directory, int count, int threads, std::string* error);

}  // namespace kelvane::crossbuild
