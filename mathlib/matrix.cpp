/*
 * Builds 3 x 3 affine transforms, classifies them and applies them to points, rectangles and
 * vectors. Rotation, translation and scaling each fill a fresh identity matrix and pass it to
 * M_ConcatMatrix, which multiplies it into the caller's matrix so that the new step acts after
 * those already there. M_TransformFloatRect sends its corners through M_TransformFloatPoints and
 * asks M_GetMatrixType whether the resulting box is only an enclosure. The functions keep no state
 * between calls.
 */
#include <cmath>

#include "mathlib/mathlib.h"

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

Matrix3 Identity() {
  Matrix3 m{};
  m.m[0][0] = m.m[1][1] = m.m[2][2] = 1;
  return m;
}

bool Differs(double value, double reference) { return !(value == reference); }

}  // namespace

extern "C" {

int32_t M_SetIdentityMatrix(Matrix3* matrix) {
  if (matrix) *matrix = Identity();
  return kMathOk;
}

// Stores B x A in B. With row vectors on the left, a point goes through the old B first and then
// through A, so swapping the arguments changes the result.
int32_t M_ConcatMatrix(const Matrix3* a, Matrix3* b) {
  if (!a || !b) return kMathNullArgument;
  // B is read in full before it is written, so A and B may be the same matrix.
  Matrix3 product;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      product.m[i][j] = b->m[i][0] * a->m[0][j] + b->m[i][1] * a->m[1][j] + b->m[i][2] * a->m[2][j];
    }
  }
  *b = product;
  return kMathOk;
}

int32_t M_RotateMatrix(Matrix3* matrix, double degrees, double centreX, double centreY) {
  if (!matrix) return kMathNullArgument;
  // M_fmod keeps the sign of the angle: 450 becomes 90 and -450 becomes -90.
  const double a = M_fmod(degrees, 360);
  if (a == 0) return kMathOk;  // whole turns leave the matrix bit for bit unchanged
  const double r = a * kRadiansPerDegree;
  const double s = std::sin(r);
  const double c = std::cos(r);
  Matrix3 rotation = Identity();
  rotation.m[0][0] = c;
  rotation.m[0][1] = s;
  rotation.m[1][0] = -s;
  rotation.m[1][1] = c;
  // This translation keeps the centre in place. For 90 degrees about (10, 0) it is (10, -10): the
  // centre turns to (0, 10) and is moved back to (10, 0).
  rotation.m[2][0] = (1 - c) * centreX + s * centreY;
  rotation.m[2][1] = (1 - c) * centreY - s * centreX;
  return M_ConcatMatrix(&rotation, matrix);
}

int32_t M_TranslateMatrix(Matrix3* matrix, double tx, double ty) {
  if (!matrix) return kMathOk;
  Matrix3 translation = Identity();
  translation.m[2][0] = tx;
  translation.m[2][1] = ty;
  return M_ConcatMatrix(&translation, matrix);
}

int32_t M_ScaleMatrix(Matrix3* matrix, double sx, double sy, double centreX, double centreY) {
  // Tested before the null check, so unit factors succeed even without a matrix.
  if (sx == 1 && sy == 1) return kMathOk;
  if (!matrix) return kMathNullArgument;
  Matrix3 scale = Identity();
  scale.m[0][0] = sx;
  scale.m[1][1] = sy;
  // Scaling by 2 about x = 10 gives -10 here, so 10 maps to 20 - 10 = 10.
  scale.m[2][0] = (1 - sx) * centreX;
  scale.m[2][1] = (1 - sy) * centreY;
  return M_ConcatMatrix(&scale, matrix);
}

int32_t M_GetMatrixType(const Matrix3* matrix, int32_t* type) {
  if (!matrix || !type) return kMathNullArgument;
  const auto& m = matrix->m;
  // A NaN differs from everything, so it never passes for 0 or 1.
  const bool projective = Differs(m[0][2], 0) || Differs(m[1][2], 0) || Differs(m[2][2], 1);
  const bool translate = Differs(m[2][0], 0) || Differs(m[2][1], 0);
  const bool scale = Differs(m[0][0], 1) || Differs(m[1][1], 1);
  const bool rotate = Differs(m[0][1], 0) || Differs(m[1][0], 0);
  // The most general property wins: a quarter turn also has diagonal terms other than 1, yet
  // counts as a rotation. The comparisons have no tolerance, so a tiny rounding residue off the
  // diagonal is enough.
  if (projective) {
    *type = kMatrixProjective;
  } else if (rotate) {
    *type = kMatrixRotateOrSkew;
  } else if (scale) {
    *type = translate ? kMatrixScaleTranslate : kMatrixScale;
  } else {
    *type = translate ? kMatrixTranslate : kMatrixIdentity;
  }
  return kMathOk;
}

int32_t M_TransformFloatPoints(const Matrix3* matrix, int32_t count, PointD* points) {
  if (!matrix || !points) return kMathNullArgument;
  const auto& m = matrix->m;
  for (int32_t i = 0; i < count; ++i) {
    // Both coordinates are saved first because the new y still needs the old x. The third column
    // is ignored, so there is no perspective division.
    const double x = points[i].x;
    const double y = points[i].y;
    points[i].x = x * m[0][0] + y * m[1][0] + m[2][0];
    points[i].y = x * m[0][1] + y * m[1][1] + m[2][1];
  }
  return kMathOk;
}

int32_t M_TransformFloatRect(const Matrix3* matrix, RectD* rect, PointD* scratch,
                             uint8_t* isSkewed) {
  if (!matrix || !rect) return kMathNullArgument;
  PointD local[4];
  // A caller's scratch needs room for four points and is left holding the transformed corners.
  PointD* corners = scratch ? scratch : local;
  corners[0] = {rect->left, rect->top};
  corners[1] = {rect->right, rect->top};
  corners[2] = {rect->right, rect->bottom};
  corners[3] = {rect->left, rect->bottom};
  if (int32_t status = M_TransformFloatPoints(matrix, 4, corners)) return status;

  // Written so that a NaN coordinate replaces the running value and is replaced by the next.
  RectD box{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (int i = 1; i < 4; ++i) {
    if (!(box.left < corners[i].x)) box.left = corners[i].x;
    if (!(box.top < corners[i].y)) box.top = corners[i].y;
    if (!(box.right > corners[i].x)) box.right = corners[i].x;
    if (!(box.bottom > corners[i].y)) box.bottom = corners[i].y;
  }
  *rect = box;

  if (isSkewed) {
    int32_t type = kMatrixIdentity;
    if (int32_t status = M_GetMatrixType(matrix, &type)) return status;
    // The bounding box is then larger than the transformed rectangle.
    *isSkewed = (type == kMatrixRotateOrSkew || type == kMatrixProjective) ? 1 : 0;
  }
  return kMathOk;
}

// Here z multiplies the translation row: z = 1 moves the vector, z = 0 leaves the translation out.
// The resulting z is stored without dividing by it.
int32_t M_TransformVector3(const Matrix3* matrix, int32_t count, Vector3D* vectors) {
  if (!matrix || (count > 0 && !vectors)) return kMathNullArgument;
  const auto& m = matrix->m;
  for (int32_t i = 0; i < count; ++i) {
    const Vector3D v = vectors[i];
    vectors[i].x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0];
    vectors[i].y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1];
    vectors[i].z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2];
  }
  return kMathOk;
}

}  // extern "C"
