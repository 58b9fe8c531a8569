// CorrectImage against the literal model on random small images and random settings, for
// every output mode and every pair of formats, with the dither generator seeded alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/correct_image_paths.h"
#include "engine/row_conversion.h"
#include "platform/crt_random.h"
#include "tests/model/model_cases.h"
#include "tests/model/model_images.h"
#include "tests/model/model_pipeline.h"
#include "tests/model/model_rows.h"
#include "tests/platform/cpu_paths.h"

namespace kelvane::model {
namespace {

// As a host's progress callback, called once a row.
constexpr auto Continue = [](std::int32_t, std::int32_t) { return 0; };

constexpr std::uint32_t kFormats[] = {format::kArgb8, format::kArgb16, format::kArgb32,
                                      format::kVuya32};

std::string Name(std::uint32_t f) {
  return std::string{char(f & 0xff), char(f >> 8 & 0xff), char(f >> 16 & 0xff), char(f >> 24)};
}

struct PathCase {
  std::string name;
  PipelinePath path;
  cpu::Path cpu;  // the processor path of the fast kernel
};

// The reference kernel, and the fast one on every processor path this machine runs.
std::vector<PathCase> AllPaths() {
  std::vector<PathCase> paths = {{"reference", PipelinePath::Reference, cpu::Path::Baseline}};
  for (cpu::Path p : testing_paths::SupportedPaths())
    paths.push_back({std::string("fast_") + cpu::Name(p), PipelinePath::Fast, p});
  return paths;
}
const std::vector<PathCase> kPaths = AllPaths();

class PipelineModel : public ::testing::TestWithParam<PathCase> {};

// Renders one case with the engine and with the model and compares; also checks that both
// drew the same number of random values.
void Compare(const PathCase& pathCase, const Settings& settings, std::uint32_t sourceFormat,
             std::uint32_t destinationFormat, const Image& source, const std::string& context,
             std::uint32_t seed) {
  GradeSettings grade{};
  ResetGrade(grade);
  Apply(settings, grade, context.size() % 2 == 0);
  platform::CrtSeed(seed);

  Image engine(destinationFormat, source.width, source.height, 12, source.rowBytes > 0);
  Image model = engine;
  const testing_paths::ScopedPath cpuPath(pathCase.cpu);
  const ImageDesc from{source.rowBytes, source.width, source.height,
                       const_cast<std::uint8_t*>(source.First()), sourceFormat};
  const ImageDesc to{engine.rowBytes, source.width, source.height, engine.First(),
                     destinationFormat};
  ASSERT_TRUE(CorrectImageOn(pathCase.path, grade, from, to, Continue).Finished()) << context;
  const int engineNext = platform::CrtRand();

  Lcg random(seed);
  ModelCorrectImage(settings, sourceFormat, destinationFormat, source.First(), source.rowBytes,
                    model.First(), model.rowBytes, source.width, source.height, random);
  EXPECT_EQ(engineNext, random.Next()) << "random draws differ: " << context;
  const std::string differences = Differences(engine, model);
  EXPECT_EQ(differences, "") << context;
  if (differences.empty()) {
    EXPECT_EQ(engine.bytes, model.bytes) << "padding or layout differs: " << context;
  }
}

void RandomCases(const PathCase& path, bool extremes, std::uint64_t seed) {
  Random random(seed);
  for (int trial = 0; trial < 400; ++trial) {
    Settings settings = RandomSettings(random);
    const std::int32_t width = random.Chance(80) ? random.Int(1, 9) : random.Int(10, 40);
    const std::int32_t height = random.Int(1, 4);
    for (std::int32_t mode : {1, 2, 3, 4, random.Pick<std::int32_t>({0, 5, -1})}) {
      settings.outputMode = mode;
      for (std::uint32_t sourceFormat : kFormats) {
        Image source(sourceFormat, width, height, 4 * random.Int(0, 3), random.Chance(25));
        Fill(source, random, extremes);
        for (std::uint32_t destinationFormat : kFormats) {
          const std::string context = "trial " + std::to_string(trial) + " mode " +
                                      std::to_string(mode) + " " + Name(sourceFormat) + " -> " +
                                      Name(destinationFormat) + " " + std::to_string(width) + "x" +
                                      std::to_string(height);
          Compare(path, settings, sourceFormat, destinationFormat, source, context,
                  static_cast<std::uint32_t>(trial * 7919 + mode));
          if (::testing::Test::HasFailure()) return;
        }
      }
    }
  }
}

TEST_P(PipelineModel, RandomSettingsEveryModeAndFormatPair) {
  RandomCases(GetParam(), false, 2024);
}

TEST(PipelineModelEdges, ExtremeWorkingInputsReference) { RandomCases(kPaths[0], true, 4048); }

TEST(PipelineModelEdges, ExtremeWorkingInputsFast) {
  for (std::size_t p = 1; p < kPaths.size() && !HasFailure(); ++p)
    RandomCases(kPaths[p], true, 4048);
}

INSTANTIATE_TEST_SUITE_P(Paths, PipelineModel, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return info.param.name; });

// One working row whose lumas sit exactly on, and one float either side of, every limit of
// the band blend, under tonal-range definitions with steps, overlaps and crossings.
TEST_P(PipelineModel, LumaOnTheBandLimits) {
  struct Tonal {
    float st, ss, ht, hs;
  };
  const Tonal tonals[] = {{0.3f, 0.0f, 0.7f, 0.0f}, {0.3f, 0.1f, 0.7f, 0.1f},
                          {0.4f, 0.3f, 0.6f, 0.3f}, {0.7f, 0.1f, 0.3f, 0.1f},
                          {0.9f, 0.3f, 0.1f, 0.3f}, {0.5f, 0.0f, 0.5f, 0.0f},
                          {0.2f, 0.1f, 0.8f, 0.1f}};
  for (const Tonal& tonal : tonals) {
    Settings settings;
    settings.shadowThreshold = tonal.st;
    settings.shadowSoftness = tonal.ss;
    settings.highlightThreshold = tonal.ht;
    settings.highlightSoftness = tonal.hs;
    for (int b = 1; b < 4; ++b) {  // gammas only: distinct bands, no dither
      settings.groups[b].gamma = 0.4f * static_cast<float>(b);
      settings.groups[b].hueAngle = 0.7f * static_cast<float>(b);
      settings.groups[b].saturation = 0.5f * static_cast<float>(b);
    }
    settings.key = OpenKey();
    const float sum = tonal.st + tonal.ss, diff = tonal.ht - tonal.hs;
    std::vector<float> lumas = {0.0f, 1.0f};
    for (float limit : {tonal.st, tonal.ht, sum < 1.0f ? sum : 1.0f, diff > 0.0f ? diff : 0.0f}) {
      lumas.insert(lumas.end(), {std::nextafter(limit, -1.0f), limit, std::nextafter(limit, 2.0f)});
    }
    const auto width = static_cast<std::int32_t>(lumas.size());
    Image source(format::kVuya32, width, 1, 0, false);
    for (std::int32_t x = 0; x < width; ++x) {
      const float pixel[4] = {0.1f, -0.15f, lumas[x], 0.5f};
      std::memcpy(source.Pixel(x, 0), pixel, sizeof pixel);
    }
    for (std::int32_t mode : {1, 2, 4}) {
      settings.outputMode = mode;
      for (std::uint32_t destination : {format::kVuya32, format::kArgb8}) {
        Compare(GetParam(), settings, format::kVuya32, destination, source,
                "threshold " + std::to_string(tonal.st) + " mode " + std::to_string(mode), 3);
      }
    }
  }
}

// A group whose input white equals its input black: the dithered luma exactly on that level,
// and one float either side of it.
TEST_P(PipelineModel, ZeroInputRangeAtTheDitheredLuma) {
  constexpr std::uint32_t kSeed = 41;
  const float y = 0.45f;
  Lcg predict(kSeed);
  const float yd = y + (static_cast<float>(predict.Next()) / 16383.5f - 1.0f) * 0.0025490194f;
  for (float level : {std::nextafter(yd, 0.0f), yd, std::nextafter(yd, 1.0f)}) {
    for (int group = 0; group < 4; ++group) {
      Settings settings;
      settings.groups[group].inputBlack = level;
      settings.groups[group].inputWhite = level;
      settings.groups[group].gamma = 0.37f;
      settings.key = OpenKey();
      Image source(format::kVuya32, 1, 1, 0, false);
      const float pixel[4] = {0.05f, 0.05f, y, 1.0f};
      std::memcpy(source.First(), pixel, sizeof pixel);
      Compare(GetParam(), settings, format::kVuya32, format::kVuya32, source,
              "group " + std::to_string(group) + " level " + Show(level), kSeed);
    }
  }
}

TEST(PipelineModelBuilt, DefaultCorrectImageMatchesItsPath) {
  Random random(77);
  for (int trial = 0; trial < 20; ++trial) {
    const Settings settings = RandomSettings(random);
    GradeSettings grade{};
    ResetGrade(grade);
    Apply(settings, grade, true);
    Image source(format::kArgb8, 8, 3, 0, false);
    Fill(source, random);
    Image viaDefault(format::kArgb8, 8, 3, 0, false), viaPath = viaDefault;
    platform::CrtSeed(5);
    const ImageDesc from{source.rowBytes, 8, 3, source.First(), source.format};
    ASSERT_TRUE(CorrectImage(grade, from,
                             {viaDefault.rowBytes, 8, 3, viaDefault.First(), viaDefault.format},
                             Continue)
                    .Finished());
    platform::CrtSeed(5);
    ASSERT_TRUE(CorrectImageOn(kBuiltPipelinePath, grade, from,
                               {viaPath.rowBytes, 8, 3, viaPath.First(), viaPath.format}, Continue)
                    .Finished());
    EXPECT_EQ(viaDefault.bytes, viaPath.bytes) << "trial " << trial;
  }
}

// A pixel outside the key whose correction overflows: input gray 0 makes the exponent
// infinite, so the master level of a base above 1 is infinite and the corrected luma NaN.
// The key of 0 keeps the input pixel all the same (the blend NaN x 0 + Y would be NaN).
void KeyZeroPixelWithNonFiniteCorrection(const PathCase& path) {
  Settings settings;
  settings.groups[0].gamma = 0.0f;
  settings.groups[0].inputWhite = 0.5f;
  settings.key = OpenKey();
  settings.key.hueAll = 0;
  settings.key.hueStart = 0.5f;
  settings.key.hueEnd = 0.6f;  // the grey pixel's hue 0 is outside
  for (std::int32_t mode : {1, 2}) {
    settings.outputMode = mode;
    Image source(format::kVuya32, 1, 1, 0, false);
    const float pixel[4] = {0.0f, 0.0f, 0.8f, 1.0f};
    std::memcpy(source.First(), pixel, sizeof pixel);
    Compare(path, settings, format::kVuya32, format::kVuya32, source,
            "mode " + std::to_string(mode), 1);
  }
}

TEST(PipelineModelEdges, KeyZeroPixelWithNonFiniteCorrectionReference) {
  KeyZeroPixelWithNonFiniteCorrection(kPaths[0]);
}

TEST(PipelineModelEdges, KeyZeroPixelWithNonFiniteCorrectionFast) {
  for (std::size_t p = 1; p < kPaths.size(); ++p) KeyZeroPixelWithNonFiniteCorrection(kPaths[p]);
}

// The row conversions on their own, including working values far out of range and NaN.
TEST(RowModel, ToAndFromWorkingEveryFormat) {
  Random random(99);
  for (std::uint32_t format : {format::kArgb8, format::kArgb16, format::kArgb32}) {
    for (int trial = 0; trial < 200; ++trial) {
      const std::int32_t width = random.Int(1, 17);
      Image row(format, width, 1, 0, false);
      Fill(row, random);
      std::vector<float> scratch(static_cast<std::size_t>(width) * 4), model(scratch.size());
      const float* engine =
          ConvertRowToWorking(row.First(), row.rowBytes, scratch.data(), width * 16, format, width);
      RowToWorking(row.First(), format, model.data(), width);
      for (std::size_t i = 0; i < model.size(); ++i) {
        ASSERT_TRUE(SameFloat(engine[i], model[i]))
            << Name(format) << " to working, value " << i << ": engine " << Show(engine[i])
            << " model " << Show(model[i]);
      }
      std::vector<float> working(model.size());
      for (std::size_t i = 0; i < working.size(); ++i)
        working[i] = ValueOrEdge(random, -0.7f, 1.3f);
      Image engineOut(format, width, 1, 0, false), modelOut = engineOut;
      ConvertRowFromWorking(working.data(), width * 16, engineOut.First(), engineOut.rowBytes,
                            format, width);
      RowFromWorking(working.data(), modelOut.First(), format, width);
      ASSERT_EQ(Differences(engineOut, modelOut), "") << Name(format) << " from working";
    }
  }
}

// 0.0019607842 x 255 is 0.49999997 in single precision, whose nearest code is 0 (adding one
// half and truncating would give 1: 0.49999997 + 0.5 rounds to 1).
TEST(RowModel, JustBelowHalfACodeRoundsDown) {
  const float working[4] = {0.0f, 0.0f, 0.5f, 0.0019607842f};  // V U Y A
  ASSERT_EQ(working[3] * 255.0f, std::nextafter(0.5f, 0.0f));
  std::uint8_t engine[4], model[4];
  ConvertRowFromWorking(working, 16, engine, 4, format::kArgb8, 1);
  RowFromWorking(working, model, format::kArgb8, 1);
  EXPECT_EQ(model[0], 0);
  EXPECT_EQ(engine[0], model[0]);
}

}  // namespace
}  // namespace kelvane::model
