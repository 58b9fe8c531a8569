/*
 * Draws a one-line progress bar on stderr, overwriting it by returning to the line's start. The
 * constructor, FrameDone and Finish take the mutex, and Draw relies on its caller holding it. Once
 * finished, nothing more is drawn.
 */
#include "tools/progress_bar.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include <fmt/format.h>

namespace kelvane::cli {
namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

std::string Duration(double seconds) {
  // Rounds to the nearest second: 125.6 becomes 126, shown as 2:06. Minutes run on past 59.
  const long whole = static_cast<long>(seconds + 0.5);
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

}  // namespace

ProgressBar::ProgressBar(int totalFrames, bool enabled)
    : total_(totalFrames),
      shown_(enabled && isatty(STDERR_FILENO) != 0),
      start_(std::chrono::steady_clock::now()),
      lastDraw_(start_) {
  std::lock_guard lock(mutex_);
  // Forced, since lastDraw_ equals start_ and the interval check would drop it.
  Draw(true);
}

ProgressBar::~ProgressBar() { Finish(); }

void ProgressBar::FrameDone() {
  std::lock_guard lock(mutex_);
  ++done_;
  // The last frame is forced too, so the bar ends full.
  Draw(done_ == total_);
}

void ProgressBar::Finish() {
  std::lock_guard lock(mutex_);
  if (finished_) return;
  finished_ = true;
  if (shown_) std::fputs("\n", stderr);
}

void ProgressBar::Draw(bool force) {
  if (!shown_ || finished_) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && now - lastDraw_ < kRedrawInterval) return;
  lastDraw_ = now;
  const double elapsed = std::chrono::duration<double>(now - start_).count();
  const double rate = elapsed > 0 ? done_ / elapsed : 0;
  // Whole-number division: 45 of 120 frames fill 45 * 30 / 120 = 11 cells.
  const int filled = total_ > 0 ? done_ * kBarWidth / total_ : kBarWidth;
  const std::string left = rate > 0 ? Duration((total_ - done_) / rate) + " left" : "";
  std::fputs(fmt::format("\r[{}{}] {}/{} frames  {:.1f} fps  {}   ", std::string(filled, '#'),
                         std::string(kBarWidth - filled, '-'), done_, total_, rate, left)
                 .c_str(),
             stderr);
  std::fflush(stderr);
}

}  // namespace kelvane::cli
