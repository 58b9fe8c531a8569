/*
 * Checks how PlanSplit divides a picture into a corrected part, given as a size, and the remaining
 * rectangle, which is left uncorrected. The table runs through split directions, odd percentages
 * and outputs that differ in size from the input. CommonSize, the smaller of two sizes in each
 * dimension, is tested on its own at the end.
 */
#include "render/split_view.h"

#include <gtest/gtest.h>

#include <limits>

namespace kelvane {
namespace {

struct SplitCase {
  const char* what;
  Size input, output;
  std::int32_t layout;
  float percent;
  Size corrected;
  HostRect uncorrected;
};

// GoogleTest finds this overload through the type's namespace and prints the description when a
// case fails; without it the parameter would show up as raw bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.what; }

class PlanSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(PlanSplitTest, CorrectedAreaAndCopiedRectangle) {
  const SplitCase& c = GetParam();
  const SplitPlan plan = PlanSplit(c.input, c.output, c.layout, c.percent);
  EXPECT_EQ(plan.corrected.width, c.corrected.width);
  EXPECT_EQ(plan.corrected.height, c.corrected.height);
  EXPECT_EQ(plan.uncorrected.left, c.uncorrected.left);
  EXPECT_EQ(plan.uncorrected.top, c.uncorrected.top);
  EXPECT_EQ(plan.uncorrected.right, c.uncorrected.right);
  EXPECT_EQ(plan.uncorrected.bottom, c.uncorrected.bottom);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
// Far outside the range of a 32-bit integer. Converting such a float or a NaN to an integer is
// undefined in C++, so the percentage has to be limited before its fraction is dropped; the cases
// expect 100 for the huge value and 0 for the negative one and for NaN.
constexpr float kHuge = 3.0e38f;

// Layout 2 splits the width, 1 the height, and others correct everything and leave an empty
// rectangle at the far corner. The fraction of the percentage is dropped first: 33.9 of 1080 is
// 1080 * 33 / 100 = 356. The share is taken from the input and then cut to the output: half of
// 1920 is 960, so an output 800 wide is corrected completely. In the overflow case 30000000 * 99
// exceeds a signed 32-bit integer. With a larger output, the rectangle ends where the input ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlanSplitTest,
    ::testing::Values(
        SplitCase{
            "vertical 50", {1920, 1080}, {1920, 1080}, 2, 50.0f, {960, 1080}, {960, 0, 1920, 1080}},
        SplitCase{"horizontal 33.9",
                  {1920, 1080},
                  {1920, 1080},
                  1,
                  33.9f,
                  {1920, 356},
                  {0, 356, 1920, 1080}},
        SplitCase{"vertical 100",
                  {1920, 1080},
                  {1920, 1080},
                  2,
                  100.0f,
                  {1920, 1080},
                  {1920, 0, 1920, 1080}},
        SplitCase{
            "horizontal 0", {1920, 1080}, {1920, 1080}, 1, 0.0f, {1920, 0}, {0, 0, 1920, 1080}},
        SplitCase{"other layout", {64, 32}, {64, 32}, 3, 50.0f, {64, 32}, {64, 32, 64, 32}},
        SplitCase{"percent truncated", {100, 10}, {100, 10}, 2, 99.99f, {99, 10}, {99, 0, 100, 10}},
        SplitCase{
            "percent above 100", {100, 10}, {100, 10}, 2, 250.0f, {100, 10}, {100, 0, 100, 10}},
        SplitCase{"percent far above", {100, 10}, {100, 10}, 1, kHuge, {100, 10}, {0, 10, 100, 10}},
        SplitCase{"percent negative", {100, 10}, {100, 10}, 2, -30.0f, {0, 10}, {0, 0, 100, 10}},
        SplitCase{"percent far below", {100, 10}, {100, 10}, 1, -kHuge, {100, 0}, {0, 0, 100, 10}},
        SplitCase{"percent NaN", {100, 10}, {100, 10}, 2, kNaN, {0, 10}, {0, 0, 100, 10}},
        SplitCase{"no overflow in p times width",
                  {30000000, 2},
                  {30000000, 2},
                  2,
                  99.0f,
                  {29700000, 2},
                  {29700000, 0, 30000000, 2}},
        SplitCase{"output narrower than input",
                  {1920, 1080},
                  {800, 600},
                  2,
                  50.0f,
                  {800, 600},
                  {800, 0, 800, 600}},
        SplitCase{"output lower than input",
                  {1920, 1080},
                  {1920, 300},
                  1,
                  50.0f,
                  {1920, 300},
                  {0, 300, 1920, 300}},
        SplitCase{"output larger than input",
                  {100, 100},
                  {200, 200},
                  2,
                  50.0f,
                  {50, 100},
                  {50, 0, 100, 100}},
        SplitCase{"other layout, larger output",
                  {100, 100},
                  {200, 200},
                  7,
                  50.0f,
                  {100, 100},
                  {100, 100, 100, 100}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(CommonSize, IsTheSmallerOfEachDimensionAndNeverNegative) {
  EXPECT_EQ(CommonSize({1920, 1080}, {1920, 1080}).width, 1920);
  // Each dimension is chosen separately, so the width comes from the second size and the height
  // from the first.
  const Size smaller = CommonSize({1920, 300}, {800, 1080});
  EXPECT_EQ(smaller.width, 800);
  EXPECT_EQ(smaller.height, 300);
  // A negative dimension on either side becomes 0, not a negative extent.
  const Size negative = CommonSize({-5, 10}, {10, -1});
  EXPECT_EQ(negative.width, 0);
  EXPECT_EQ(negative.height, 0);
}

}  // namespace
}  // namespace kelvane
