// Unevaluated sums hi + lo of two doubles (about 106 bits), for the slow paths that decide the
// cases a double evaluation leaves close to a rounding boundary. Needs round-to-nearest and no
// contraction of a * b + c (the exact products rely on separate roundings).
#pragma once

namespace kelvane::crmath {

struct Dd {
  double hi;
  double lo;
};

// a + b exactly, for |a| >= |b| or a == 0.
inline Dd QuickTwoSum(double a, double b) {
  const double s = a + b;
  return {s, b - (s - a)};
}

// a + b exactly.
inline Dd TwoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a * b exactly (Veltkamp split, no fused multiply-add needed); |a|, |b| below 2^995.
inline Dd TwoProd(double a, double b) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double ta = kSplitter * a;
  const double ah = ta - (ta - a);
  const double al = a - ah;
  const double tb = kSplitter * b;
  const double bh = tb - (tb - b);
  const double bl = b - bh;
  const double p = a * b;
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline Dd Add(Dd a, Dd b) {
  Dd s = TwoSum(a.hi, b.hi);
  const Dd t = TwoSum(a.lo, b.lo);
  s.lo += t.hi;
  s = QuickTwoSum(s.hi, s.lo);
  s.lo += t.lo;
  return QuickTwoSum(s.hi, s.lo);
}

inline Dd Add(Dd a, double b) { return Add(a, Dd{b, 0.0}); }
inline Dd Neg(Dd a) { return {-a.hi, -a.lo}; }

inline Dd Mul(Dd a, Dd b) {
  Dd p = TwoProd(a.hi, b.hi);
  p.lo += a.hi * b.lo + a.lo * b.hi;
  return QuickTwoSum(p.hi, p.lo);
}

inline Dd Mul(Dd a, double b) {
  Dd p = TwoProd(a.hi, b);
  p.lo += a.lo * b;
  return QuickTwoSum(p.hi, p.lo);
}

// a / b for doubles, to about 2^-104.
inline Dd Div(double a, double b) {
  const double q = a / b;
  const Dd qb = TwoProd(q, b);
  const double rest = (a - qb.hi) - qb.lo;  // the remainder a - q b, exactly
  return QuickTwoSum(q, rest / b);
}

inline Dd Div(Dd a, Dd b) {
  const double q1 = a.hi / b.hi;
  Dd r = Add(a, Neg(Mul(b, q1)));
  const double q2 = r.hi / b.hi;
  r = Add(r, Neg(Mul(b, q2)));
  const double q3 = r.hi / b.hi;
  return Add(QuickTwoSum(q1, q2), q3);
}

// c[0] + c[1] x + ... + c[n-1] x^(n-1) by Horner's rule.
template <int n>
inline Dd HornerDd(const Dd (&c)[n], Dd x) {
  Dd acc = c[n - 1];
  for (int i = n - 2; i >= 0; --i) acc = Add(Mul(acc, x), c[i]);
  return acc;
}

}  // namespace kelvane::crmath
