// Polynomial evaluation for a double or a GCC vector of doubles.
#pragma once

namespace kelvane::crmath {

// c[0] + c[1] x + ... + c[n-1] x^(n-1) by Estrin's scheme: pairs, then pairs of pairs, so the
// longest chain of dependent operations grows with log2 n rather than n. Its rounding error
// stays within (log2 n + 1) 2^-53 of the sum of |c[i] x^i|.
template <int n, class D>
inline __attribute__((always_inline)) D Estrin(const double (&c)[n], D x) {
  D level[n];
#pragma GCC unroll 16
  for (int i = 0; i < n; ++i) level[i] = D{} + c[i];
  int count = n;
  D power = x;
#pragma GCC unroll 8
  for (int step = 0; step < 5 && count > 1; ++step) {
#pragma GCC unroll 8
    for (int i = 0; i < count / 2; ++i) level[i] = level[2 * i + 1] * power + level[2 * i];
    if (count % 2) level[count / 2] = level[count - 1];
    count = (count + 1) / 2;
    power = power * power;
  }
  return level[0];
}

}  // namespace kelvane::crmath
