/*
 * Builds the plan for rendering a video and refuses unusable options before any picture is graded.
 * BuildVideoRenderPlan fills one VideoPlan in steps: the output name decides between a video file
 * and an image sequence, the opened source gives size and frame count, and ChooseFrames,
 * CheckOutput and CheckPicks then set the range and test the rest. The order matters, since later
 * steps read fields that earlier ones set.
 */
#include "tools/video/video_plan.h"

#include <filesystem>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/frame_pattern.h"
#include "tools/output_format.h"
#include "tools/source_files.h"
#include "tools/video/video_codecs.h"
#include "tools/video/video_probe.h"
#include "tools/video/video_sink.h"
#include "tools/video/video_source.h"

namespace kelvane::cli::video {
namespace {

namespace fs = std::filesystem;

// What a video render takes that a render of files takes differently or not at all.
void RefuseImageOnlyOptions(const RenderOptions& options, bool sequenceOut) {
  // Throws, so only the first conflict is reported.
  auto refuse = [](const char* option, const char* why) {
    throw CliError(fmt::format("{} does not apply to a video: {}", option, why));
  };
  // -d and --compression go with an image sequence and --codec with a video file, so each is
  // refused for the other kind of output.
  if (!sequenceOut && !options.outputDepth.empty())
    refuse("-d", "the codec sets the depth (--codec)");
  if (!sequenceOut && !options.compression.empty())
    refuse("--compression", "the codec sets it (--codec)");
  if (sequenceOut && !options.codec.empty()) refuse("--codec", "the output is an image sequence");
  if (options.skipExisting) refuse("--skip-existing", "a video is written whole every time");
  if (!options.colour.workingSpace.empty())
    refuse("--working-space", "colour-managed grading takes image files for now");
}

// The frames asked for, against the frames the container lists (when it lists them).
void ChooseFrames(const RenderOptions& options, VideoPlan& video) {
  if (options.frames.empty()) {
    // With 240 listed frames the last is 239. Without a list the end is unknown, so the range is
    // left open.
    video.last = video.indexedFrames > 0 ? video.indexedFrames - 1 : INT64_MAX;
    return;
  }
  const FrameRange range = ParseFrameRange(options.frames);
  // Both ends count, so 10-19 is 10 frames; widening first keeps the sum from overflowing an int.
  const long long count = static_cast<long long>(range.last) - range.first + 1;
  // Applies to an explicit --frames only; a whole video is not held to this limit here.
  if (count > kMaxFramesPerCommand)
    throw CliError(fmt::format(
        "--frames {} asks for {} frames; one command renders at most {}: split the range",
        options.frames, count, kMaxFramesPerCommand));
  if (video.indexedFrames > 0 && range.last >= video.indexedFrames)
    throw CliError(fmt::format("--frames {} names frames {} lacks: it has {} (0-{})",
                               options.frames, options.input, video.indexedFrames,
                               video.indexedFrames - 1));
  video.first = range.first;
  video.last = range.last;
  // Set even when the range covers the whole video.
  video.trimmed = true;
}

void CheckOutput(const RenderOptions& options, const VideoSource& source, VideoPlan& video) {
  // An image sequence has no encoder, so the codec choice and the sink check are skipped for it.
  if (!video.sequence) {
    if (!IsVideoName(options.output))
      throw CliError(fmt::format(
          "cannot write {}: the frames of a video go into a video file (.mov, .mkv, .mp4) or "
          "an image sequence such as out.####.png",
          options.output));
    const VideoCodec& codec = ChooseVideoCodec(options.codec, options.output);
    video.codec = codec.name;
    SinkPlan sink;
    sink.output = options.output;
    sink.codec = &codec;
    sink.pixelFormat = PixelFormatFor(codec, source.Info().bits, source.Info().alpha);
    CheckVideoOutput(source, sink);
  }
  std::error_code ec;
  const fs::path folder = fs::path(options.output).parent_path();
  // The error_code form makes a failed lookup count as a missing folder instead of throwing a
  // filesystem error. A bare file name has no parent and passes.
  if (!folder.empty() && !fs::is_directory(folder, ec))
    throw CliError("output folder does not exist: " + folder.string());
  // --overwrite-input lifts only the checks against the sources; those above still hold.
  if (options.overwriteInput) return;
  SourceFiles sources;
  sources.Add(options.input);
  sources.Add(options.preset);
  sources.RefuseAsOutput(options.output, "give --overwrite-input to do so");
  sources.RefuseAsOutput(options.savePreset, "give --overwrite-input to do so");
}

// Picks and solvers are made at the first frame asked for unless --pick-frame names another;
// their samples must lie inside the picture, which every frame of the stream shares.
void CheckPicks(const RenderOptions& options, const VideoPlan& video, RenderPlan& plan) {
  // ChooseFrames must have run, since it sets the default used here. The pick frame may lie
  // outside the chosen range: --pick-frame 10 passes with --frames 100-200.
  const int pickFrame = options.pickFrame.value_or(static_cast<int>(video.first));
  plan.pickAt = {pickFrame, options.input, ""};
  if (!plan.grade.SamplesImage()) return;
  if (video.indexedFrames > 0 && pickFrame >= video.indexedFrames)
    throw CliError(fmt::format("--pick-frame {}: {} has {} frames (0-{})", pickFrame, options.input,
                               video.indexedFrames, video.indexedFrames - 1));
  CheckSamplesInside(plan.grade, video.width, video.height);
}

}  // namespace

RenderPlan BuildVideoRenderPlan(const RenderOptions& options, const ParamCatalog& catalog,
                                bool quiet) {
  VideoPlan video;
  video.input = options.input;
  video.output = options.output;
  video.sequence = ParseFramePattern(options.output);
  RefuseImageOnlyOptions(options, video.sequence.has_value());
  RenderPlan plan = ParseRenderSettings(options, catalog, quiet);
  // Null, since --working-space is refused above; it still refuses --input-space and --ocio
  // given without one, as a render of files does.
  plan.colour = MakeColourManagement(options.colour);
  // Frame 0 serves only to get a file name whose format can be read; another frame number would do
  // as well.
  if (video.sequence)
    plan.frames.write =
        ParseCompression(OutputFormat(video.sequence->PathFor(0)), options.compression);
  // The container's header only: no picture is decoded here.
  const VideoSource source(options.input, 1);
  video.width = source.Info().width;
  video.height = source.Info().height;
  video.indexedFrames = source.Info().indexedFrames;
  ChooseFrames(options, video);
  CheckOutput(options, source, video);
  CheckPicks(options, video, plan);
  // Moved last, as the steps above still read it.
  plan.video = std::move(video);
  return plan;
}

}  // namespace kelvane::cli::video
