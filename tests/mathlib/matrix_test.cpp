/*
 * Exercises the matrix functions with small matrices whose results can be worked out by hand.
 * Points and vectors are rows multiplied from the left, so a translation sits in the third row,
 * and a later operation is applied to the result of the earlier ones. The tests share no state:
 * each builds its matrix from Identity(), Sample() or a literal, calls the functions under test,
 * then reads the matrix or sends points through it. Where a result must be exact the comparison is
 * bitwise or by equality, and a tolerance appears only where rounding is expected.
 */
#include <cmath>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

#include "mathlib/mathlib.h"

namespace {

Matrix3 Identity() {
  Matrix3 m;
  M_SetIdentityMatrix(&m);
  return m;
}

// The entries are deliberately uneven, with a rotation part and a translation, so a function that
// should leave a matrix alone cannot rewrite it and still match.
Matrix3 Sample() { return {{{1.5, -0.25, 0}, {0.75, 2, 0}, {10, -20, 1}}}; }

// Stricter than comparing elements with ==: 0.0 and -0.0 differ here, so a function that leaves a
// negative zero behind fails.
bool BitwiseEqual(const Matrix3& a, const Matrix3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Takes the point by value because the transform overwrites its array in place; the caller's point
// stays as it was.
PointD Map(const Matrix3& m, PointD p) {
  M_TransformFloatPoints(&m, 1, &p);
  return p;
}

TEST(Matrix, IdentityAndNullIdentity) {
  Matrix3 m = Sample();
  EXPECT_EQ(M_SetIdentityMatrix(&m), kMathOk);
  const Matrix3 expected{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  EXPECT_TRUE(BitwiseEqual(m, expected));
  EXPECT_EQ(M_SetIdentityMatrix(nullptr), kMathOk);
}

// The product replaces the second argument. Row 2 of b is {2, 3, 1}, so row 2 of the result is
// 2*{1, 2, 0} + 3*{3, 4, 0} + {5, 6, 1} = {16, 22, 1}; a times b would give other numbers.
TEST(Matrix, ConcatenationIsBTimesAAndMayAlias) {
  const Matrix3 a{{{1, 2, 0}, {3, 4, 0}, {5, 6, 1}}};
  Matrix3 b{{{0, 1, 0}, {1, 0, 0}, {2, 3, 1}}};
  EXPECT_EQ(M_ConcatMatrix(&a, &b), kMathOk);
  const Matrix3 product{{{3, 4, 0}, {1, 2, 0}, {16, 22, 1}}};
  EXPECT_TRUE(BitwiseEqual(b, product));

  Matrix3 square = a;
  // Both arguments are the same object, so the inputs must be read before the output overwrites
  // them. Row 0 is 1*{1, 2, 0} + 2*{3, 4, 0} = {7, 10, 0}.
  EXPECT_EQ(M_ConcatMatrix(&square, &square), kMathOk);
  const Matrix3 expected{{{7, 10, 0}, {15, 22, 0}, {28, 40, 1}}};
  EXPECT_TRUE(BitwiseEqual(square, expected));
}

TEST(Matrix, RotationAboutTheOrigin) {
  Matrix3 m = Identity();
  EXPECT_EQ(M_RotateMatrix(&m, 90, 0, 0), kMathOk);
  // The run-time library's cosine, as the rotation uses it (not one folded at compile time).
  volatile double radians = 90 * 0.017453292519943295;
  // Not zero but about 6.1e-17, because pi/2 has no exact double. The matrix must hold this very
  // value, so a rotation that snapped right angles to 0 would fail.
  const double c = std::cos(radians);
  EXPECT_EQ(m.m[0][0], c);
  EXPECT_NEAR(c, 6.1e-17, 1e-18);
  EXPECT_EQ(m.m[0][1], 1);
  EXPECT_EQ(m.m[1][0], -1);
  EXPECT_EQ(m.m[1][1], c);
  const PointD p = Map(m, {1, 0});
  EXPECT_EQ(p.x, c);
  EXPECT_EQ(p.y, 1);
}

TEST(Matrix, RotationAboutACentreKeepsTheCentre) {
  Matrix3 m = Identity();
  EXPECT_EQ(M_RotateMatrix(&m, 30, 4, -3), kMathOk);
  const PointD centre = Map(m, {4, -3});
  EXPECT_NEAR(centre.x, 4, 1e-12);
  EXPECT_NEAR(centre.y, -3, 1e-12);
  // One unit to the right of the centre turns to (4 + cos 30°, -3 + sin 30°), about (4.866, -2.5).
  const PointD moved = Map(m, {5, -3});
  EXPECT_NEAR(moved.x, 4 + std::cos(std::numbers::pi / 6), 1e-12);
  EXPECT_NEAR(moved.y, -3 + std::sin(std::numbers::pi / 6), 1e-12);
}

// The bitwise check means a whole turn may not go through the sine and cosine of 2 pi, whose
// rounding residue would disturb the last bits. The centre (3, 4) must leave no trace either.
TEST(Matrix, WholeTurnsChangeNothing) {
  for (double degrees : {0.0, 360.0, -720.0, 1080.0}) {
    Matrix3 m = Sample();
    EXPECT_EQ(M_RotateMatrix(&m, degrees, 3, 4), kMathOk);
    EXPECT_TRUE(BitwiseEqual(m, Sample())) << degrees;
  }
  EXPECT_EQ(M_RotateMatrix(nullptr, 90, 0, 0), kMathNullArgument);
}

TEST(Matrix, ScaleAboutACentre) {
  Matrix3 m = Identity();
  EXPECT_EQ(M_ScaleMatrix(&m, 2, 2, 10, 10), kMathOk);
  const PointD centre = Map(m, {10, 10});
  EXPECT_EQ(centre.x, 10);
  EXPECT_EQ(centre.y, 10);
  // The distance from the centre doubles: 10 + 2 * (11 - 10) = 12, and y stays on the centre line.
  const PointD moved = Map(m, {11, 10});
  EXPECT_EQ(moved.x, 12);
  EXPECT_EQ(moved.y, 10);

  Matrix3 unchanged = Sample();
  EXPECT_EQ(M_ScaleMatrix(&unchanged, 1, 1, 5, 5), kMathOk);
  EXPECT_TRUE(BitwiseEqual(unchanged, Sample()));
}

// (1, 1) scales to (2, 3) and then moves to (7, 2). In the opposite order it would be (6, 0)
// scaled to (12, 0).
TEST(Matrix, TranslationComposesOnTheRight) {
  Matrix3 m = Identity();
  M_ScaleMatrix(&m, 2, 3, 0, 0);
  EXPECT_EQ(M_TranslateMatrix(&m, 5, -1), kMathOk);
  const PointD p = Map(m, {1, 1});
  EXPECT_EQ(p.x, 7);  // scaled first, then moved
  EXPECT_EQ(p.y, 2);
  EXPECT_EQ(M_TranslateMatrix(nullptr, 5, -1), kMathOk);
}

// The functions without a guard of their own report a missing matrix and touch nothing.
TEST(Matrix, UnguardedFunctionsReportAMissingMatrixOrArray) {
  Matrix3 m = Sample();
  EXPECT_EQ(M_ConcatMatrix(nullptr, &m), kMathNullArgument);
  EXPECT_EQ(M_ConcatMatrix(&m, nullptr), kMathNullArgument);
  EXPECT_TRUE(BitwiseEqual(m, Sample()));
  EXPECT_EQ(M_ScaleMatrix(nullptr, 2, 2, 0, 0), kMathNullArgument);
  // Factors of 1 succeed even without a matrix, so the no-change case is decided before the
  // pointer is looked at.
  EXPECT_EQ(M_ScaleMatrix(nullptr, 1, 1, 0, 0), kMathOk);

  Vector3D v{1, 2, 3};
  EXPECT_EQ(M_TransformVector3(nullptr, 1, &v), kMathNullArgument);
  EXPECT_EQ(v.x, 1);
  EXPECT_EQ(M_TransformVector3(&m, 2, nullptr), kMathNullArgument);
  // A null array is an error only when there is something to transform; with a count of 0 it is
  // accepted.
  EXPECT_EQ(M_TransformVector3(&m, 0, nullptr), kMathOk);
}

TEST(Matrix, TypeClassification) {
  const double nan = NAN;
  // One differing diagonal entry is enough for a scale, and a mirror factor of -1 counts too. The
  // last column decides first: m22 = 2 makes even a rotation projective. NaN compares unequal to
  // 1, so it lands in the class of whichever entry holds it.
  const struct {
    const char* name;
    Matrix3 m;
    int32_t type;
  } cases[] = {
      {"identity", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, kMatrixIdentity},
      {"translation", {{{1, 0, 0}, {0, 1, 0}, {3, 0, 1}}}, kMatrixTranslate},
      {"scale (2, 1)", {{{2, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, kMatrixScale},
      {"scale and translation", {{{1, 0, 0}, {0, -1, 0}, {0, 4, 1}}}, kMatrixScaleTranslate},
      {"skew", {{{1, 0, 0}, {0.5, 1, 0}, {0, 0, 1}}}, kMatrixRotateOrSkew},
      {"rotation with m22 = 2", {{{0, 1, 0}, {-1, 0, 0}, {0, 0, 2}}}, kMatrixProjective},
      {"perspective", {{{1, 0, 0.1}, {0, 1, 0}, {0, 0, 1}}}, kMatrixProjective},
      {"NaN scale", {{{nan, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, kMatrixScale},
      {"NaN m22", {{{1, 0, 0}, {0, 1, 0}, {0, 0, nan}}}, kMatrixProjective},
  };
  for (const auto& c : cases) {
    int32_t type = -1;
    EXPECT_EQ(M_GetMatrixType(&c.m, &type), kMathOk);
    EXPECT_EQ(type, c.type) << c.name;
  }
  int32_t type = -1;
  EXPECT_EQ(M_GetMatrixType(nullptr, &type), kMathNullArgument);
  EXPECT_EQ(M_GetMatrixType(&cases[0].m, nullptr), kMathNullArgument);
}

TEST(Matrix, PointsInOneCallMatchOneAtATime) {
  Matrix3 m = Identity();
  M_RotateMatrix(&m, 33, 1, 2);
  M_ScaleMatrix(&m, 1.5, -0.5, 3, 3);
  PointD batch[5] = {{0, 0}, {1, 2}, {-3.5, 4}, {1e6, -1e-6}, {7, 7}};
  PointD single[5];
  std::memcpy(single, batch, sizeof batch);
  EXPECT_EQ(M_TransformFloatPoints(&m, 5, batch), kMathOk);
  for (PointD& p : single) M_TransformFloatPoints(&m, 1, &p);
  // Equal bits are required, so transforming five points together may not round differently from
  // five single calls.
  EXPECT_EQ(std::memcmp(batch, single, sizeof batch), 0);

  PointD untouched[1] = {{1, 2}};
  EXPECT_EQ(M_TransformFloatPoints(&m, 0, untouched), kMathOk);
  EXPECT_EQ(M_TransformFloatPoints(&m, -3, untouched), kMathOk);
  EXPECT_EQ(untouched[0].x, 1);
  EXPECT_EQ(M_TransformFloatPoints(nullptr, 1, untouched), kMathNullArgument);
  EXPECT_EQ(M_TransformFloatPoints(&m, 1, nullptr), kMathNullArgument);
}

TEST(Matrix, RectangleBecomesTheBoundingBoxOfItsCorners) {
  Matrix3 m = Identity();
  M_RotateMatrix(&m, 90, 0, 0);
  // With (x, y) going to (-y, x), the corners (0, 0), (2, 0), (2, 1), (0, 1) become (0, 0), (0,
  // 2), (-1, 2), (-1, 0), whose box is -1, 0, 0, 2.
  RectD r{0, 0, 2, 1};
  PointD scratch[4];
  uint8_t skewed = 7;
  EXPECT_EQ(M_TransformFloatRect(&m, &r, scratch, &skewed), kMathOk);
  EXPECT_NEAR(r.left, -1, 1e-15);
  EXPECT_NEAR(r.top, 0, 1e-15);
  EXPECT_NEAR(r.right, 0, 1e-15);
  EXPECT_NEAR(r.bottom, 2, 1e-15);
  EXPECT_EQ(skewed, 1);
  // The scratch holds the transformed corners: (left, top), (right, top), ...
  EXPECT_NEAR(scratch[1].x, 0, 1e-15);
  EXPECT_NEAR(scratch[1].y, 2, 1e-15);

  Matrix3 shift = Identity();
  M_TranslateMatrix(&shift, 1, 1);
  RectD s{0, 0, 2, 1};
  // The scratch array is optional, and a pure translation clears the flag that the rotation set.
  EXPECT_EQ(M_TransformFloatRect(&shift, &s, nullptr, &skewed), kMathOk);
  EXPECT_EQ(skewed, 0);
  EXPECT_EQ(s.left, 1);
  EXPECT_EQ(s.bottom, 2);

  EXPECT_EQ(M_TransformFloatRect(nullptr, &s, nullptr, nullptr), kMathNullArgument);
  EXPECT_EQ(M_TransformFloatRect(&shift, nullptr, nullptr, nullptr), kMathNullArgument);
}

// An infinite edge times a zero coefficient gives NaN corners: a NaN replaces the running
// value, and the next ordinary coordinate replaces the NaN.
TEST(Matrix, NanCornersInTheBoundingBox) {
  const Matrix3 m = Identity();
  // In corner order x runs NaN, NaN, 2, 0. The 2 replaces the NaN and the 0 then widens the range
  // to 0..2, while y runs INFINITY, INFINITY, 1, 1.
  RectD r{0, INFINITY, 2, 1};  // corners (l, t) and (r, t) have x = NaN
  EXPECT_EQ(M_TransformFloatRect(&m, &r, nullptr, nullptr), kMathOk);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 2);
  EXPECT_EQ(r.top, 1);
  EXPECT_EQ(r.bottom, INFINITY);

  // Here x runs 0, 2, NaN, NaN, and no ordinary value follows to replace the NaN.
  RectD last{0, 0, 2, INFINITY};  // the last two corners have x = NaN
  EXPECT_EQ(M_TransformFloatRect(&m, &last, nullptr, nullptr), kMathOk);
  EXPECT_TRUE(std::isnan(last.left));
  EXPECT_TRUE(std::isnan(last.right));
}

TEST(Matrix, Vector3UsesAllThreeColumns) {
  const Matrix3 m{{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
  // The last vector gives 2*{1, 2, 3} - {4, 5, 6} + 0.5*{7, 8, 9} = {1.5, 3, 4.5}.
  Vector3D v[5] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {2, -1, 0.5}};
  EXPECT_EQ(M_TransformVector3(&m, 5, v), kMathOk);
  const Vector3D expected[5] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {12, 15, 18}, {1.5, 3, 4.5}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(v[i].x, expected[i].x) << i;
    EXPECT_EQ(v[i].y, expected[i].y) << i;
    EXPECT_EQ(v[i].z, expected[i].z) << i;
  }
  Vector3D untouched{1, 2, 3};
  EXPECT_EQ(M_TransformVector3(&m, -1, &untouched), kMathOk);
  EXPECT_EQ(untouched.x, 1);
}

}  // namespace
