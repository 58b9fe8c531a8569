/*
 * Opens a video with FFmpeg, picks one video stream and hands out its decoded frames one at a
 * time. The constructor sets up the demuxer and decoder and fills in the stream facts, so a
 * constructed object is ready for Next(), which feeds packets to the decoder until a frame comes
 * out. Demuxer, decoder and packet live in State and keep their position between calls. Damage and
 * missing frames surface as CliError rather than as a shorter video.
 */
#include "tools/video/video_source.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
}

#include <filesystem>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/video/av_error.h"

namespace kelvane::cli::video {

void FrameDeleter::operator()(AVFrame* frame) const { av_frame_free(&frame); }

struct VideoSource::State {
  AVFormatContext* format = nullptr;
  AVCodecContext* decoder = nullptr;
  AVPacket* packet = nullptr;
  int stream = -1;
  bool flushed = false;
  int64_t packets = 0;  // video packets read
  // Also runs when the VideoSource constructor throws, since state_ is already built by then; the
  // FFmpeg free functions accept the pointers that are still null.
  ~State() {
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
  }
};

namespace {

// The video stream's own tag wins, then the first other stream that has one, then the container's;
// the result is empty if none does.
std::string FindTimecode(const AVFormatContext& format, int video) {
  auto tag = [](const AVDictionary* dict) -> std::string {
    const AVDictionaryEntry* entry = av_dict_get(dict, "timecode", nullptr, 0);
    return entry ? entry->value : "";
  };
  if (std::string tc = tag(format.streams[video]->metadata); !tc.empty()) return tc;
  for (unsigned i = 0; i < format.nb_streams; ++i)
    if (std::string tc = tag(format.streams[i]->metadata); !tc.empty()) return tc;
  return tag(format.metadata);
}

}  // namespace

VideoSource::VideoSource(const std::string& path, int threads)
    : state_(std::make_unique<State>()), path_(path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) throw CliError("input not found: " + path);
  State& s = *state_;
  if (const int err = avformat_open_input(&s.format, path.c_str(), nullptr, nullptr); err < 0)
    throw CliError(
        fmt::format("cannot read video {}: {} (truncated or damaged?)", path, AvFailure(err)));
  if (const int err = avformat_find_stream_info(s.format, nullptr); err < 0)
    throw CliError(fmt::format("cannot read video {}: {}", path, AvFailure(err)));
  const AVCodec* codec = nullptr;
  // Takes the stream FFmpeg rates best, which need not be the first, and sets codec to a decoder
  // for it.
  s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (s.stream == AVERROR_STREAM_NOT_FOUND)
    throw CliError(fmt::format("{} has no video stream to grade", path));
  if (s.stream < 0 || !codec)
    throw CliError(fmt::format("cannot read video {}: no decoder for its video stream", path));
  const AVStream& stream = *s.format->streams[s.stream];
  s.decoder = avcodec_alloc_context3(codec);
  s.packet = av_packet_alloc();
  if (!s.decoder || !s.packet) throw std::bad_alloc();
  avcodec_parameters_to_context(s.decoder, stream.codecpar);
  // Must be set before avcodec_open2, which starts the decoding threads.
  s.decoder->thread_count = threads;
  // Damage is an error, never a concealed picture graded as if whole.
  s.decoder->err_recognition |= AV_EF_EXPLODE | AV_EF_CRCCHECK;
  if (const int err = avcodec_open2(s.decoder, codec, nullptr); err < 0)
    throw CliError(fmt::format("cannot read video {}: the {} decoder fails: {}", path, codec->name,
                               AvFailure(err)));
  const AVPixFmtDescriptor* pixel = av_pix_fmt_desc_get(s.decoder->pix_fmt);
  if (!pixel || s.decoder->width <= 0 || s.decoder->height <= 0)
    throw CliError(
        fmt::format("cannot read video {}: its video stream has no picture size or "
                    "pixel format",
                    path));
  info_.width = s.decoder->width;
  info_.height = s.decoder->height;
  // Depth of the first component only, e.g. 10 for yuv420p10.
  info_.bits = pixel->comp[0].depth;
  info_.alpha = (pixel->flags & AV_PIX_FMT_FLAG_ALPHA) != 0;
  info_.codec = codec->name;
  info_.indexedFrames = stream.nb_frames;
  info_.timeBaseNum = stream.time_base.num;
  info_.timeBaseDen = stream.time_base.den;
  info_.rateNum = stream.avg_frame_rate.num;
  info_.rateDen = stream.avg_frame_rate.den;
  info_.timecode = FindTimecode(*s.format, s.stream);
}

VideoSource::~VideoSource() = default;

AVFormatContext* VideoSource::Format() const { return state_->format; }
int VideoSource::StreamIndex() const { return state_->stream; }

FramePtr VideoSource::Next() {
  State& s = *state_;
  // count_ is read when the error is raised and is the number of the frame not yet returned: after
  // frames 0 to 9 it names frame 10.
  auto damaged = [&](const std::string& why) {
    return CliError(fmt::format("{}: frame {} is damaged: {}", path_, count_, why));
  };
  FramePtr frame(av_frame_alloc());
  if (!frame) throw std::bad_alloc();
  for (;;) {
    // Asks for a finished frame before reading more, because one packet may yield none or several;
    // EAGAIN means the decoder needs input.
    const int got = avcodec_receive_frame(s.decoder, frame.get());
    if (got == 0) {
      if ((frame->flags & AV_FRAME_FLAG_CORRUPT) || frame->decode_error_flags)
        throw damaged("the decoder could not decode all of it");
      ++count_;
      return frame;
    }
    if (got == AVERROR_EOF) break;
    if (got != AVERROR(EAGAIN)) throw damaged(AvFailure(got));
    if (s.flushed) break;
    const int read = av_read_frame(s.format, s.packet);
    if (read == AVERROR_EOF) {
      s.flushed = true;
      // A null packet starts draining, so the frames still held inside the decoder come out on the
      // next rounds until it reports EOF.
      avcodec_send_packet(s.decoder, nullptr);
      continue;
    }
    if (read < 0) throw damaged("cannot read it: " + AvFailure(read));
    if (s.packet->stream_index != s.stream) {
      av_packet_unref(s.packet);
      continue;
    }
    // Decoding threads hold frames in flight, so a packet cut short is named by its own
    // place in the stream.
    const int64_t packetFrame = s.packets++;
    // Read before the unref below, which resets the packet's flags. A corrupt packet is never sent
    // to the decoder.
    const bool corrupt = (s.packet->flags & AV_PKT_FLAG_CORRUPT) != 0;
    const int sent = corrupt ? 0 : avcodec_send_packet(s.decoder, s.packet);
    av_packet_unref(s.packet);
    if (corrupt)
      throw CliError(
          fmt::format("{}: frame {} is damaged: its data is cut short (the file is "
                      "truncated)",
                      path_, packetFrame));
    if (sent < 0 && sent != AVERROR(EAGAIN)) throw damaged(AvFailure(sent));
  }
  // Catches a file that ends cleanly but early: with 100 frames indexed and 90 returned, frame 90
  // is reported missing. An index count of 0 means unknown and skips the check.
  if (info_.indexedFrames > 0 && count_ < info_.indexedFrames)
    throw CliError(
        fmt::format("{}: frame {} is missing: the file ends after {} of the {} frames "
                    "its index lists (truncated?)",
                    path_, count_, count_, info_.indexedFrames));
  return nullptr;
}

}  // namespace kelvane::cli::video
