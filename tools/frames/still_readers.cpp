/*
 * Keeps one process-wide list of readers and returns the first registered whose handles accepts
 * the path, so registration order decides between overlapping readers.
 */
#include "tools/still_readers.h"

#include <vector>

namespace kelvane::cli {
namespace {

std::vector<StillReader>& Readers() {
  static std::vector<StillReader> readers;
  return readers;
}

}  // namespace

void RegisterStillReader(StillReader reader) { Readers().push_back(std::move(reader)); }

const StillReader* StillReaderFor(const std::string& path) {
  for (const StillReader& reader : Readers())
    if (reader.handles(path)) return &reader;
  return nullptr;
}

}  // namespace kelvane::cli
