// Small clips made with ffmpeg for the video tests, and ffprobe/ffmpeg to read results back.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/cli/kelvane_runner.h"

namespace kelvane::cli::testing {

// Runs a shell command; its standard output, or "" when it fails.
inline std::string Capture(const std::string& command) {
  std::string text;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  return ::pclose(pipe) == 0 ? text : "";
}

// ffprobe's entries for `what` (e.g. "stream=codec_type") as "a|b|c" lines, one per item.
inline std::string Probe(const std::string& file, const std::string& what,
                         const std::string& select = "") {
  return Capture("ffprobe -v error " + (select.empty() ? "" : "-select_streams " + select + " ") +
                 "-show_entries " + what + " -of compact=p=0:nk=1 " + Quote(file));
}

// Every frame of the video as 16-bit RGB.
inline std::vector<std::uint16_t> Rgb48(const std::string& input,
                                        const std::string& inputOptions = "") {
  const std::string bytes = Capture("ffmpeg -v error " + inputOptions + " -i " + Quote(input) +
                                    " -f rawvideo -pix_fmt rgb48le -");
  std::vector<std::uint16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

inline bool Ffmpeg(const std::string& args) {
  return std::system(("ffmpeg -v error -y " + args + " </dev/null").c_str()) == 0;
}

// A 10-bit ProRes 422 HQ clip of 24 frames at 23.976 with stereo PCM audio, timecode
// 01:00:00:00 and BT.709 tags, as a camera or an editor writes one.
inline bool MakeProresClip(const std::string& path) {
  return Ffmpeg(
      "-f lavfi -i testsrc2=size=160x96:rate=24000/1001:duration=1.0 "
      "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=1.0 -ac 2 "
      "-vf setparams=color_primaries=bt709:color_trc=bt709:colorspace=bt709:range=tv "
      "-c:v prores_ks -profile:v hq -pix_fmt yuv422p10le -c:a pcm_s16le "
      "-timecode 01:00:00:00 " +
      Quote(path));
}

// Overwrites the second half of the first picture's data, leaving the container whole: a render
// that decodes that picture fails saying frame 0 is damaged.
inline bool DamageFirstPicture(const std::string& path) {
  const std::string entry = Capture(
      "ffprobe -v error -select_streams v -read_intervals %+#1 -show_entries packet=pos,size "
      "-of csv=p=0 " +
      Quote(path));
  long long pos = 0, size = 0;
  if (std::sscanf(entry.c_str(), "%lld,%lld", &pos, &size) != 2 || size < 2) return false;
  FILE* file = std::fopen(path.c_str(), "r+b");
  if (!file) return false;
  const std::vector<char> junk(static_cast<std::size_t>(size - size / 2), '\xff');
  const bool written = std::fseek(file, static_cast<long>(pos + size / 2), SEEK_SET) == 0 &&
                       std::fwrite(junk.data(), 1, junk.size(), file) == junk.size();
  return std::fclose(file) == 0 && written;
}

inline const char* kLook = R"({"MasterSaturation": 130, "MidtoneBalanceMagnitude": 30,
  "MidtoneBalanceAngle": 200, "MasterOutputBlack": 6})";
// Keyframed, so that a frame graded as another would show.
inline const char* kKeyframedLook =
    R"({"MasterSaturation": [[0, 60], [23, 190]], "MidtoneBalanceMagnitude": 30})";

}  // namespace kelvane::cli::testing
