/*
 * Searches for balance pushes, and for white and black an input level, by Newton steps whose
 * derivatives are measured with renders. Neutralise crops the sample, and Solver writes trial
 * values into the session and renders the crop to get its mean colour. Residual turns that mean
 * into as many equations as there are unknowns, SolveLinear gives the step, and GoalError decides
 * whether the step is kept. The session is the shared state: every trial changes it, so the best
 * values must be written back before they are read out.
 */
#include "tools/neutralise.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "tools/cli_error.h"
#include "tools/host_layout.h"
#include "tools/param_value.h"

namespace kelvane::cli {
namespace {

using Rgb3 = std::array<double, 3>;

// Bounds the cost: a step takes at most 3 probe renders and 6 trial renders, so 16 steps need no
// more than 144.
constexpr int kMaxSteps = 16;
constexpr double kSolveTolerance = 0.05;  // in float renders, so 8-bit rounding keeps 0.5
constexpr double kProbe = 0.5;            // balance units per derivative probe
// At the unit gain a push is as long as its magnitude: magnitude 40 gives 40 at gain 50 and 80 at
// gain 100.
constexpr double kMaxMagnitude = 100, kMaxGain = 100, kUnitGain = 50;
constexpr double kAngleSteps = 1000;  // per degree

double Luma(const Rgb3& rgb) { return 0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]; }

// One balance wheel: its push as a vector (magnitude x gain / 50 along the angle).
struct Wheel {
  const ParamInfo* magnitude;
  const ParamInfo* gain;
  const ParamInfo* angle;
};

// The pointers refer to the catalog's own entries, so the catalog must outlive the wheel.
Wheel WheelOf(const ParamCatalog& catalog, const std::string& band) {
  return {&catalog.Resolve(band + "BalanceMagnitude"), &catalog.Resolve(band + "BalanceGain"),
          &catalog.Resolve(band + "BalanceAngle")};
}

class Solver {
 public:
  Solver(EffectSession& session, const RgbaImage& crop, int frame)
      : session_(session),
        input_(ToHostLayout(ConvertDepth(crop, SampleDepth::k32), SampleDepth::k32)),
        frame_(frame) {}

  // The crop's rendered mean in 8-bit units, rendered in float so that the solve sees no
  // rounding or dither.
  Rgb3 RenderedMean() {
    HostPixels output;
    if (!session_.Render(input_, frame_, RenderVia::Render, output))
      throw CliError("--neutralise: the render was stopped");
    const RgbaImage rendered = FromHostLayout(output);
    Rgb3 sum{};
    const float* px = rendered.As<float>();
    const std::size_t count = static_cast<std::size_t>(rendered.width) * rendered.height;
    // Pixels are four floats wide and the fourth is left out of the mean. The crop must hold at
    // least one pixel, since the sum is divided by the count.
    for (std::size_t p = 0; p < count; ++p)
      for (int c = 0; c < 3; ++c) sum[c] += px[p * 4 + c];
    for (double& v : sum) v = v / static_cast<double>(count) * 255;
    return sum;
  }

  double Get(const ParamInfo& param) const { return session_.ValueAt(param, frame_).number; }
  // Stores a constant at the solver's frame. The index is noted on every call, so set_ gathers
  // many duplicates during a solve; SetIndices removes them.
  void Set(const ParamInfo& param, double value) {
    session_.Apply({param.index, false, {{frame_, {value, {}}}}});
    set_.push_back(param.index);
  }

  // Returned as x and y because pushes add as vectors, which magnitudes and angles do not.
  std::array<double, 2> Push(const Wheel& wheel) const {
    const double length = Get(*wheel.magnitude) * Get(*wheel.gain) / kUnitGain;
    const double radians = Get(*wheel.angle) * std::numbers::pi / 180;
    return {length * std::cos(radians), length * std::sin(radians)};
  }
  // Sets a wheel to a push, raising its gain only when the magnitude alone cannot reach it.
  void SetPush(const Wheel& wheel, std::array<double, 2> push) {
    const double length = std::hypot(push[0], push[1]);
    double gain = Get(*wheel.gain);
    // A push of 150 at gain 50 would need magnitude 150, so the gain becomes 75 and the magnitude
    // 100. Both stop at 100, which cuts any push longer than 200. A raised gain stays for later
    // pushes: 30 at gain 75 is magnitude 20.
    if (length * kUnitGain / gain > kMaxMagnitude)
      gain = std::min(kMaxGain, std::ceil(length * kUnitGain / kMaxMagnitude));
    if (gain != Get(*wheel.gain)) Set(*wheel.gain, gain);
    Set(*wheel.magnitude, std::min(kMaxMagnitude, length * kUnitGain / gain));
    // To a thousandth of a degree within one turn, so that it is reported (six digits) as it
    // is stored: 359.9996 would print as 360.
    double degrees = std::atan2(push[1], push[0]) * 180 / std::numbers::pi;
    // Rounding precedes the wrap: -0.0004 becomes zero here, whereas wrapping it first would give
    // 359.9996.
    degrees = std::round(degrees * kAngleSteps) / kAngleSteps;
    if (degrees < 0) degrees += 360;
    if (degrees >= 360) degrees -= 360;
    // A push of no length has no direction, so the wheel keeps its angle, though the angle still
    // counts as set.
    Set(*wheel.angle, length == 0 ? Get(*wheel.angle) : degrees);
  }

  std::vector<int> SetIndices() const {
    std::vector<int> indices = set_;
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
  }

 private:
  EffectSession& session_;
  HostPixels input_;
  int frame_;
  std::vector<int> set_;
};

// How far a rendered colour is from the goal, per goal component: chroma for grey, and the
// level for white and black.
std::vector<double> Residual(const Rgb3& rgb, NeutralTarget target) {
  // Grey gives two equations and leaves the luma free; white and black add a third for the level.
  // The count must match the unknowns in Neutralise, because SolveLinear takes a square system.
  const double y = Luma(rgb);
  std::vector<double> r{(rgb[2] - y) / 1.772, (rgb[0] - y) / 1.402};
  if (target == NeutralTarget::White) r.push_back(y - 255);
  if (target == NeutralTarget::Black) r.push_back(y);
  return r;
}

// The worst channel, not the chroma, measures success. For 110,100,90 the luma is 101.85, so the
// grey error is 11.85, from blue; the white error is 165.
double GoalError(const Rgb3& rgb, NeutralTarget target) {
  const double goal = target == NeutralTarget::White   ? 255
                      : target == NeutralTarget::Black ? 0
                                                       : Luma(rgb);
  double worst = 0;
  for (double c : rgb) worst = std::max(worst, std::abs(c - goal));
  return worst;
}

// Solves J d = -r for up to 3 unknowns by Gaussian elimination with pivoting; false if singular.
bool SolveLinear(std::vector<std::vector<double>> j, std::vector<double> r,
                 std::vector<double>& d) {
  // The matrix and residual are taken by value because the elimination overwrites them.
  const std::size_t n = r.size();
  for (std::size_t col = 0; col < n; ++col) {
    std::size_t pivot = col;
    for (std::size_t row = col + 1; row < n; ++row)
      if (std::abs(j[row][col]) > std::abs(j[pivot][col])) pivot = row;
    // No usable pivot means the probes did not move the residual in enough independent directions,
    // as when an unknown has no effect on the render.
    if (std::abs(j[pivot][col]) < 1e-9) return false;
    std::swap(j[pivot], j[col]);
    std::swap(r[pivot], r[col]);
    for (std::size_t row = col + 1; row < n; ++row) {
      const double f = j[row][col] / j[col][col];
      for (std::size_t k = col; k < n; ++k) j[row][k] -= f * j[col][k];
      r[row] -= f * r[col];
    }
  }
  d.assign(n, 0);
  // Back substitution runs from the last row up, since each row needs the unknowns after it. The
  // decrement inside the test lets the unsigned index reach 0 and stop.
  for (std::size_t row = n; row-- > 0;) {
    double v = -r[row];
    for (std::size_t k = row + 1; k < n; ++k) v -= j[row][k] * d[k];
    d[row] = v / j[row][row];
  }
  return true;
}

// A luma exactly on either threshold counts as Midtone. The thresholds are read at the frame, so
// animated ones are respected.
std::string BandOf(EffectSession& session, const Rgb3& sampled, int frame) {
  const ParamCatalog& catalog = session.Catalog();
  const double luma = Luma(sampled);
  if (luma < session.ValueAt(catalog.Resolve("ShadowThreshold"), frame).number) return "Shadow";
  if (luma > session.ValueAt(catalog.Resolve("HighlightThreshold"), frame).number)
    return "Highlight";
  return "Midtone";
}

RgbaImage Crop(const RgbaImage& source, const SampleArea& area) {
  RgbaImage crop(area.x1 - area.x0, area.y1 - area.y0, source.depth);
  const std::size_t bytes = BytesPerSample(source.depth) * 4;
  for (int y = area.y0; y < area.y1; ++y) {
    // The area's x1 and y1 are exclusive. Rows are copied as raw bytes, which keeps the source's
    // depth.
    const auto* from =
        source.samples.data() + (static_cast<std::size_t>(y) * source.width + area.x0) * bytes;
    std::copy(from, from + crop.width * bytes,
              crop.samples.data() + static_cast<std::size_t>(y - area.y0) * crop.width * bytes);
  }
  return crop;
}

}  // namespace

NeutraliseResult Neutralise(EffectSession& session, const RgbaImage& source,
                            const PixelSample& sample, int frame, NeutralTarget target) {
  const SampleArea area = AreaInside(sample, source.width, source.height, "--neutralise");
  const RgbaImage crop = Crop(source, area);
  const ParamCatalog& catalog = session.Catalog();
  Solver solver(session, crop, frame);
  NeutraliseResult result;
  // Measured before the picker or the solver changes anything, so the report can compare against
  // the user's own grade.
  result.before = solver.RenderedMean();
  const SampledColour sampled = SampleImage(source, sample, "--neutralise");
  if (target != NeutralTarget::Grey) {
    // The effect's own level picker first, so the level starts where the eyedropper puts it.
    const char* picker =
        target == NeutralTarget::White ? "MasterInputWhitePicker" : "MasterInputBlackPicker";
    session.Pick(catalog.Resolve(picker), sampled.rgb, frame);
  }
  // For grey the band follows the source colour, not the rendered one, and is fixed here for the
  // whole solve.
  result.band = target == NeutralTarget::White   ? "Highlight"
                : target == NeutralTarget::Black ? "Shadow"
                                                 : BandOf(session, sampled.mean, frame);
  const Wheel master = WheelOf(catalog, "Master");
  const Wheel band = WheelOf(catalog, result.band);
  const ParamInfo* level = target == NeutralTarget::White   ? &catalog.Resolve("MasterInputWhite")
                           : target == NeutralTarget::Black ? &catalog.Resolve("MasterInputBlack")
                                                            : nullptr;
  // Unknowns: one push added to both wheels (the output is the mean of master and band),
  // and the input level for white and black.
  const std::array<double, 2> master0 = solver.Push(master), band0 = solver.Push(band);
  std::vector<double> x(level ? 3 : 2, 0.0);
  if (level) x[2] = solver.Get(*level);
  // Takes the unknowns as absolute offsets from the starting pushes, so probes and rejected trials
  // do not add up. The level is limited only on its way to the session; v[2] itself may lie
  // outside the range.
  auto apply = [&](const std::vector<double>& v) {
    solver.SetPush(master, {master0[0] + v[0], master0[1] + v[1]});
    solver.SetPush(band, {band0[0] + v[0], band0[1] + v[1]});
    if (level)
      solver.Set(*level, std::clamp(v[2], double(level->validMin), double(level->validMax)));
  };
  auto evaluate = [&](const std::vector<double>& v) {
    apply(v);
    return solver.RenderedMean();
  };
  Rgb3 rendered = evaluate(x);
  for (int step = 0; step < kMaxSteps && GoalError(rendered, target) > kSolveTolerance; ++step) {
    const std::vector<double> r = Residual(rendered, target);
    std::vector<std::vector<double>> jacobian(r.size(), std::vector<double>(x.size()));
    for (std::size_t k = 0; k < x.size(); ++k) {
      std::vector<double> probe = x;
      probe[k] += kProbe;
      const std::vector<double> rk = Residual(evaluate(probe), target);
      // A forward difference: a residual going from 3.0 to 2.4 over a probe of 0.5 gives -1.2 per
      // unit.
      for (std::size_t i = 0; i < r.size(); ++i) jacobian[i][k] = (rk[i] - r[i]) / kProbe;
    }
    std::vector<double> d;
    if (!SolveLinear(jacobian, r, d)) break;
    // Halve a step that makes things worse: the balance saturates near the wheel's rim.
    const double before = GoalError(rendered, target);
    // Tries the full step, then halves down to 1/32, and keeps the first that lowers the worst
    // channel error.
    for (double scale = 1; scale > 1.0 / 64; scale /= 2) {
      std::vector<double> next = x;
      for (std::size_t k = 0; k < x.size(); ++k) next[k] += scale * d[k];
      const Rgb3 tried = evaluate(next);
      if (GoalError(tried, target) < before) {
        x = next;
        rendered = tried;
        break;
      }
    }
    // A rejected trial leaves its values in the session, so the best point is put back. If no
    // scale helped, another round would start from the same point, and the loop ends.
    apply(x);
    if (GoalError(rendered, target) >= before) break;
  }
  // A singular system leaves the loop with the last probe still in the session, so the solution is
  // stored again before the settings are read.
  apply(x);
  result.after = rendered;
  result.error = GoalError(rendered, target);
  // Looser than the tolerance the loop aims for: a solve that stalls at 0.3 still counts as
  // reached.
  result.reached = result.error <= kNeutralTolerance;
  // Values are read back from the session, so the result holds what is stored there, limits and
  // rounding included.
  for (int index : solver.SetIndices()) {
    const ParamInfo& param = catalog.Resolve(std::to_string(index));
    result.settings.push_back({index, false, {{frame, session.ValueAt(param, frame)}}});
  }
  return result;
}

// The solver leaves one key per setting, so the front key is the whole value.
std::string NeutraliseReport(const ParamCatalog& catalog, const NeutraliseResult& result) {
  std::vector<std::string> parts;
  for (const ParamSetting& setting : result.settings) {
    const ParamInfo& param = catalog.Resolve(std::to_string(setting.index));
    parts.push_back(
        fmt::format("{} = {}", param.cliName, FormatValue(param, setting.keys.front().value)));
  }
  return fmt::format("{}", fmt::join(parts, ", "));
}

}  // namespace kelvane::cli
