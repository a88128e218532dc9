// The 1e-10 tolerance of the writer and the builders. The comparisons are
// those of 80-bit extended precision (64-bit significand): the difference and
// the constant 1e-10 are held in that format. They are computed here in
// integer arithmetic, so every compiler and every FPU control word gives the
// same answers (MSVC has no 80-bit long double; Windows may run the x87 at
// 53 bits).
#pragma once

#include <cstdint>

namespace jwtol {

// A number in the extended format: (-1)^neg * mant * 2^exp, mant with its top
// bit set, or mant 0 for zero. Finite values only.
struct X80 {
    bool neg = false;
    std::int32_t exp = 0;
    std::uint64_t mant = 0;
};

X80 FromDouble(double x);              // exact; x must be finite
double ToDouble(const X80& x);         // nearest double, ties to even
X80 Add(const X80& a, const X80& b);   // each result rounded to 64 bits,
X80 Sub(const X80& a, const X80& b);   // to nearest, ties to even
X80 Mul(const X80& a, const X80& b);
X80 Div(const X80& a, const X80& b);   // b not zero
X80 Trunc(const X80& x);               // toward zero, exact
int Compare(const X80& a, const X80& b);  // -1, 0, 1

// 1e-10 rounded to 64 significant bits: 15845632502852867519 * 2^-97.
inline constexpr X80 kEps80{false, -97, 15845632502852867519ull};

// |b - a| < 1e-10 (two coordinates coincide). False for NaN and infinities.
bool DiffBelowEps(double a, double b);
// v <= 1e-10 (a radius or ring width that is nothing). -inf gives true.
bool AtMostEps(double v);
// |v| <= 1e-10.
bool AbsAtMostEps(double v);
// v >= w - 1e-10.
bool AtLeastMinusEps(double v, double w);
// trunc(d / 1e-10 + 0.5) * 1e-10, then to the nearest double: a length to
// the nearest multiple of 1e-10, halves going up. NaN and infinities pass.
double SnapToEps(double d);

// The same coincidence test on two points.
inline bool PointsCoincide(double xa, double ya, double xb, double yb) {
    return DiffBelowEps(xa, xb) && DiffBelowEps(ya, yb);
}

}  // namespace jwtol
