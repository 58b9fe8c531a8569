// The exported numeric functions: 3 x 3 affine matrices, rationals with 32-bit parts and a
// floating remainder. C linkage; every name here is listed in mathlib/exports.txt. The names
// are exports that callers link against: fixed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/export.h"

extern "C" {

// Row-major; points are row vectors on the left, the third row holds the translation.
struct Matrix3 {
  double m[3][3];
};
struct PointD {
  double x, y;
};
struct RectD {
  double left, top, right, bottom;
};
struct Vector3D {
  double x, y, z;
};
// A denominator of 0 marks an invalid value; 0/0 is what failures write.
struct Ratio {
  int32_t numerator;
  uint32_t denominator;
};

static_assert(sizeof(Matrix3) == 72 && offsetof(Matrix3, m[2][2]) == 64);
static_assert(sizeof(PointD) == 16 && offsetof(PointD, y) == 8);
static_assert(sizeof(RectD) == 32 && offsetof(RectD, top) == 8 && offsetof(RectD, right) == 16 &&
              offsetof(RectD, bottom) == 24);
static_assert(sizeof(Vector3D) == 24 && offsetof(Vector3D, y) == 8 && offsetof(Vector3D, z) == 16);
static_assert(sizeof(Ratio) == 8 && offsetof(Ratio, numerator) == 0 &&
              offsetof(Ratio, denominator) == 4);

// Status codes.
enum : int32_t {
  kMathOk = 0,
  kMathNullArgument = 123,
  kMathOverflow = 4354,
  kMathZeroDenominator = 4358,
};

// Matrix type codes of M_GetMatrixType.
enum : int32_t {
  kMatrixIdentity = 0,
  kMatrixTranslate = 1,
  kMatrixScale = 2,
  kMatrixScaleTranslate = 3,
  kMatrixRotateOrSkew = 4,
  kMatrixProjective = 5,
};

// Outcome values left in an overflow report byte.
enum : uint8_t {
  kRatioExact = 0,
  kRatioOverflowed = 1,
  kRatioApproximated = 2,
};
// Bit of a report byte that, on entry, allows approximation through floating point.
inline constexpr uint8_t kRatioAllowApproximation = 2;
// The all-ones pointer: approximation allowed, no byte to report into.
inline uint8_t* RatioReportApproximate() { return reinterpret_cast<uint8_t*>(~uintptr_t{0}); }

KELVANE_EXPORT double M_fmod(double a, double b);

KELVANE_EXPORT int32_t M_SetIdentityMatrix(Matrix3* matrix);
KELVANE_EXPORT int32_t M_ConcatMatrix(const Matrix3* a, Matrix3* b);
KELVANE_EXPORT int32_t M_RotateMatrix(Matrix3* matrix, double degrees, double centreX,
                                      double centreY);
KELVANE_EXPORT int32_t M_TranslateMatrix(Matrix3* matrix, double tx, double ty);
KELVANE_EXPORT int32_t M_ScaleMatrix(Matrix3* matrix, double sx, double sy, double centreX,
                                     double centreY);
KELVANE_EXPORT int32_t M_GetMatrixType(const Matrix3* matrix, int32_t* type);
KELVANE_EXPORT int32_t M_TransformFloatPoints(const Matrix3* matrix, int32_t count, PointD* points);
KELVANE_EXPORT int32_t M_TransformFloatRect(const Matrix3* matrix, RectD* rect, PointD* scratch,
                                            uint8_t* isSkewed);
KELVANE_EXPORT int32_t M_TransformVector3(const Matrix3* matrix, int32_t count, Vector3D* vectors);

KELVANE_EXPORT int32_t M_RoundDouble(double x);
KELVANE_EXPORT int32_t M_LeadingZeros(uint32_t x);
KELVANE_EXPORT bool M_AddWouldOverflow(int32_t a, int32_t b);
KELVANE_EXPORT bool M_MulWouldOverflow(int32_t a, int32_t b);
KELVANE_EXPORT bool M_UMulWouldOverflow(uint32_t a, uint32_t b);
KELVANE_EXPORT int32_t M_UnsignedGCD(uint32_t a, uint32_t b, uint32_t* gcd);
KELVANE_EXPORT int32_t M_ReduceRatio(const Ratio* source, Ratio* destination, uint8_t* changed);
KELVANE_EXPORT int32_t M_AddRatio(const Ratio* a, const Ratio* b, Ratio* result, uint8_t* report);
KELVANE_EXPORT int32_t M_SubRatio(const Ratio* a, const Ratio* b, Ratio* result, uint8_t* report);
KELVANE_EXPORT int32_t M_MulRatio(const Ratio* a, const Ratio* b, Ratio* result, uint8_t* report);
KELVANE_EXPORT int32_t M_ConvRatio(const Ratio* source, uint32_t newDenominator, Ratio* result,
                                   uint8_t* exact, uint8_t* overflow);
KELVANE_EXPORT int32_t M_ShortConvRatio(int32_t numerator, uint32_t denominator,
                                        uint32_t newDenominator, int32_t* newNumerator,
                                        uint8_t* overflow);
KELVANE_EXPORT int32_t M_FpLong2Ratio(double x, Ratio* result, uint8_t* overflow);

}  // extern "C"
