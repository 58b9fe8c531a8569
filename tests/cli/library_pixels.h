// What OpenImageIO's own reader gives for a file's first image, in the file's own type and with
// alpha as stored: what the tool's one-pass decoders must match.
#pragma once

#include <OpenImageIO/imageio.h>

#include <string>
#include <vector>

namespace kelvane::cli {

inline std::vector<unsigned char> LibraryPixels(const std::string& path) {
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  auto in = OIIO::ImageInput::open(path, &config);
  if (!in) return {};
  const OIIO::ImageSpec& s = in->spec();
  std::vector<unsigned char> pixels(s.image_bytes());
  if (!in->read_image(0, 0, 0, s.nchannels, s.format, pixels.data())) return {};
  return pixels;
}

}  // namespace kelvane::cli
