/*
 * Grades a video's pictures and writes them to a video file or an image sequence, and reads or
 * counts frames for callers that want stills. Run settles the options, frame range, codec and
 * output before it stores the grade in an effect session. RunOrdered then drives the work: one
 * stage hands out decoded pictures in order, a second converts and renders them on worker threads,
 * and a last one passes them to the encoder or just counts progress. A stop request reaches the
 * stages through ShouldStop and ends the render as an Interrupted exception, which Run turns into
 * an exit code.
 */
#include "tools/video/video_render.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/effect_session.h"
#include "tools/frame_pattern.h"
#include "tools/image_files.h"
#include "tools/interrupt.h"
#include "tools/interrupt_watch.h"
#include "tools/output_format.h"
#include "tools/partial_files.h"
#include "tools/progress_bar.h"
#include "tools/render_frames.h"
#include "tools/render_plan.h"
#include "tools/render_run.h"
#include "tools/source_files.h"
#include "tools/still_readers.h"
#include "tools/video/frame_convert.h"
#include "tools/video/ordered_frames.h"
#include "tools/video/video_codecs.h"
#include "tools/video/video_probe.h"
#include "tools/video/video_sink.h"
#include "tools/video/video_source.h"
#include "tools/whole_file.h"

namespace kelvane::cli::video {
namespace {

namespace fs = std::filesystem;

// Thrown when a render is stopped and caught in Run. For a video it passes through
// WriteFileWholeWith on the way, so that function does not see its callback return normally from a
// half-written file.
struct Interrupted {};

// What a video render takes that a render of files takes differently or not at all.
void RefuseImageOnlyOptions(const RenderOptions& options, bool sequenceOut) {
  auto refuse = [](const char* option, const char* why) {
    throw CliError(fmt::format("{} does not apply to a video: {}", option, why));
  };
  // An empty string means the option was not given. So -d is refused for out.mov, but for an image
  // sequence it goes on to RenderToSequence, which parses it.
  if (!sequenceOut && !options.outputDepth.empty())
    refuse("-d", "the codec sets the depth (--codec)");
  if (!sequenceOut && !options.compression.empty())
    refuse("--compression", "the codec sets it (--codec)");
  if (sequenceOut && !options.codec.empty()) refuse("--codec", "the output is an image sequence");
  if (options.skipExisting) refuse("--skip-existing", "a video is written whole every time");
  if (!options.colour.workingSpace.empty())
    refuse("--working-space", "colour-managed grading takes image files for now");
}

// The frame number counts from the file's first picture, not from the first one rendered: a range
// starting at 100 begins with frame 100.
struct Decoded {
  int64_t frame;
  FramePtr picture;
};

// pts and duration are still in the source's time base; VideoSink::Write converts them.
struct Graded {
  int64_t frame;
  int64_t pts;
  int64_t duration;
  FramePtr picture;
};

// Zero or less means one thread per hardware thread. hardware_concurrency may return 0 when it
// cannot tell, hence the floor of 1.
int Threads(const RenderOptions& options) {
  return options.threads > 0 ? options.threads
                             : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Expects interleaved samples, at least three a pixel, in rows without padding. Depth is kept, and
// a frame without a fourth channel becomes opaque: 16-bit (100, 200, 300) turns into (100, 200,
// 300, 65535).
RgbaImage ToRgba(const FileFrame& frame) {
  RgbaImage image(frame.Width(), frame.Height(),
                  frame.type == SampleType::UInt16 ? SampleDepth::k16 : SampleDepth::k8);
  const int channels = frame.Channels();
  // The type of the opaque value selects the sample type too, so one argument sets both.
  auto copy = [&]<typename T>(T opaque) {
    const T* src = reinterpret_cast<const T*>(frame.pixels.data());
    T* dst = image.As<T>();
    for (std::size_t p = 0; p < image.SampleCount() / 4; ++p, src += channels, dst += 4) {
      std::copy(src, src + 3, dst);
      dst[3] = channels == 4 ? src[3] : opaque;
    }
  };
  if (frame.type == SampleType::UInt16)
    copy(std::uint16_t{65535});
  else
    copy(std::uint8_t{255});
  return image;
}

// What the pictures are written as.
std::string PixelFormatFor(const VideoCodec& codec, int bits, bool sourceAlpha) {
  const bool deep = bits > 8;
  // The 8-bit alpha format stands for alpha support at both depths: a codec that names one must
  // name the deep one as well. A 10-bit source with alpha and a codec without it gets
  // pixelFormatDeep.
  const bool alpha = sourceAlpha && !codec.pixelFormatAlpha8.empty();
  if (alpha) return std::string(deep ? codec.pixelFormatAlphaDeep : codec.pixelFormatAlpha8);
  return std::string(deep ? codec.pixelFormatDeep : codec.pixelFormat8);
}

// What the user is told the codec loses of the source.
void WarnOfLosses(const VideoCodec& codec, const VideoInfo& info, bool alpha) {
  const int written = WrittenBits(codec, info.bits);
  if (written < info.bits)
    std::fprintf(stderr,
                 "kelvane: warning: %s holds %d bits a sample: the %d-bit source is written at %d "
                 "bits (ffv1, h265 or prores keep more)\n",
                 std::string(codec.label).c_str(), written, info.bits, written);
  if (info.alpha && !alpha)
    std::fprintf(stderr,
                 "kelvane: warning: %s holds no alpha: the source's alpha channel is left out "
                 "(prores4444 or ffv1 keep it)\n",
                 std::string(codec.label).c_str());
}

// The source's primaries and transfer as they are. Its matrix and range too, unless the
// written pictures are RGB (their matrix is then RGB, full range), or RGB pictures are
// written as YUV: those get BT.709's matrix in video range, stated in the file.
ColourTags OutputTags(ColourTags tags, const std::string& pixelFormat) {
  // A name FFmpeg does not know gives a null descriptor and is tagged as RGB. A YUV source written
  // as YUV leaves here unchanged.
  const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(av_get_pix_fmt(pixelFormat.c_str()));
  const bool yuv = desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB);
  if (!yuv) {
    tags.matrix = AVCOL_SPC_RGB;
    tags.range = AVCOL_RANGE_JPEG;
  } else if (tags.matrix == AVCOL_SPC_RGB) {
    tags.matrix = AVCOL_SPC_BT709;
    tags.range = AVCOL_RANGE_MPEG;
  }
  return tags;
}

// Serves one render: Run fills the members in order and the private methods rely on that. The
// options are held by reference, so they must outlive the object.
class VideoRender {
 public:
  VideoRender(const CommonOptions& common, const RenderOptions& options)
      : common_(common), options_(options), threads_(Threads(options)) {}

  int Run() {
    const bool sequenceOut = ParseFramePattern(options_.output).has_value();
    RefuseImageOnlyOptions(options_, sequenceOut);
    depth_ = ParseDepth(options_.depth);
    via_ = ParseVia(options_.via);
    source_ = std::make_unique<VideoSource>(options_.input, threads_);
    const VideoInfo& info = source_->Info();
    ChooseFrames(info);
    if (!sequenceOut) {
      if (!IsVideoName(options_.output))
        throw CliError(fmt::format(
            "cannot write {}: the frames of a video go into a video file (.mov, .mkv, .mp4) or "
            "an image sequence such as out.####.png",
            options_.output));
      // Stays null for an image sequence, so only RenderToVideo may use it.
      codec_ = &ChooseVideoCodec(options_.codec, options_.output);
    }
    CheckOutput();

    EffectSession session(common_.effectPath);
    RenderPlan grade;
    grade.grade = BuildGradePlan(session.Catalog(), options_.preset, options_.sets, options_.picks);
    AddSolves(grade.grade, options_.solves);
    grade.hostFaults = ParseHostFaults(options_.hostFaults);
    grade.clock = options_.clock;
    grade.seed = options_.seed;
    grade.savePreset = options_.savePreset;
    grade.frames.quiet = common_.quiet;
    const int pickFrame = options_.pickFrame.value_or(static_cast<int>(first_));
    std::optional<RgbaImage> pickImage;
    // ReadVideoFrame opens the file a second time, which leaves source_ at its first picture for
    // the render itself.
    if (grade.grade.SamplesImage()) pickImage = ReadVideoFrame(options_.input, pickFrame);
    StoreGrade(session, grade, {pickFrame, options_.input, ""}, pickImage ? &*pickImage : nullptr);
    session_ = &session;
    InstallInterruptHandler();
    RemoveDeadPartials(FolderOf(WriteTargetOf(options_.output)));
    InterruptWatch watch(session);
    try {
      if (sequenceOut)
        RenderToSequence();
      else
        WriteFileWholeWith(options_.output,
                           [&](const std::string& temporary) { RenderToVideo(temporary); });
    } catch (const Interrupted&) {
      std::fprintf(stderr, "kelvane: interrupted; %s not written\n", options_.output.c_str());
      return InterruptExitCode();
    }
    // An interrupt can also arrive after the last check inside the render. The output is then
    // complete, but the exit code still reports the interrupt.
    if (InterruptRequested()) return InterruptExitCode();
    return kExitOk;
  }

 private:
  // A bare name such as out.mov has an empty parent and gives ".".
  static std::string FolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
  }

  void ChooseFrames(const VideoInfo& info) {
    if (options_.frames.empty()) {
      first_ = 0;
      // With an index of 240 frames the last is 239. Without one, INT64_MAX stands for an unknown
      // end, and the render goes on until the decoder has no more pictures.
      last_ = info.indexedFrames > 0 ? info.indexedFrames - 1 : INT64_MAX;
      return;
    }
    const FrameRange range = ParseFrameRange(options_.frames);
    // Numbers count from 0, so with 240 frames a range ending at 240 is refused. Without an index
    // the shortfall shows only in NextPicture.
    if (info.indexedFrames > 0 && range.last >= info.indexedFrames)
      throw CliError(fmt::format("--frames {} names frames {} lacks: it has {} (0-{})",
                                 options_.frames, options_.input, info.indexedFrames,
                                 info.indexedFrames - 1));
    first_ = range.first;
    last_ = range.last;
  }

  void CheckOutput() const {
    std::error_code ec;
    const fs::path folder = fs::path(options_.output).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec))
      throw CliError("output folder does not exist: " + folder.string());
    if (options_.overwriteInput) return;
    SourceFiles sources;
    sources.Add(options_.input);
    sources.Add(options_.preset);
    sources.RefuseAsOutput(options_.output, "give --overwrite-input to do so");
  }

  // Either the session or the process-wide interrupt can ask for a stop, so both are polled.
  bool ShouldStop() const { return session_->StopRequested() || InterruptRequested(); }

  // The source's pictures in order from the first asked for, until the last.
  std::optional<Decoded> NextPicture() {
    // Count is the number of the picture that Next will return. Pictures before first_ are decoded
    // and dropped: for frames 2 to 4, pictures 0 and 1 are skipped, and the loop ends once Count
    // is 5.
    while (source_->Count() <= last_) {
      const int64_t frame = source_->Count();
      FramePtr picture = source_->Next();
      if (!picture) {
        // Running out early is an error only when the user named a range. A whole video simply
        // ends there, even if its index promised more frames.
        if (last_ != INT64_MAX && !options_.frames.empty())
          throw CliError(fmt::format("--frames {}: {} ends after frame {}", options_.frames,
                                     options_.input, frame - 1));
        return std::nullopt;
      }
      if (frame >= first_) return Decoded{frame, std::move(picture)};
    }
    return std::nullopt;
  }

  // Into the host and back, in the file frame's own depth (16 bits for deep video).
  void Grade(FrameConverter& converter, const AVFrame& picture, int64_t frame, bool alpha,
             FileFrame& pixels) {
    converter.ToFileFrame(picture, source_->Info().bits > 8, alpha, pixels);
    // The same buffer is input and output, so a worker needs one FileFrame. A false result is
    // taken as a stop.
    if (!RenderFileFrame(*session_, pixels, pixels, static_cast<int>(frame), via_, depth_,
                         [this] { return ShouldStop(); }))
      throw Interrupted{};
  }

  int64_t Total() const {
    // Frames 10 to 19 give 10. With neither a range nor an index, known is -1 and the result 0,
    // which also keeps the progress bar off.
    const int64_t known = last_ != INT64_MAX ? last_ : source_->Info().indexedFrames - 1;
    return known >= first_ ? known - first_ + 1 : 0;
  }

  void RenderToVideo(const std::string& temporary) {
    const VideoInfo& info = source_->Info();
    SinkPlan plan;
    plan.output = options_.output;
    plan.temporary = temporary;
    plan.codec = codec_;
    plan.pixelFormat = PixelFormatFor(*codec_, info.bits, info.alpha);
    plan.threads = threads_;
    plan.firstFrame = first_;
    // Decoded before the sink exists, because its colour tags and timestamp go into the plan from
    // which the encoder is opened and the header written.
    std::optional<Decoded> firstPicture = NextPicture();
    if (!firstPicture) throw CliError(options_.input + " holds no pictures");
    plan.tags = OutputTags(TagsOf(*firstPicture->picture), plan.pixelFormat);
    if (!options_.frames.empty()) {
      plan.trim = true;
      plan.startPts = firstPicture->picture->best_effort_timestamp;
    }
    const AVPixFmtDescriptor* written =
        av_pix_fmt_desc_get(av_get_pix_fmt(plan.pixelFormat.c_str()));
    // Taken from the written format, not the source, so alpha the codec cannot hold is not sent
    // through the render either.
    const bool alpha = written && (written->flags & AV_PIX_FMT_FLAG_ALPHA);
    VideoSink sink(*source_, plan);
    WarnOfLosses(*codec_, info, alpha);
    ProgressBar progress(static_cast<int>(Total()), !common_.quiet && Total() > 1);
    const std::string pixelFormat = plan.pixelFormat;
    const ColourTags tags = plan.tags;
    OrderedStages<Decoded, Graded> stages;
    stages.make = [&]() -> std::optional<Decoded> {
      // The picture read for the plan goes out first, or the video would lose it. Nothing here is
      // locked, so make must not be called from two threads at once.
      if (firstPicture) return std::exchange(firstPicture, std::nullopt);
      return NextPicture();
    };
    stages.work = [&](Decoded& in) {
      // Each worker thread keeps its own converter and buffer from picture to picture, so they are
      // neither shared nor rebuilt every time.
      thread_local FrameConverter converter;
      thread_local FileFrame graded;
      const int64_t pts = in.picture->best_effort_timestamp;
      const int64_t duration = in.picture->pkt_duration;
      Grade(converter, *in.picture, in.frame, alpha, graded);
      // The times were copied out above, so the decoded picture can be let go before the next one
      // is allocated.
      in.picture.reset();
      return Graded{in.frame, pts, duration, converter.ToPicture(graded, pixelFormat, tags)};
    };
    stages.take = [&](Graded& out) {
      sink.Write(std::move(out.picture), out.pts, out.duration);
      progress.FrameDone();
    };
    stages.stop = [&] { return ShouldStop(); };
    RunOrdered(stages, threads_, threads_ + 2);
    // Must come before Finish: a stopped run would otherwise get a trailer and pass for a
    // complete, shorter video.
    if (ShouldStop()) throw Interrupted{};
    sink.Finish();
    progress.Finish();
  }

  void RenderToSequence() {
    const FramePattern pattern = *ParseFramePattern(options_.output);
    const bool alpha = source_->Info().alpha;
    std::optional<SampleType> type;
    if (!options_.outputDepth.empty()) type = ParseSampleType(options_.outputDepth);
    // Frame 0 only supplies a name whose extension tells the format; no such file is written here.
    const WriteSettings write =
        ParseCompression(OutputFormat(pattern.PathFor(0)), options_.compression);
    ProgressBar progress(static_cast<int>(Total()), !common_.quiet && Total() > 1);
    OrderedStages<Decoded, int64_t> stages;
    stages.make = [&] { return NextPicture(); };
    stages.work = [&](Decoded& in) {
      thread_local FrameConverter converter;
      thread_local FileFrame graded;
      Grade(converter, *in.picture, in.frame, alpha, graded);
      in.picture.reset();
      // Files are written by the workers, so they may be finished out of order; each is named by
      // its frame number in the source. Conversion happens only when -d asks for another sample
      // type than the graded one.
      WriteFileFrame(pattern.PathFor(static_cast<int>(in.frame)),
                     type && *type != graded.type ? ConvertFrame(graded, *type) : graded, write);
      return in.frame;
    };
    stages.take = [&](int64_t&) { progress.FrameDone(); };
    stages.stop = [&] { return ShouldStop(); };
    RunOrdered(stages, threads_, threads_ + 2);
    progress.Finish();
    if (ShouldStop()) throw Interrupted{};
  }

  const CommonOptions& common_;
  const RenderOptions& options_;
  const int threads_;
  std::optional<SampleDepth> depth_;
  RenderVia via_ = RenderVia::Render;
  std::unique_ptr<VideoSource> source_;
  const VideoCodec* codec_ = nullptr;
  int64_t first_ = 0;
  int64_t last_ = INT64_MAX;
  // Points at a local of Run, so it is valid only while Run is on the stack.
  EffectSession* session_ = nullptr;
};

}  // namespace

int RunVideoRender(const CommonOptions& common, const RenderOptions& options) {
  return VideoRender(common, options).Run();
}

RgbaImage ReadVideoFrame(const std::string& path, int frame) {
  VideoSource source(path, 1);
  FramePtr picture;
  // Decodes from the start of the file, so the cost grows with the number: frame 5 takes six calls
  // of Next.
  while (source.Count() <= frame) {
    picture = source.Next();
    if (!picture)
      throw CliError(
          fmt::format("frame {} of {} not found: it has {} frames", frame, path, source.Count()));
  }
  FrameConverter converter;
  FileFrame pixels;
  converter.ToFileFrame(*picture, source.Info().bits > 8, source.Info().alpha, pixels);
  return ToRgba(pixels);
}

int CountVideoFrames(const std::string& path) {
  VideoSource source(path, 1);
  // An index longer than kMaxFramesPerCommand is not used; the loop below then stops at that
  // limit, so the result does not exceed it.
  if (source.Info().indexedFrames > 0 && source.Info().indexedFrames <= kMaxFramesPerCommand)
    return static_cast<int>(source.Info().indexedFrames);
  // Containers without an index are counted by decoding them.
  while (source.Next() && source.Count() < kMaxFramesPerCommand) {
  }
  return static_cast<int>(source.Count());
}

// The three functions are, in order, the test for a path, the reader of one frame and the counter.
// Register them before any still is looked up.
void RegisterVideoStills() {
  RegisterStillReader(
      {[](const std::string& path) { return IsVideoFile(path); },
       [](const std::string& path, int frame) { return ReadVideoFrame(path, frame); },
       [](const std::string& path) { return CountVideoFrames(path); }});
}

}  // namespace kelvane::cli::video
