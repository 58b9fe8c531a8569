// A video file written through FFmpeg's encoders and muxers: the graded pictures encoded in
// order, the source's audio streams copied packet for packet, and its timecode, frame rate,
// rotation and colour tags carried over. Writes to a temporary the caller renames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tools/video/frame_convert.h"
#include "tools/video/video_codecs.h"
#include "tools/video/video_source.h"

namespace kelvane::cli::video {

struct SinkPlan {
  std::string output;     // the name the file gets (picks the container)
  std::string temporary;  // where it is written
  const VideoCodec* codec = nullptr;
  std::string pixelFormat;
  ColourTags tags;
  int threads = 1;
  // A part of the source (--frames): from frame `firstFrame`, whose timestamp `startPts`
  // (in the video stream's time base) becomes 0 for the video and the audio, to the last
  // frame written; audio outside that span is left out.
  bool trim = false;
  int64_t firstFrame = 0;
  int64_t startPts = 0;
};

// That the output's container holds the codec and every audio stream of the source, and that
// the encoder takes the pictures (size, pixel format), so the plan refuses an output before any
// picture is decoded. Throws CliError naming the output.
void CheckVideoOutput(const VideoSource& source, const SinkPlan& plan);

class VideoSink {
 public:
  // Checks that the container holds the codec and every audio stream, opens the encoder and
  // writes the header. Throws CliError naming the output.
  VideoSink(const VideoSource& source, const SinkPlan& plan);
  ~VideoSink();
  VideoSink(const VideoSink&) = delete;
  VideoSink& operator=(const VideoSink&) = delete;

  // The next picture, with the source timestamp and duration of the frame it was graded from.
  void Write(FramePtr picture, int64_t pts, int64_t duration);
  // Flushes the encoder, copies the rest of the audio and closes the file.
  void Finish();

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace kelvane::cli::video
