/*
 * Loads the frames to grade and turns graded pictures back into 8-bit RGBA. The constructor
 * settles what the input is, lists its frames and reads the first, which fixes the size later
 * frames must match. At then reads, converts to the working space, downscales and lays out each
 * frame for the host, behind a small cache. A null `colour_` skips every colour conversion, on the
 * way in and out. The mutex guards the cache; the other members stay as the constructor set them.
 */
#include "tools/serve/frame_inputs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <numeric>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/frame_pattern.h"
#include "tools/image_files.h"
#include "tools/render_frames.h"
#include "tools/serve/preview_image.h"
#include "tools/still_readers.h"

namespace kelvane::cli::serve {
namespace {

// Frames kept read: the one shown and its neighbours while scrubbing.
constexpr std::size_t kCachedFrames = 3;

}  // namespace

FrameInputs::FrameInputs(const std::string& input, const ColourManagement* colour)
    : input_(input), reader_(StillReaderFor(input)), colour_(colour) {
  // A file that exists under its own name is that file, as render reads it.
  std::error_code ec;
  const auto pattern = reader_ || std::filesystem::is_regular_file(input, ec)
                           ? std::nullopt
                           : ParseFramePattern(input);
  sequence_ = pattern.has_value();
  if (reader_) {
    frames_.resize(static_cast<std::size_t>(reader_->frames(input)));
    std::iota(frames_.begin(), frames_.end(), 0);
    if (frames_.empty()) throw CliError(input + " holds no frames");
  } else if (sequence_) {
    frames_ = FindFrames(*pattern);
    if (frames_.empty()) throw CliError("input not found: no files match " + input);
  } else {
    frames_ = {0};
  }
  // This first call runs while `width_` is still 0, which turns off the size check in At: the
  // first frame has nothing to match.
  const auto first = At(frames_.front());
  width_ = first->file.width;
  height_ = first->file.height;
  proxyFactor_ = ProxyFactor(width_, height_);
  firstSpace_ = first->space;
}

// The binary search needs `frames_` in ascending order.
bool FrameInputs::HasFrame(int frame) const {
  return std::binary_search(frames_.begin(), frames_.end(), frame);
}

std::string FrameInputs::PathOf(int frame) const {
  return sequence_ ? ParseFramePattern(input_)->PathFor(frame) : input_;
}

std::shared_ptr<const FrameInput> FrameInputs::At(int frame) {
  if (!HasFrame(frame)) throw CliError(fmt::format("frame {} is not in the input", frame));
  // Held during the read as well, so two requests for the same new frame load it once: the second
  // waits and finds it in the cache.
  std::lock_guard lock(mutex_);
  if (auto found = cache_.find(frame); found != cache_.end()) return found->second;
  auto loaded = std::make_shared<FrameInput>();
  loaded->file = reader_ ? reader_->read(input_, frame) : ReadImageFile(PathOf(frame));
  if (width_ != 0 && (loaded->file.width != width_ || loaded->file.height != height_))
    throw CliError(fmt::format("frame {} is {}x{}, the sequence is {}x{}", frame,
                               loaded->file.width, loaded->file.height, width_, height_));
  if (colour_) {
    loaded->space = colour_->FileSpace(PathOf(frame));
    loaded->file = colour_->ToWorking(loaded->file, loaded->space);
  }
  // Taken after the colour conversion, since the host gets the converted picture; the full and
  // proxy layouts share this depth.
  const SampleDepth depth = HostDepthFor(loaded->file, std::nullopt);
  // The factor comes from the file's own size, because `proxyFactor_` is not yet set when the
  // constructor loads the first frame.
  loaded->proxyFile =
      Downscaled(loaded->file, ProxyFactor(loaded->file.width, loaded->file.height));
  loaded->full = ToHostLayout(loaded->file, depth);
  loaded->proxy = ToHostLayout(loaded->proxyFile, depth);
  // Makes room by dropping the frame farthest from the one asked for: with 10, 11 and 12 cached,
  // asking for 13 drops 10. A frame that failed to load has thrown before this and costs the cache
  // nothing. Holders of a dropped frame keep it through their shared pointer.
  if (cache_.size() >= kCachedFrames)
    cache_.erase(std::max_element(cache_.begin(), cache_.end(), [&](const auto& a, const auto& b) {
      return std::abs(a.first - frame) < std::abs(b.first - frame);
    }));
  cache_[frame] = loaded;
  return loaded;
}

std::vector<std::uint8_t> FrameInputs::Shown(const RgbaImage& image, const FrameInput& of,
                                             const std::optional<DisplayView>& through) const {
  // Without colour management `through` is ignored; FindDisplay refuses to give one in that case.
  if (!colour_) return DisplayRgba(image);
  if (through) return DisplayRgba(colour_->ToDisplay(image, *through, SampleDepth::k8));
  return DisplayRgba(
      colour_->FromWorking(image, colour_->OutputSpace(of.space, true), SampleDepth::k8));
}

std::vector<std::uint8_t> FrameInputs::Shown(const HostPixels& pixels, const FrameInput& of,
                                             const std::optional<DisplayView>& through) const {
  if (!colour_) return DisplayRgba(pixels);
  return Shown(FromHostLayout(pixels), of, through);
}

std::vector<DisplayViews> FrameInputs::Displays() const {
  return colour_ ? colour_->Displays() : std::vector<DisplayViews>{};
}

std::optional<std::string> FrameInputs::DefaultShownSpace() const {
  if (!colour_) return std::nullopt;
  try {
    return colour_->OutputSpace(firstSpace_, true);
  } catch (const CliError&) {
    return "";
  }
}

DisplayView FrameInputs::FindDisplay(const std::string& display, const std::string& view) const {
  if (!colour_)
    throw CliError(fmt::format(
        "display {}, view {}: the panel has no colour management (start kelvane serve with "
        "--working-space to show it through a display)",
        display, view));
  return colour_->FindDisplayView(display, view);
}

}  // namespace kelvane::cli::serve
