// The arc mode's own sine, cosine and arc tangent: within a few ulps of the
// C library's, and the same bits on every build. (The library's are not:
// sin, cos, atan2 and acos of 200,000 random arguments, hashed, came out
// different from the MinGW build under Wine and from the glibc build.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "ArcMath.h"

using namespace cutting::arcs::math;

namespace {

double Ulps(double ours, double library) {
    const double ulp = std::fabs(std::nextafter(library, HUGE_VAL) - library);
    return std::fabs(ours - library) / ulp;
}

std::uint64_t Bits(double d) {
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

TEST(ArcMath, WithinAFewUlpsOfTheLibrary) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> angle(-20, 20), unit(-1, 1);
    double worst[4] = {};
    for (int i = 0; i < 200000; ++i) {
        const double x = angle(rng);
        double s, c;
        SinCos(x, s, c);
        worst[0] = std::fmax(worst[0], Ulps(s, std::sin(x)));
        worst[1] = std::fmax(worst[1], Ulps(c, std::cos(x)));
        // Small x too: the angle of a point just beside an axis.
        const double y = angle(rng), z = i % 3 == 0 ? angle(rng) * 1e-6 : angle(rng);
        worst[2] = std::fmax(worst[2], Ulps(Atan2(y, z), std::atan2(y, z)));
        const double u = unit(rng);
        worst[3] = std::fmax(worst[3], Ulps(Acos(u), std::acos(u)));
    }
    EXPECT_LE(worst[0], 4);
    EXPECT_LE(worst[1], 4);
    EXPECT_LE(worst[2], 4);
    EXPECT_LE(worst[3], 4);
}

TEST(ArcMath, QuadrantsAndZerosAsTheLibrary) {
    const double cases[][2] = {{0.0, 1.0}, {0.0, -1.0}, {-0.0, -1.0}, {1.0, 0.0}, {-1.0, 0.0},
                               {0.0, 0.0}, {-0.0, 0.0}, {0.0, -0.0}, {-0.0, -0.0}, {1.0, 1.0}, {-1.0, -1.0}};
    for (const auto& c : cases) EXPECT_EQ(Atan2(c[0], c[1]), std::atan2(c[0], c[1])) << c[0] << ", " << c[1];
    EXPECT_EQ(Sin(0.0), 0.0);
    EXPECT_EQ(Cos(0.0), 1.0);
    EXPECT_EQ(Acos(1.0), 0.0);
    EXPECT_EQ(Acos(2.0), 0.0);  // clamped
}

// Bits recorded from this code; a build that contracts into fused
// multiply-adds, or a change of the series, shows here.
TEST(ArcMath, TheSameBitsOnEveryBuild) {
    struct TSinCos {
        double x;
        std::uint64_t s, c;
    };
    const TSinCos sc[] = {
        {0.5, 0x3fdeaee8744b05f0ull, 0x3fec1528065b7d50ull},   {1, 0x3feaed548f090ceeull, 0x3fe14a280fb5068cull},
        {2.5, 0x3fe326af0dcfcab0ull, 0xbfe9a2f7ef858b7dull},   {-3, 0xbfc210386db6d55bull, 0xbfefae04be85e5d2ull},
        {10, 0xbfe1689ef5f34f53ull, 0xbfead9ac890c6b1full},    {123.456, 0xbfe9b9dadc41aeb5ull, 0xbfe307e5980a1559ull},
    };
    for (const TSinCos& e : sc) {
        double s, c;
        SinCos(e.x, s, c);
        EXPECT_EQ(Bits(s), e.s) << e.x;
        EXPECT_EQ(Bits(c), e.c) << e.x;
    }
    EXPECT_EQ(Bits(Atan2(1, 2)), 0x3fddac670561bb50ull);
    EXPECT_EQ(Bits(Atan2(-3, 0.5)), 0xbff67d8863bc99bcull);
    EXPECT_EQ(Bits(Atan2(0.25, -4)), 0x4008a225e5677920ull);
    EXPECT_EQ(Bits(Atan2(-0.001, -2)), 0xc00920f52f686c7eull);
    EXPECT_EQ(Bits(Acos(0.3)), 0x3ff441f5ecbeef58ull);
}

}  // namespace
