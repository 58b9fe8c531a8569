// Exact powers: the cases where x^y is a dyadic number a double holds exactly.
#pragma once

namespace kelvane::crmath {

// For positive finite x and finite nonzero y: when x^y = p 2^e exactly with an integer p below
// 2^53 and e in the double range, stores it in *out and returns true. Every x^y that is a float
// or lies exactly halfway between two floats is among these (a float or a midpoint has at most
// 25 significant bits), so after this test no result can be exactly on a rounding boundary.
bool ExactPow(float x, float y, double* out);

}  // namespace kelvane::crmath
