// What a read of an image file may take: its size in pixels and which part of a file that
// holds several images (EXR parts, TIFF pages) to read.
#pragma once

#include <cstdint>
#include <string>

namespace kelvane::cli {

constexpr std::uint64_t kDefaultMaxPixels = 1'000'000'000;

struct ReadLimits {
  ReadLimits() = default;
  // Most callers limit the pixels only.
  ReadLimits(std::uint64_t pixels) : maxPixels(pixels) {}  // NOLINT(google-explicit-constructor)
  ReadLimits(std::uint64_t pixels, std::string chosenPart)
      : maxPixels(pixels), part(std::move(chosenPart)) {}

  std::uint64_t maxPixels = kDefaultMaxPixels;
  // A part's number or name; empty: the file must hold one image, else it is refused naming
  // its parts.
  std::string part;
};

}  // namespace kelvane::cli
