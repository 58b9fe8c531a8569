// A video file read frame by frame in presentation order through FFmpeg's demuxers and
// decoders; frames are counted from 0 as they come, so frame N is the Nth picture shown.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

extern "C" {
struct AVFormatContext;
struct AVFrame;
}

namespace kelvane::cli::video {

struct VideoInfo {
  int width = 0;
  int height = 0;
  int bits = 8;  // per sample of the decoded pixel format
  bool alpha = false;
  std::string codec;                     // the decoder's name, for messages
  int64_t indexedFrames = 0;             // frames the container lists; 0 when it does not say
  int timeBaseNum = 1, timeBaseDen = 1;  // of the video stream's timestamps
  int rateNum = 0, rateDen = 1;          // average frame rate; 0 when unknown
  std::string timecode;                  // of the first frame, empty when there is none
};

// Owns an AVFrame.
struct FrameDeleter {
  void operator()(AVFrame* frame) const;
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

class VideoSource {
 public:
  // Opens the file and its first video stream's decoder, with `threads` decoding threads.
  // Throws CliError naming the file: not found, not a video, no video stream, no decoder.
  VideoSource(const std::string& path, int threads);
  ~VideoSource();
  VideoSource(const VideoSource&) = delete;
  VideoSource& operator=(const VideoSource&) = delete;

  const VideoInfo& Info() const { return info_; }
  const std::string& Path() const { return path_; }
  AVFormatContext* Format() const;
  int StreamIndex() const;

  // The next frame, or null after the last. Throws CliError naming the frame when the file
  // is damaged or ends before the frames its index lists.
  FramePtr Next();
  // Frames returned so far.
  int64_t Count() const { return count_; }

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::string path_;
  VideoInfo info_;
  int64_t count_ = 0;
};

}  // namespace kelvane::cli::video
