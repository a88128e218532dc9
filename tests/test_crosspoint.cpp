// The crossing of two segments: snapping band, vertical cases, parallels,
// the widened bounds, and the point tolerance.
#include <gtest/gtest.h>

#include <cmath>

#include "MyFunc.h"

namespace {

constexpr double kUnset = -12345.0;

struct Result {
    int kind;
    double px = kUnset, py = kUnset;
};

Result Cross(double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4) {
    Result r;
    r.kind = CrossPoint(x1, y1, x2, y2, x3, y3, x4, y4, r.px, r.py);
    return r;
}

TEST(CrossPoint, InteriorCrossing) {
    const Result r = Cross(0, 0, 10, 10, 0, 10, 10, 0);
    EXPECT_EQ(r.kind, 1);
    EXPECT_DOUBLE_EQ(r.px, 5);
    EXPECT_DOUBLE_EQ(r.py, 5);
}

TEST(CrossPoint, ParallelLeavesThePointUntouched) {
    const Result cases[] = {
        Cross(0, 0, 0, 5, 1, 0, 1, 5),        // both vertical
        Cross(0, 0, 0, 5, 0, 1, 0, 9),        // both vertical, overlapping
        Cross(0, 0, 10, 5, 0, 1, 10, 6),      // same slope
        Cross(0, 0, 10, 5, 4, 2, 20, 10),     // collinear, overlapping
        Cross(10, 5, 0, 0, 4, 2, 20, 10),     // collinear, opposite directions
        Cross(0, 3, 10, 3, -5, 3, 5, 3),      // horizontal, collinear
    };
    for (const auto& r : cases) {
        EXPECT_EQ(r.kind, 0);
        EXPECT_EQ(r.px, kUnset);
        EXPECT_EQ(r.py, kUnset);
    }
}

TEST(CrossPoint, VerticalAgainstSlanted) {
    Result r = Cross(2, -5, 2, 5, 0, 0, 4, 2);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.px, 2);  // taken from the vertical segment as it is
    EXPECT_EQ(r.py, 1);
    r = Cross(0, 0, 4, 2, 2, -5, 2, 5);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.px, 2);
    EXPECT_EQ(r.py, 1);
}

// A runs from (x1, 0) to (0, 10) and B is the horizontal y = 5. Counted as
// vertical, A crosses at x1 itself; counted as slanted, halfway at x1 / 2.
// The band is (x1 - x2) / 1e-8 in (-1.5, 0.5): lopsided about zero.
TEST(CrossPoint, VerticalBandIsLopsided) {
    const std::pair<double, bool> cases[] = {
        {1e-8, false}, {-1e-8, true}, {0.4e-8, true}, {0.6e-8, false},
        {-1.4e-8, true}, {-1.6e-8, false}, {0.0, true}, {3e-8, false}, {-3e-8, false},
    };
    for (const auto& [d, vertical] : cases) {
        for (bool aFirst : {true, false}) {
            const Result r = aFirst ? Cross(d, 0, 0, 10, -1, 5, 1, 5) : Cross(-1, 5, 1, 5, d, 0, 0, 10);
            ASSERT_EQ(r.kind, 1) << d;
            EXPECT_EQ(r.py, 5) << d;
            if (vertical)
                EXPECT_EQ(r.px, d) << d;
            else
                EXPECT_NEAR(r.px, d / 2, std::fabs(d) * 1e-6) << d;
        }
    }
}

TEST(CrossPoint, VerticalBandAtRealCoordinates) {
    // x1 exceeds x2 by 1e-8: slanted; falls short by 1e-8: vertical.
    const double x2 = 100;
    Result r = Cross(x2 + 1e-8, 0, x2, 10, 0, 5, 200, 5);
    EXPECT_EQ(r.kind, 1);
    EXPECT_NE(r.px, x2 + 1e-8);
    r = Cross(x2 - 1e-8, 0, x2, 10, 0, 5, 200, 5);
    EXPECT_EQ(r.kind, 1);
    EXPECT_EQ(r.px, x2 - 1e-8);
    // Both near-vertical the same way: parallel.
    r = Cross(x2 - 1e-8, 0, x2, 10, 50 - 1e-8, 0, 50, 10);
    EXPECT_EQ(r.kind, 0);
}

// A has slope 1, B slope 1 + s. Parallel when (mA - mB) / 1e-8 = -s / 1e-8
// lies in (-1.5, 0.5).
TEST(CrossPoint, SlopeBandIsLopsided) {
    const std::pair<double, bool> cases[] = {
        {1e-8, true}, {1.4e-8, true}, {1.6e-8, false}, {-0.4e-8, true}, {-0.6e-8, false},
        {-1e-8, false}, {0.0, true},
    };
    for (const auto& [s, parallel] : cases) {
        const Result r = Cross(0, 0, 1, 1, 0, 1, 1, 2 + s);
        if (parallel) {
            EXPECT_EQ(r.kind, 0) << s;
            EXPECT_EQ(r.px, kUnset);
        } else {
            EXPECT_EQ(r.kind, 2) << s;  // lines meet far outside both segments
            EXPECT_NE(r.px, kUnset);
        }
    }
}

TEST(CrossPoint, OutsideASegmentGivesTwoWithThePoint) {
    const Result r = Cross(0, 0, 1, 1, 3, 0, 4, -1);
    EXPECT_EQ(r.kind, 2);
    EXPECT_DOUBLE_EQ(r.px, 1.5);
    EXPECT_DOUBLE_EQ(r.py, 1.5);
}

TEST(CrossPoint, BoxesAreWidenedByTheGrid) {
    struct Case {
        double x3, y3, x4, y4;
        int kind;
    };
    // A: horizontal (0, 0)-(10, 0); B: vertical or short pieces near its ends.
    const Case cases[] = {
        {10 + 0.5e-8, -1, 10 + 0.5e-8, 1, 1},  // beyond A's end by half a grid
        {10 + 2e-8, -1, 10 + 2e-8, 1, 2},      // beyond by two grids
        {-0.5e-8, -1, -0.5e-8, 1, 1},
        {-2e-8, -1, -2e-8, 1, 2},
        {5, -1, 5, -0.5e-8, 1},                 // B stops just short of A
        {5, -1, 5, -2e-8, 2},
        {5, 1, 5, 0.5e-8, 1},
        {5, 1, 5, 2e-8, 2},
    };
    for (const auto& c : cases) {
        const Result r = Cross(0, 0, 10, 0, c.x3, c.y3, c.x4, c.y4);
        EXPECT_EQ(r.kind, c.kind) << c.x3 << ' ' << c.y4;
    }
}

TEST(CrossPoint, TJunctionMeetsAtTheEnd) {
    // A ends on the interior of B.
    const Result r = Cross(3, 5, 3, 0, 0, 0, 10, 0);
    EXPECT_EQ(r.kind, 1);
    EXPECT_TRUE(SamePoint(r.px, r.py, 3, 0));
    EXPECT_FALSE(SamePoint(r.px, r.py, 0, 0));
    EXPECT_FALSE(SamePoint(r.px, r.py, 10, 0));
}

TEST(CrossPoint, InBoundsChecksBothBoxes) {
    // A: (0,0)-(10,2); B: (4,-3)-(6,8). Each box widened by 1e-8.
    struct Case {
        double px, py;
        bool in;
    };
    const Case cases[] = {
        {5, 1, true},
        {0 - 0.5e-8, 1, false},     // inside A in x but left of B's box
        {4 - 0.5e-8, 1, true},
        {4 - 2e-8, 1, false},
        {6 + 0.5e-8, 1, true},
        {6 + 2e-8, 1, false},
        {5, -0.5e-8, true},
        {5, -2e-8, false},          // below A's box
        {5, 2 + 0.5e-8, true},
        {5, 2 + 2e-8, false},       // above A's box, inside B's
        {5, -3 - 2e-8, false},
        {5, 8 + 2e-8, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrossPointInBounds(0, 0, 10, 2, 4, -3, 6, 8, c.px, c.py), c.in) << c.px << ',' << c.py;
    // The order of the end points does not matter.
    EXPECT_TRUE(CrossPointInBounds(10, 2, 0, 0, 6, 8, 4, -3, 5, 1));
    EXPECT_FALSE(CrossPointInBounds(10, 2, 0, 0, 6, 8, 4, -3, 5, 2 + 2e-8));
}

// The same bits from every build: these results of the plain double formulas
// were checked on the Windows cross build as well. A fused multiply-add or
// extended precision moves their last bits and so where a piece is cut.
TEST(CrossPoint, SameBitsOnEveryBuild) {
    struct Case {
        double in[8];
        int kind;
        double px, py;
    };
    const Case cases[] = {
        {{2939.748, -2804.428, -4480.332, 716.792, -2203.085, 4245.161, -2170.625, -1999.767},
         1, -0x1.1062338dfe616p+11, -0x1.77476b285d3a4p+8},
        {{-2338.162, 2328.87, -2901.441, -98.891, -4542.213, 1881.409, 3538.324, -4187.51},
         1, -0x1.5834c2ffcce2ep+11, 0x1.0d0ce88c7545p+9},
        {{-2235.608, -1884.563, 4205.17, 1182.658, 2873.053, 3874.486, -3624.85, -3474.117},
         1, -0x1.13ee787035ee9p+11, -0x1.d3c9e62b33fcdp+10},
        {{-4303.933, -4287.742, 329.941, -2186.568, -3389.994, 1074.334, -4104.018, -434.146},
         2, -0x1.8e3ef6fc404f9p+12, -0x1.46973dc186edap+12},
        // x1 exceeds x2 by one grid step: slanted, and steep.
        {{1730.649, -4615.054, 1730.64899999, 1759.322, -4096.332, -4036.576, -3701.744, 1877.792},
         2, 0x1.b0a98936b7afp+10, 0x1.45666p+16},
        {{-4440.786, -1971.247, -4440.78600001, -2175.234, 3103.784, -4205.917, 2585.227, 3308.706},
         2, -0x1.158c936f3b18dp+12, 0x1.9aa59p+16},
    };
    for (const auto& c : cases) {
        const double* a = c.in;
        const Result r = Cross(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.px, c.px) << std::hexfloat << r.px;
        EXPECT_EQ(r.py, c.py) << std::hexfloat << r.py;
    }
}

TEST(SamePoint, ToleranceIsInclusive) {
    EXPECT_TRUE(SamePoint(1, 2, 1, 2));
    EXPECT_TRUE(SamePoint(0, 0, 1e-10, -1e-10));
    EXPECT_TRUE(SamePoint(0, 0, -1e-10, 1e-10));
    EXPECT_FALSE(SamePoint(0, 0, 1.5e-10, 0));
    EXPECT_FALSE(SamePoint(0, 0, 0, -1.5e-10));
    EXPECT_FALSE(SamePoint(0, 0, 1, 1));
    EXPECT_TRUE(SamePoint(1000, 1000, 1000 + 0.5e-10, 1000 - 0.5e-10));
}

}  // namespace
