/*
 * Encodes graded pictures into the output's container and copies the source's audio packets beside
 * them without decoding. The constructor does what has to precede the header: it opens the
 * encoder, creates the streams, carries over metadata and reopens the source for its audio. Write
 * then sends each picture to the encoder, and Drain muxes the packets that come back, letting in
 * first the audio that starts earlier. Finish flushes the encoder, copies the remaining audio and
 * writes the trailer, so it must be called once, after the last picture.
 */
#include "tools/video/video_sink.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libavutil/timecode.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/video/av_error.h"

namespace kelvane::cli::video {

// Owns the FFmpeg objects of the output, so an exception in the constructor or during a write
// still frees them through the destructor.
struct VideoSink::State {
  SinkPlan plan;
  AVFormatContext* out = nullptr;
  AVCodecContext* encoder = nullptr;
  AVStream* video = nullptr;
  AVFormatContext* copyFrom = nullptr;  // the source again, read for the streams copied
  std::map<int, AVStream*> copied;      // source stream index to output stream
  AVPacket* packet = nullptr;
  AVPacket* pending = nullptr;  // an audio packet read ahead of the video written so far
  // True while pending holds a packet that lay past the last limit and waits for a later call.
  bool havePending = false;
  bool audioDone = false;
  // Keys and values are in the encoder's time base, to match the pts of its packets.
  std::map<int64_t, int64_t> durations;  // frame pts to duration, for packets without one
  AVRational sourceBase{1, 1};
  int64_t videoEnd = INT64_MIN;  // the end of the last frame written, in the source's time base
  bool headerWritten = false;
  ~State() {
    av_packet_free(&packet);
    av_packet_free(&pending);
    avcodec_free_context(&encoder);
    avformat_close_input(&copyFrom);
    if (out) {
      // Finish closes the file and leaves pb null, so this closes only an output given up before
      // that point.
      if (out->pb) avio_closep(&out->pb);
      avformat_free_context(out);
    }
  }
};

namespace {

[[noreturn]] void Fail(const SinkPlan& plan, const std::string& why) {
  throw CliError(fmt::format("cannot write {}: {}", plan.output, why));
}

// The timecode of frame `offset` frames after the source's first.
std::string ShiftedTimecode(const std::string& timecode, AVRational rate, int64_t offset) {
  // At 24 frames a second, 01:00:00:00 with an offset of 48 becomes 01:00:02:00. A timecode that
  // cannot be parsed is passed on unchanged.
  if (timecode.empty() || offset == 0 || rate.num <= 0) return timecode;
  AVTimecode tc{};
  if (av_timecode_init_from_string(&tc, rate, timecode.c_str(), nullptr) < 0) return timecode;
  char text[AV_TIMECODE_STR_SIZE] = {};
  return av_timecode_make_string(&tc, text, static_cast<int>(offset));
}

void SetOptions(AVCodecContext* encoder, const VideoCodec& codec, const SinkPlan& plan) {
  // The search flag reaches the encoder's private options as well as the general ones, so the
  // context must have been allocated for this encoder.
  for (const auto& [key, value] : codec.settings)
    if (av_opt_set(encoder, std::string(key).c_str(), std::string(value).c_str(),
                   AV_OPT_SEARCH_CHILDREN) < 0)
      Fail(plan, fmt::format("the {} encoder refuses {}={}", codec.encoder, key, value));
}

// Streams other than the picture and the audio (subtitles, other data) are not copied; the
// timecode track is written anew from the timecode.
void WarnIfLeftOut(const AVStream& stream, int video, const SinkPlan& plan) {
  const bool timecode = stream.codecpar->codec_tag == MKTAG('t', 'm', 'c', 'd');
  if (stream.index == video || timecode) return;
  const char* kind = av_get_media_type_string(stream.codecpar->codec_type);
  std::fprintf(stderr, "kelvane: warning: %s: the source's %s stream %d is not copied\n",
               plan.output.c_str(), kind ? kind : "unknown", stream.index);
}

}  // namespace

namespace {

// The encoder set for the source's pictures as the plan writes them.
void ShapeEncoder(AVCodecContext& enc, const VideoSource& source, const AVOutputFormat& format,
                  const SinkPlan& plan) {
  const AVStream& inVideo = *source.Format()->streams[source.StreamIndex()];
  enc.width = source.Info().width;
  enc.height = source.Info().height;
  enc.pix_fmt = av_get_pix_fmt(plan.pixelFormat.c_str());
  // Every picture keeps its own time, in the source's time base; MXF holds constant-rate
  // video only, counted in frames.
  enc.time_base = inVideo.time_base;
  // At 25 frames a second the base becomes 1/25, and Write's rescaling turns a pts of 7200 in
  // 1/90000 into frame 2.
  if (std::string_view(format.name) == "mxf" && inVideo.avg_frame_rate.num > 0)
    enc.time_base = av_inv_q(inVideo.avg_frame_rate);
  enc.framerate = inVideo.avg_frame_rate;
  enc.sample_aspect_ratio = inVideo.codecpar->sample_aspect_ratio;
  enc.color_primaries = static_cast<AVColorPrimaries>(plan.tags.primaries);
  enc.color_trc = static_cast<AVColorTransferCharacteristic>(plan.tags.transfer);
  enc.colorspace = static_cast<AVColorSpace>(plan.tags.matrix);
  enc.color_range = static_cast<AVColorRange>(plan.tags.range);
  enc.thread_count = plan.threads;
  // Must be set before the encoder is opened. It puts the codec's headers into extradata, for
  // containers that store them once in their own header.
  if (format.flags & AVFMT_GLOBALHEADER) enc.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  SetOptions(&enc, *plan.codec, plan);
}

void OpenEncoder(AVCodecContext& enc, const AVCodec& encoder, const SinkPlan& plan) {
  if (const int err = avcodec_open2(&enc, &encoder, nullptr); err < 0)
    Fail(plan, fmt::format("the {} encoder cannot take {}x{} {}: {}", plan.codec->label, enc.width,
                           enc.height, plan.pixelFormat, AvFailure(err)));
}

// The container for the output's name, which holds the codec and every audio stream.
const AVOutputFormat& CheckContainer(const VideoSource& source, const SinkPlan& plan) {
  const VideoCodec& codec = *plan.codec;
  const AVOutputFormat* format = av_guess_format(nullptr, plan.output.c_str(), nullptr);
  if (!format) Fail(plan, "no video container for that file name");
  const AVCodec* encoder = avcodec_find_encoder_by_name(std::string(codec.encoder).c_str());
  if (!encoder) Fail(plan, fmt::format("this FFmpeg has no {} encoder", codec.encoder));
  // Only 0 is a refusal. A negative answer means FFmpeg cannot tell, and the attempt goes on until
  // a later step refuses it.
  if (avformat_query_codec(format, encoder->id, FF_COMPLIANCE_NORMAL) == 0)
    Fail(plan, fmt::format("the {} container cannot hold {} video", format->name, codec.label));
  const AVFormatContext& in = *source.Format();
  for (unsigned i = 0; i < in.nb_streams; ++i) {
    const AVCodecParameters& stream = *in.streams[i]->codecpar;
    if (stream.codec_type != AVMEDIA_TYPE_AUDIO) continue;
    if (avformat_query_codec(format, stream.codec_id, FF_COMPLIANCE_NORMAL) == 0)
      Fail(plan, fmt::format("the {} container cannot hold the source's {} audio (stream {}); "
                             "write .mov or .mkv",
                             format->name, avcodec_get_name(stream.codec_id), i));
  }
  return *format;
}

}  // namespace

// Makes the constructor's container and encoder checks without creating a file, so a refusal can
// come before any picture is rendered.
void CheckVideoOutput(const VideoSource& source, const SinkPlan& plan) {
  const AVOutputFormat& format = CheckContainer(source, plan);
  const AVCodec* encoder = avcodec_find_encoder_by_name(std::string(plan.codec->encoder).c_str());
  // An encoder opened and closed again: it refuses a picture size or format it cannot take.
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> trial(
      avcodec_alloc_context3(encoder), [](AVCodecContext* c) { avcodec_free_context(&c); });
  if (!trial) throw std::bad_alloc();
  ShapeEncoder(*trial, source, format, plan);
  OpenEncoder(*trial, *encoder, plan);
}

VideoSink::VideoSink(const VideoSource& source, const SinkPlan& plan)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.plan = plan;
  const AVOutputFormat* format = &CheckContainer(source, plan);
  // The format chosen from the final name is passed explicitly, so the extension of the temporary
  // path has no say.
  if (avformat_alloc_output_context2(&s.out, format, nullptr, plan.temporary.c_str()) < 0)
    throw std::bad_alloc();
  const AVCodec* encoder = avcodec_find_encoder_by_name(std::string(plan.codec->encoder).c_str());
  const AVFormatContext& in = *source.Format();
  const AVStream& inVideo = *in.streams[source.StreamIndex()];
  s.sourceBase = inVideo.time_base;
  s.encoder = avcodec_alloc_context3(encoder);
  s.packet = av_packet_alloc();
  s.pending = av_packet_alloc();
  if (!s.encoder || !s.packet || !s.pending) throw std::bad_alloc();
  AVCodecContext& enc = *s.encoder;
  ShapeEncoder(enc, source, *format, plan);
  OpenEncoder(enc, *encoder, plan);

  s.video = avformat_new_stream(s.out, nullptr);
  if (!s.video) throw std::bad_alloc();
  // Has to follow the opening of the encoder, which is when its extradata is filled in.
  avcodec_parameters_from_context(s.video->codecpar, s.encoder);
  // Outside mov the encoder's tag is cleared, and the muxer picks its own for the codec.
  if (std::string_view(format->name) != "mov") s.video->codecpar->codec_tag = 0;
  // This is only a request: avformat_write_header may choose another base, which is why Drain
  // rescales from the encoder's base to the stream's.
  s.video->time_base = enc.time_base;
  s.video->avg_frame_rate = inVideo.avg_frame_rate;
  s.video->r_frame_rate = inVideo.r_frame_rate;
  s.video->sample_aspect_ratio = inVideo.sample_aspect_ratio;
  av_dict_copy(&s.video->metadata, inVideo.metadata, 0);
  // A null value deletes the entry, so the source's encoder is not named as the one that made this
  // file.
  av_dict_set(&s.video->metadata, "encoder", nullptr, 0);
  const std::string timecode =
      ShiftedTimecode(source.Info().timecode, inVideo.avg_frame_rate, plan.firstFrame);
  if (!timecode.empty()) av_dict_set(&s.video->metadata, "timecode", timecode.c_str(), 0);
  // Rotation and other display facts of the picture, as the source states them.
  size_t matrixSize = 0;
  if (const std::uint8_t* matrix =
          av_stream_get_side_data(&inVideo, AV_PKT_DATA_DISPLAYMATRIX, &matrixSize)) {
    // A stream owns its side data, so the matrix is copied into memory that belongs to the output
    // stream.
    std::uint8_t* copy = av_stream_new_side_data(s.video, AV_PKT_DATA_DISPLAYMATRIX, matrixSize);
    if (!copy) throw std::bad_alloc();
    std::copy(matrix, matrix + matrixSize, copy);
  }
  av_dict_copy(&s.out->metadata, in.metadata, 0);
  av_dict_set(&s.out->metadata, "encoder", nullptr, 0);
  // The container's own timecode would still be that of the source's first frame, while the video
  // stream carries the shifted one.
  av_dict_set(&s.out->metadata, "timecode", nullptr, 0);

  for (unsigned i = 0; i < in.nb_streams; ++i) {
    const AVStream& stream = *in.streams[i];
    if (stream.codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
      WarnIfLeftOut(stream, source.StreamIndex(), plan);
      continue;
    }
    AVStream* copy = avformat_new_stream(s.out, nullptr);
    if (!copy) throw std::bad_alloc();
    avcodec_parameters_copy(copy->codecpar, stream.codecpar);
    // The source's tag is kept only if this container's table maps it to the same codec. Otherwise
    // zero leaves the choice to the muxer.
    if (av_codec_get_id(format->codec_tag, copy->codecpar->codec_tag) != copy->codecpar->codec_id)
      copy->codecpar->codec_tag = 0;
    copy->time_base = stream.time_base;
    copy->disposition = stream.disposition;
    av_dict_copy(&copy->metadata, stream.metadata, 0);
    s.copied[static_cast<int>(i)] = copy;
  }
  if (!s.copied.empty()) {
    // A second demuxer on the same file lets audio be read at its own pace without moving the
    // position from which the pictures are decoded.
    if (const int err = avformat_open_input(&s.copyFrom, source.Path().c_str(), nullptr, nullptr);
        err < 0)
      Fail(plan, "cannot read the source's audio again: " + AvFailure(err));
  } else {
    // CopyAudioUntil then returns at once and does not touch copyFrom, which stays null.
    s.audioDone = true;
  }

  if (const int err = avio_open(&s.out->pb, plan.temporary.c_str(), AVIO_FLAG_WRITE); err < 0)
    Fail(plan, AvFailure(err));
  // Streams and their parameters must be complete by now; the header describes them.
  if (const int err = avformat_write_header(s.out, nullptr); err < 0)
    Fail(plan,
         fmt::format("the {} container refuses these streams: {}", format->name, AvFailure(err)));
  s.headerWritten = true;
}

VideoSink::~VideoSink() = default;

namespace {

// FFmpeg takes over the packet's data and leaves it blank, so callers can refill the same packet
// without unreferencing it.
void WritePacket(VideoSink::State& s, AVPacket* packet) {
  if (const int err = av_interleaved_write_frame(s.out, packet); err < 0)
    Fail(s.plan, AvFailure(err));
}

// Copies source audio packets that start before `seconds` (all that are left for infinity).
void CopyAudioUntil(VideoSink::State& s, double seconds) {
  // Both start and the limit are seconds on the source's timeline. Without trimming, start is
  // minus infinity and no packet counts as too early.
  const double start = s.plan.trim ? s.plan.startPts * av_q2d(s.sourceBase) : -INFINITY;
  while (!s.audioDone) {
    if (!s.havePending) {
      const int read = av_read_frame(s.copyFrom, s.pending);
      if (read == AVERROR_EOF) {
        s.audioDone = true;
        return;
      }
      if (read < 0) Fail(s.plan, "cannot read the source's audio: " + AvFailure(read));
      if (!s.copied.count(s.pending->stream_index)) {
        av_packet_unref(s.pending);
        continue;
      }
      s.havePending = true;
    }
    const AVStream& in = *s.copyFrom->streams[s.pending->stream_index];
    const int64_t ts = s.pending->dts != AV_NOPTS_VALUE ? s.pending->dts : s.pending->pts;
    // A packet without any timestamp is placed at the start, so the test for early packets does
    // not drop it.
    const double at = ts == AV_NOPTS_VALUE ? start : ts * av_q2d(in.time_base);
    // havePending stays true, so the packet read too far ahead is the first one looked at next
    // time.
    if (at >= seconds) return;
    s.havePending = false;
    if (at < start) {
      av_packet_unref(s.pending);
      continue;
    }
    AVStream* out = s.copied[s.pending->stream_index];
    // Audio moves back by as much as the pictures do in Write. With startPts 48000 in a base of
    // 1/24000, which is 2 s, a packet at 2.25 s is written at 0.25 s.
    const int64_t shift = av_rescale_q(s.plan.startPts, s.sourceBase, in.time_base);
    if (s.pending->pts != AV_NOPTS_VALUE) s.pending->pts -= shift;
    if (s.pending->dts != AV_NOPTS_VALUE) s.pending->dts -= shift;
    av_packet_rescale_ts(s.pending, in.time_base, out->time_base);
    s.pending->stream_index = out->index;
    s.pending->pos = -1;
    WritePacket(s, s.pending);
  }
}

// One picture may yield no packet or several, so this loops until the encoder wants more input
// (EAGAIN) or has been flushed empty (EOF).
void Drain(VideoSink::State& s) {
  for (;;) {
    const int got = avcodec_receive_packet(s.encoder, s.packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
    if (got < 0) Fail(s.plan, "the encoder fails: " + AvFailure(got));
    if (s.packet->duration == 0) {
      // Looked up by pts because an encoder may reorder pictures, so packets need not come out in
      // the order they were sent.
      const auto found = s.durations.find(s.packet->pts);
      if (found != s.durations.end()) s.packet->duration = found->second;
    }
    s.durations.erase(s.packet->pts);
    const int64_t dts = s.packet->dts != AV_NOPTS_VALUE ? s.packet->dts : s.packet->pts;
    // startPts is added back to put the limit on the source's timeline. In a render that starts at
    // 2 s, a video packet at 0.5 s lets through the audio before 2.5 s.
    CopyAudioUntil(s, dts * av_q2d(s.encoder->time_base) + s.plan.startPts * av_q2d(s.sourceBase));
    av_packet_rescale_ts(s.packet, s.encoder->time_base, s.video->time_base);
    s.packet->stream_index = s.video->index;
    WritePacket(s, s.packet);
  }
}

}  // namespace

void VideoSink::Write(FramePtr picture, int64_t pts, int64_t duration) {
  State& s = *state_;
  // Pictures must arrive in order of time. The one at startPts gets 0; with startPts 48000, a pts
  // of 49001 becomes 1001 if the encoder keeps the source's base.
  picture->pts = av_rescale_q(pts - s.plan.startPts, s.sourceBase, s.encoder->time_base);
  s.durations[picture->pts] = av_rescale_q(duration, s.sourceBase, s.encoder->time_base);
  // Kept unshifted, because Finish compares it with the times of the source's audio.
  s.videoEnd = std::max(s.videoEnd, pts + duration);
  if (const int err = avcodec_send_frame(s.encoder, picture.get()); err < 0)
    Fail(s.plan, "the encoder fails: " + AvFailure(err));
  Drain(s);
}

void VideoSink::Finish() {
  State& s = *state_;
  // A null frame says that no more input comes, so the encoder releases the packets it still holds
  // back.
  avcodec_send_frame(s.encoder, nullptr);
  Drain(s);
  // A trimmed render cuts its audio where the last picture ends. Otherwise the rest is copied,
  // even if it runs on past the pictures.
  CopyAudioUntil(s, s.plan.trim ? s.videoEnd * av_q2d(s.sourceBase) : INFINITY);
  if (const int err = av_write_trailer(s.out); err < 0) Fail(s.plan, AvFailure(err));
  // Output is buffered, so a full disk may show only in the error kept here or when closing
  // flushes the rest. Each is checked before the file counts as written.
  if (s.out->pb->error < 0) Fail(s.plan, AvFailure(s.out->pb->error));
  if (const int err = avio_closep(&s.out->pb); err < 0) Fail(s.plan, AvFailure(err));
}

}  // namespace kelvane::cli::video
