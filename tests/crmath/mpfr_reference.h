// Correctly rounded float results from MPFR, for checking the crmath functions (tests only).
#pragma once

#include <mpfr.h>

#include <cstdint>
#include <cstring>

namespace kelvane::crmath::testing {

// MPFR numbers in the float format, subnormals included; one per thread.
class FloatReference {
 public:
  FloatReference() {
    mpfr_set_emin(-148);
    mpfr_set_emax(128);
    mpfr_inits2(24, a_, b_, r_, static_cast<mpfr_ptr>(nullptr));
  }
  ~FloatReference() { mpfr_clears(a_, b_, r_, static_cast<mpfr_ptr>(nullptr)); }
  FloatReference(const FloatReference&) = delete;
  FloatReference& operator=(const FloatReference&) = delete;

  float Pow(float x, float y) {
    mpfr_set_flt(a_, x, MPFR_RNDN);
    mpfr_set_flt(b_, y, MPFR_RNDN);
    return Finish(mpfr_pow(r_, a_, b_, MPFR_RNDN));
  }
  float Atan2(float y, float x) {
    mpfr_set_flt(a_, y, MPFR_RNDN);
    mpfr_set_flt(b_, x, MPFR_RNDN);
    return Finish(mpfr_atan2(r_, a_, b_, MPFR_RNDN));
  }
  float Sin(float x) {
    mpfr_set_flt(a_, x, MPFR_RNDN);
    return Finish(mpfr_sin(r_, a_, MPFR_RNDN));
  }
  float Cos(float x) {
    mpfr_set_flt(a_, x, MPFR_RNDN);
    return Finish(mpfr_cos(r_, a_, MPFR_RNDN));
  }
  float Log(float x) {
    mpfr_set_flt(a_, x, MPFR_RNDN);
    return Finish(mpfr_log(r_, a_, MPFR_RNDN));
  }

 private:
  float Finish(int ternary) {
    mpfr_subnormalize(r_, ternary, MPFR_RNDN);
    return mpfr_get_flt(r_, MPFR_RNDN);
  }
  mpfr_t a_, b_, r_;
};

// The same float, or both not-a-number (whatever their payloads).
inline bool SameFloat(float a, float b) {
  if (a != a && b != b) return true;
  std::uint32_t ia, ib;
  std::memcpy(&ia, &a, 4);
  std::memcpy(&ib, &b, 4);
  return ia == ib;
}

}  // namespace kelvane::crmath::testing
