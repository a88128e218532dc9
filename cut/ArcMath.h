// The arc mode's sine, cosine, arc tangent, arc cosine and length, made of
// additions, multiplications, divisions and square roots only, which every
// compiler and library rounds alike. The C library's functions are exact to
// about an ulp but differ between libraries, and a written angle or
// coordinate is a 15-digit text of the double: an ulp's difference changes
// that text often enough that the builds for Linux and Windows would write
// different files. These are as exact (within a few ulps) and the same
// everywhere, given the build's rule of no contraction into fused
// multiply-adds.
#pragma once

#include <cmath>

namespace cutting::arcs::math {

// pi / 2 in three parts, each of the first two exact in 33 bits, so that
// k * part is exact for the small k of the reduction.
constexpr double kHalfPi1 = 1.5707963267341256;
constexpr double kHalfPi2 = 6.077100506303966e-11;
constexpr double kHalfPi3 = 2.0222662487959506e-21;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPiD = 3.141592653589793;
constexpr double kSixthPi = 0.5235987755982989;
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kTanTwelfthPi = 0.2679491924311227;
// Beyond this the reduction's product k * kHalfPi1 is no longer exact; the
// mode's angles are reduced to a few turns long before.
constexpr double kReduceLimit = 1e6;

// sin and cos of r in [-pi/4, pi/4], by their series to the terms below
// 1e-19 of the result.
inline double SinSeries(double r) {
    const double r2 = r * r;
    double p = -8.22063524662433e-18;            // -1/19!
    p = 2.8114572543455206e-15 + r2 * p;         // 1/17!
    p = -7.647163731819816e-13 + r2 * p;         // -1/15!
    p = 1.6059043836821613e-10 + r2 * p;         // 1/13!
    p = -2.505210838544172e-08 + r2 * p;         // -1/11!
    p = 2.7557319223985893e-06 + r2 * p;         // 1/9!
    p = -0.0001984126984126984 + r2 * p;         // -1/7!
    p = 0.008333333333333333 + r2 * p;           // 1/5!
    p = -0.16666666666666666 + r2 * p;           // -1/3!
    return r + r * (r2 * p);
}

inline double CosSeries(double r) {
    const double r2 = r * r;
    double p = 4.110317623312165e-19;            // 1/20!
    p = -1.5619206968586225e-16 + r2 * p;        // -1/18!
    p = 4.779477332387385e-14 + r2 * p;          // 1/16!
    p = -1.1470745597729725e-11 + r2 * p;        // -1/14!
    p = 2.08767569878681e-09 + r2 * p;           // 1/12!
    p = -2.755731922398589e-07 + r2 * p;         // -1/10!
    p = 2.48015873015873e-05 + r2 * p;           // 1/8!
    p = -0.001388888888888889 + r2 * p;          // -1/6!
    p = 0.041666666666666664 + r2 * p;           // 1/4!
    return 1.0 - 0.5 * r2 + r2 * (r2 * p);
}

// Both at once: the reduction is shared.
inline void SinCos(double x, double& s, double& c) {
    if (!(std::fabs(x) <= kReduceLimit)) x = std::fmod(x, 4 * kHalfPi);
    const double k = std::nearbyint(x / kHalfPi);
    const double r = ((x - k * kHalfPi1) - k * kHalfPi2) - k * kHalfPi3;
    const double sr = SinSeries(r), cr = CosSeries(r);
    switch (static_cast<int>(k - 4 * std::floor(k / 4))) {
    case 0: s = sr, c = cr; break;
    case 1: s = cr, c = -sr; break;
    case 2: s = -sr, c = -cr; break;
    default: s = -cr, c = sr; break;
    }
}

inline double Sin(double x) {
    double s, c;
    SinCos(x, s, c);
    return s;
}

inline double Cos(double x) {
    double s, c;
    SinCos(x, s, c);
    return c;
}

// atan of z in [0, 1]: above tan(pi/12) by atan z = pi/6 + atan z' with
// z' = (z sqrt 3 - 1) / (z + sqrt 3) in [0, tan(pi/12)], then the series to
// the terms below 1e-19.
inline double AtanUnit(double z) {
    double base = 0;
    if (z > kTanTwelfthPi) {
        z = (z * kSqrt3 - 1) / (z + kSqrt3);
        base = kSixthPi;
    }
    const double z2 = z * z;
    double p = 0.034482758620689655;     // 1/29
    p = -0.037037037037037035 + z2 * p;  // -1/27
    p = 0.04 + z2 * p;                   // 1/25
    p = -0.043478260869565216 + z2 * p;  // -1/23
    p = 0.047619047619047616 + z2 * p;   // 1/21
    p = -0.05263157894736842 + z2 * p;   // -1/19
    p = 0.058823529411764705 + z2 * p;   // 1/17
    p = -0.06666666666666667 + z2 * p;   // -1/15
    p = 0.07692307692307693 + z2 * p;    // 1/13
    p = -0.09090909090909091 + z2 * p;   // -1/11
    p = 0.1111111111111111 + z2 * p;     // 1/9
    p = -0.14285714285714285 + z2 * p;   // -1/7
    p = 0.2 + z2 * p;                    // 1/5
    p = -0.3333333333333333 + z2 * p;    // -1/3
    return base + (z + z * (z2 * p));
}

// The angle of (x, y), in (-pi, pi], with the C library's signs at zero.
inline double Atan2(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    double a;
    if (ax == 0 && ay == 0)
        a = std::signbit(x) ? kPiD : 0.0;
    else {
        a = ay <= ax ? AtanUnit(ay / ax) : kHalfPi - AtanUnit(ax / ay);
        if (std::signbit(x)) a = kPiD - a;
    }
    return std::signbit(y) ? -a : a;
}

// acos of x, clamped into [-1, 1].
inline double Acos(double x) {
    x = std::fmax(-1.0, std::fmin(1.0, x));
    return Atan2(std::sqrt((1 - x) * (1 + x)), x);
}

// The length of (x, y); the mode's numbers stay far below where the squares
// would overflow.
inline double Hypot(double x, double y) { return std::sqrt(x * x + y * y); }

}  // namespace cutting::arcs::math
