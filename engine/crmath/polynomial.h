// Polynomial evaluation for a double or a GCC vector of doubles (or a pair of them).
#pragma once

namespace kelvane::crmath {
namespace polynomial_detail {

// Powers x, x^2, x^4, x^8, x^16 of the argument.
template <class D>
struct Powers {
  D p1, p2, p4, p8, p16;
  template <int k>
  D Get() const {
    if constexpr (k == 1) return p1;
    if constexpr (k == 2) return p2;
    if constexpr (k == 4) return p4;
    if constexpr (k == 8) return p8;
    if constexpr (k == 16) return p16;
  }
};

constexpr int HalfSplit(int n) {
  int half = 1;
  while (half * 2 < n) half *= 2;
  return half;
}

// c[lo] + c[lo + 1] x + ... + c[lo + n - 1] x^(n-1), written out at compile time.
template <int lo, int n, int size, class D>
inline __attribute__((always_inline)) D Range(const double (&c)[size], const Powers<D>& x) {
  if constexpr (n == 1) {
    return D{} + c[lo];
  } else {
    constexpr int half = HalfSplit(n);
    return Range<lo + half, n - half>(c, x) * x.template Get<half>() + Range<lo, half>(c, x);
  }
}

}  // namespace polynomial_detail

// c[0] + c[1] x + ... + c[n-1] x^(n-1) by Estrin's scheme: pairs, then pairs of pairs, so the
// longest chain of dependent operations grows with log2 n rather than n. Its rounding error
// stays within (log2 n + 1) 2^-53 of the sum of |c[i] x^i|. At most 32 coefficients; kUsed < n
// stops at c[kUsed - 1] (a series cut short).
template <int kUsed = 0, int size, class D>
inline __attribute__((always_inline)) D Estrin(const double (&c)[size], D x) {
  constexpr int n = kUsed > 0 ? kUsed : size;
  static_assert(n >= 2 && n <= 32 && n <= size, "two to 32 coefficients, of those given");
  polynomial_detail::Powers<D> powers;
  powers.p1 = x;
  powers.p2 = x * x;
  if constexpr (n > 4) powers.p4 = powers.p2 * powers.p2;
  if constexpr (n > 8) powers.p8 = powers.p4 * powers.p4;
  if constexpr (n > 16) powers.p16 = powers.p8 * powers.p8;
  return polynomial_detail::Range<0, n>(c, powers);
}

// c[0] + c[1] x + ... + c[n-1] x^(n-1) by Horner's rule: the fewest operations (n - 1
// multiply-adds) in one chain of dependent ones, for callers whose independent chains hide
// the latency. Where |c[i+1] x| <= |c[i]| / 2 its rounding error stays within 6 * 2^-53 of the
// sum of |c[i] x^i| (each partial sum is below twice its first term; two roundings a step
// without fused multiply-adds).
// kUsed < n stops at c[kUsed - 1] (a series cut short).
template <int kUsed = 0, int n, class D>
inline __attribute__((always_inline)) D Horner(const double (&c)[n], D x) {
  constexpr int used = kUsed > 0 ? kUsed : n;
  static_assert(used >= 2 && used <= n, "two coefficients or more, of those given");
  D sum = x * c[used - 1] + c[used - 2];
  for (int i = used - 3; i >= 0; --i) sum = sum * x + c[i];
  return sum;
}

}  // namespace kelvane::crmath
