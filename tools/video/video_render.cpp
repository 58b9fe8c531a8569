#include "tools/video/video_render.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/effect_session.h"
#include "tools/image_files.h"
#include "tools/interrupt.h"
#include "tools/interrupt_watch.h"
#include "tools/partial_files.h"
#include "tools/plain_image.h"
#include "tools/progress_bar.h"
#include "tools/render_frames.h"
#include "tools/render_plan.h"
#include "tools/render_run.h"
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

struct Interrupted {};

struct Decoded {
  int64_t frame;
  FramePtr picture;
};

struct Graded {
  int64_t frame;
  int64_t pts;
  int64_t duration;
  FramePtr picture;
};

RgbaImage ToRgba(const FileFrame& frame) {
  RgbaImage image(frame.Width(), frame.Height(),
                  frame.type == SampleType::UInt16 ? SampleDepth::k16 : SampleDepth::k8);
  const int channels = frame.Channels();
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

class VideoRender {
 public:
  VideoRender(EffectSession& session, const RenderPlan& plan)
      : session_(session), plan_(plan), video_(*plan.video), threads_(plan.frames.threads) {}

  int Run() {
    source_ = std::make_unique<VideoSource>(video_.input, threads_);
    if (!video_.sequence) codec_ = &ChooseVideoCodec(video_.codec, video_.output);
    std::optional<RgbaImage> pickImage;
    if (plan_.grade.SamplesImage()) pickImage = ReadVideoFrame(video_.input, plan_.pickAt.frame);
    StoreGrade(session_, plan_, plan_.pickAt, pickImage ? &*pickImage : nullptr);
    WarnIfNotPlain(session_, FrameNumbers());
    InstallInterruptHandler();
    RemoveDeadPartials(FolderOf(WriteTargetOf(video_.output)));
    InterruptWatch watch(session_);
    try {
      if (video_.sequence)
        RenderToSequence();
      else
        WriteFileWholeWith(video_.output,
                           [&](const std::string& temporary) { RenderToVideo(temporary); });
    } catch (const Interrupted&) {
      std::fprintf(stderr, "kelvane: interrupted; %s not written\n", video_.output.c_str());
      return InterruptExitCode();
    }
    if (InterruptRequested()) return InterruptExitCode();
    return kExitOk;
  }

 private:
  static std::string FolderOf(const std::string& path) {
    const fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? "." : folder.string();
  }

  bool ShouldStop() const { return session_.StopRequested() || InterruptRequested(); }

  // The source's pictures in order from the first asked for, until the last.
  std::optional<Decoded> NextPicture() {
    while (source_->Count() <= video_.last) {
      const int64_t frame = source_->Count();
      FramePtr picture = source_->Next();
      if (!picture) {
        if (video_.trimmed)
          throw CliError(fmt::format("--frames {}-{}: {} ends after frame {}", video_.first,
                                     video_.last, video_.input, frame - 1));
        return std::nullopt;
      }
      if (frame >= video_.first) return Decoded{frame, std::move(picture)};
    }
    return std::nullopt;
  }

  // Into the host and back, in the file frame's own depth (16 bits for deep video).
  void Grade(FrameConverter& converter, const AVFrame& picture, int64_t frame, bool alpha,
             FileFrame& pixels) {
    converter.ToFileFrame(picture, source_->Info().bits > 8, alpha, pixels);
    if (!RenderFileFrame(session_, pixels, pixels, static_cast<int>(frame), plan_.frames.via,
                         plan_.frames.depth, [this] { return ShouldStop(); }))
      throw Interrupted{};
  }

  // The frames asked for, as far as the container lists them (the first when it does not).
  std::vector<int> FrameNumbers() const {
    const int64_t last = video_.last != INT64_MAX   ? video_.last
                         : video_.indexedFrames > 0 ? video_.indexedFrames - 1
                                                    : video_.first;
    std::vector<int> frames;
    for (int64_t f = video_.first; f <= last; ++f) frames.push_back(static_cast<int>(f));
    return frames;
  }

  int64_t Total() const {
    const int64_t known =
        video_.last != INT64_MAX ? video_.last : source_->Info().indexedFrames - 1;
    return known >= video_.first ? known - video_.first + 1 : 0;
  }

  void RenderToVideo(const std::string& temporary) {
    const VideoInfo& info = source_->Info();
    SinkPlan plan;
    plan.output = video_.output;
    plan.temporary = temporary;
    plan.codec = codec_;
    plan.pixelFormat = PixelFormatFor(*codec_, info.bits, info.alpha);
    plan.threads = threads_;
    plan.firstFrame = video_.first;
    std::optional<Decoded> firstPicture = NextPicture();
    if (!firstPicture) throw CliError(video_.input + " holds no pictures");
    plan.tags = OutputTags(TagsOf(*firstPicture->picture), plan.pixelFormat);
    if (video_.trimmed) {
      plan.trim = true;
      plan.startPts = firstPicture->picture->best_effort_timestamp;
    }
    const AVPixFmtDescriptor* written =
        av_pix_fmt_desc_get(av_get_pix_fmt(plan.pixelFormat.c_str()));
    const bool alpha = written && (written->flags & AV_PIX_FMT_FLAG_ALPHA);
    VideoSink sink(*source_, plan);
    WarnOfLosses(*codec_, info, alpha);
    ProgressBar progress(static_cast<int>(Total()), !plan_.frames.quiet && Total() > 1);
    const std::string pixelFormat = plan.pixelFormat;
    const ColourTags tags = plan.tags;
    OrderedStages<Decoded, Graded> stages;
    stages.make = [&]() -> std::optional<Decoded> {
      if (firstPicture) return std::exchange(firstPicture, std::nullopt);
      return NextPicture();
    };
    stages.work = [&](Decoded& in) {
      thread_local FrameConverter converter;
      thread_local FileFrame graded;
      const int64_t pts = in.picture->best_effort_timestamp;
      const int64_t duration = in.picture->pkt_duration;
      Grade(converter, *in.picture, in.frame, alpha, graded);
      in.picture.reset();
      return Graded{in.frame, pts, duration, converter.ToPicture(graded, pixelFormat, tags)};
    };
    stages.take = [&](Graded& out) {
      sink.Write(std::move(out.picture), out.pts, out.duration);
      progress.FrameDone();
    };
    stages.stop = [&] { return ShouldStop(); };
    RunOrdered(stages, threads_, threads_ + 2);
    if (ShouldStop()) throw Interrupted{};
    sink.Finish();
    progress.Finish();
  }

  void RenderToSequence() {
    const FramePattern& pattern = *video_.sequence;
    const bool alpha = source_->Info().alpha;
    const std::optional<SampleType> type = plan_.frames.outputType;
    const WriteSettings& write = plan_.frames.write;
    ProgressBar progress(static_cast<int>(Total()), !plan_.frames.quiet && Total() > 1);
    OrderedStages<Decoded, int64_t> stages;
    stages.make = [&] { return NextPicture(); };
    stages.work = [&](Decoded& in) {
      thread_local FrameConverter converter;
      thread_local FileFrame graded;
      Grade(converter, *in.picture, in.frame, alpha, graded);
      in.picture.reset();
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

  EffectSession& session_;
  const RenderPlan& plan_;
  const VideoPlan& video_;
  const int threads_;
  std::unique_ptr<VideoSource> source_;
  const VideoCodec* codec_ = nullptr;
};

}  // namespace

int RunVideoRender(EffectSession& session, const RenderPlan& plan) {
  return VideoRender(session, plan).Run();
}

RgbaImage ReadVideoFrame(const std::string& path, int frame) {
  VideoSource source(path, 1);
  FramePtr picture;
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
  if (source.Info().indexedFrames > 0 && source.Info().indexedFrames <= kMaxFramesPerCommand)
    return static_cast<int>(source.Info().indexedFrames);
  // Containers without an index are counted by decoding them.
  while (source.Next() && source.Count() < kMaxFramesPerCommand) {
  }
  return static_cast<int>(source.Count());
}

void RegisterVideoStills() {
  RegisterStillReader(
      {[](const std::string& path) { return IsVideoFile(path); },
       [](const std::string& path, int frame) { return ReadVideoFrame(path, frame); },
       [](const std::string& path) { return CountVideoFrames(path); },
       [](const std::string& path) {
         const VideoSource source(path, 1);
         const VideoInfo& info = source.Info();
         return StillHeader{info.width, info.height, info.indexedFrames};
       }});
}

}  // namespace kelvane::cli::video
