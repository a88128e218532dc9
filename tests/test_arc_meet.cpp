// How two targets of the arc mode meet: ends first, crossings, touches, and
// the pairs that never cut (concentric circles, one curve twice), each with
// the number of cuts on both sides and where they fall.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ArcMeet.h"

using namespace cutting::arcs;

namespace {

// Builds the shape through the same call the engine uses; EXPECT_TRUE flags any case whose figure
// would be turned away as no target. The false leaves lines with a CrvNo out, as the targets test
// below shows.
TShape Line(double x1, double y1, double x2, double y2) {
    TJwwEntLine l;
    l.x1 = x1, l.y1 = y1, l.x2 = x2, l.y2 = y2;
    TShape s;
    EXPECT_TRUE(ShapeOfLine(l, false, s));
    return s;
}

TShape Circle(double cx, double cy, double r) {
    TJwwEntCircle c;
    c.cx = cx, c.cy = cy, c.cr = r;
    TShape s;
    EXPECT_TRUE(ShapeOfCircle(c, s));
    return s;
}

// With he = 1 and ka = 0 this is an unrotated circular arc. Equal sa and ea give a whole ellipse,
// and a negative he mirrors the arc.
TShape Arc(double cx, double cy, double r, double sa, double ea, double he = 1, double ka = 0) {
    TJwwEntArc a;
    a.cx = cx, a.cy = cy, a.cr = r, a.sa = sa, a.ea = ea, a.he = he, a.ka = ka;
    TShape s;
    EXPECT_TRUE(ShapeOfArc(a, s));
    return s;
}

// One pair of targets, and the points where Meet must cut each of them.
struct TCase {
    std::string name;
    TShape a, b;
    // Where each is cut (any order).
    std::vector<TArcPoint> onA, onB;
};

// The height where the unit circles about (0, 0) and (1, 0) meet at x = 0.5: sqrt(1 - 0.25).
const double kR3 = std::sqrt(3.0) / 2;

std::vector<TCase> Cases() {
    const double w = std::sqrt(1 - 0.81);  // x = 0.9 meets the unit circle at y = +-w
    // x^2 + y^2 / 4 = 1 meets x^2 + y^2 = 2.25 at x^2 = 7/12, y^2 = 5/3.
    const double x4 = std::sqrt(7.0 / 12), y4 = std::sqrt(5.0 / 3);
    // Both sides are cut at the same four points, one in each quadrant.
    const std::vector<TArcPoint> four{{x4, y4}, {-x4, y4}, {x4, -y4}, {-x4, -y4}};
    // In LineTwiceTheToleranceDeep the line lies 2e-8 inside the unit circle. It meets it at x =
    // +-sqrt(1 - (1 - 2e-8)^2), about +-2e-4, so it gives two crossings and not one touch. The
    // same offset outside gives no cut at all.
    return {
        {"LineThroughCircle", Line(-2, 0, 2, 0), Circle(0, 0, 1), {{-1, 0}, {1, 0}}, {{-1, 0}, {1, 0}}},
        {"LineEndsOnCircle", Line(0, 1, 0, 5), Circle(0, 0, 1), {}, {{0, 1}}},
        {"TangentLine", Line(-2, 1, 2, 1), Circle(0, 0, 1), {{0, 1}}, {{0, 1}}},
        {"TangentLineAHairInside", Line(-50, 1000 - 1e-10, 50, 1000 - 1e-10), Circle(0, 0, 1000), {{0, 1000}},
         {{0, 1000}}},
        {"LineTwiceTheToleranceDeep", Line(-2, 1 - 2e-8, 2, 1 - 2e-8), Circle(0, 0, 1),
         {{-2e-4, 1}, {2e-4, 1}}, {{-2e-4, 1}, {2e-4, 1}}},
        {"LineMissesCircle", Line(-2, 1 + 2e-8, 2, 1 + 2e-8), Circle(0, 0, 1), {}, {}},
        {"TwoCircles", Circle(0, 0, 1), Circle(1, 0, 1), {{0.5, kR3}, {0.5, -kR3}}, {{0.5, kR3}, {0.5, -kR3}}},
        {"CirclesTouchOutside", Circle(0, 0, 1), Circle(2, 0, 1), {{1, 0}}, {{1, 0}}},
        {"CirclesTouchInside", Circle(0, 0, 2), Circle(1, 0, 1), {{2, 0}}, {{2, 0}}},
        {"CirclesTouchInsideSmallerFirst", Circle(1, 0, 1), Circle(0, 0, 2), {{2, 0}}, {{2, 0}}},
        {"Concentric", Circle(0, 0, 1), Circle(0, 0, 2), {}, {}},
        {"SameCircle", Circle(3, 4, 5), Circle(3, 4, 5), {}, {}},
        // Each is cut where the other ends on it.
        {"ArcsOfOneCircleOverlap", Arc(0, 0, 1, 0, 90), Arc(0, 0, 1, 45, 180), {{1 / std::sqrt(2.0), 1 / std::sqrt(2.0)}},
         {{0, 1}}},
        {"DoorSwingEndsOnWall", Line(-2, 0, 2, 0), Arc(0, 0, 1, 0, 90), {{1, 0}}, {}},
        {"ArcAcrossZeroDegrees", Line(0.9, -2, 0.9, 2), Arc(0, 0, 1, 300, 60), {{0.9, -w}, {0.9, w}},
         {{0.9, -w}, {0.9, w}}},
        {"ArcAcrossZeroMissedSide", Line(-0.9, -2, -0.9, 2), Arc(0, 0, 1, 300, 60), {}, {}},
        {"MirroredArc", Line(0.9, -2, 0.9, 2), Arc(0, 0, 1, -60, 60, -1), {{0.9, -w}, {0.9, w}},
         {{0.9, -w}, {0.9, w}}},
        {"LineThroughWholeEllipse", Line(0, -3, 0, 3), Arc(0, 0, 2, 0, 0, 0.5), {{0, -1}, {0, 1}}, {{0, -1}, {0, 1}}},
        {"LineTouchesTiltedEllipse", Line(-3, 2, 3, 2), Arc(0, 0, 2, 0, 0, 0.5, 90), {{0, 2}}, {{0, 2}}},
        {"TiltedEllipseAndCircle", Arc(0, 0, 2, 0, 0, 0.5, 90), Circle(0, 0, 1.5), four, four},
        {"EllipseTouchesCircle", Arc(0, 0, 2, 0, 0, 0.5), Circle(0, 2, 1), {{0, 1}}, {{0, 1}}},
        {"SameEllipseTwice", Arc(0, 0, 2, 10, 10, 0.5), Arc(0, 0, 1, 40, 40, 2, 90), {}, {}},
        {"LinesCross", Line(0, 0, 2, 2), Line(0, 2, 2, 0), {{1, 1}}, {{1, 1}}},
        {"LineEndsOnLine", Line(0, 0, 2, 0), Line(1, 0, 1, 2), {{1, 0}}, {}},
        {"LinesJoined", Line(0, 0, 2, 0), Line(2, 0, 2, 2), {}, {}},
        {"LargeCoordinates", Line(1e6 - 2, 5e5, 1e6 + 2, 5e5), Circle(1e6, 5e5, 1), {{1e6 - 1, 5e5}, {1e6 + 1, 5e5}},
         {{1e6 - 1, 5e5}, {1e6 + 1, 5e5}}},
    };
}

// Every cut point matches one expected point, and its parameter gives it.
void ExpectCuts(const TShape& s, const TArcCut* cuts, int n, const std::vector<TArcPoint>& expected, const char* side) {
    // An ASSERT here leaves only this helper, so the other side is still checked after a count
    // mismatch.
    ASSERT_EQ(n, static_cast<int>(expected.size())) << side;
    // Each expected point may be claimed only once, so two cuts at one place cannot both match a
    // single expected point.
    std::vector<bool> used(expected.size(), false);
    for (int k = 0; k < n; ++k) {
        // The cut's parameter must give back its point to within 1e-9. The match against the
        // expected points is looser, 1e-6, so it allows for the solvers' rounding.
        const TArcPoint at = PointAt(s, cuts[k].t);
        EXPECT_LT(Dist(at, cuts[k].p), 1e-9) << side << " cut " << k << " lies off its parameter";
        bool found = false;
        for (std::size_t e = 0; e < expected.size() && !found; ++e) {
            // The first free expected point within reach is claimed. Expected points of one case
            // lie far enough apart that this greedy choice cannot steal another cut's point.
            if (!used[e] && Dist(cuts[k].p, expected[e]) < 1e-6) used[e] = found = true;
        }
        EXPECT_TRUE(found) << side << " cut at " << cuts[k].p.x << ", " << cuts[k].p.y;
    }
}

TEST(ArcMeet, CutsEachSideWhereTheRulesSay) {
    for (const TCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        TMeeting m;
        Meet(c.a, c.b, m);
        ExpectCuts(c.a, m.onA, m.nA, c.onA, "A");
        ExpectCuts(c.b, m.onB, m.nB, c.onB, "B");
        // Counts() must be true exactly when some side is cut. The concentric, same-curve and
        // joined pairs give false.
        EXPECT_EQ(m.Counts(), !c.onA.empty() || !c.onB.empty());
    }
}

}  // namespace

namespace {

TEST(ArcMeet, WhichFiguresAreTargets) {
    struct TArcCase {
        const char* name;
        TJwwEntArc arc;
        bool target;
    };
    // Attr and cx default to a plain figure at the origin, so each case changes only the field it
    // tests.
    auto arc = [](double r, double sa, double ea, double he, int attr = 0, double cx = 0) {
        TJwwEntArc a;
        a.cx = cx, a.cr = r, a.sa = sa, a.ea = ea, a.he = he, a.att.Attr = attr;
        return a;
    };
    // Attr 4, a radius or flatness of 1e-10, a coordinate of 1e101 and NaN are each turned away.
    // These match the limits the property checks use for targets (Attr & 4, > 1e-10, < 1e100,
    // finite).
    const TArcCase cases[] = {
        {"CircleArc", arc(1, 0, 90, 1), true},
        {"WholeEllipse", arc(5, 30, 30, 0.2), true},
        {"MirroredArc", arc(1, 0, 90, -1), true},
        {"AngleDimensionArc", arc(1, 0, 90, 1, 4), false},
        {"RadiusAtTheLimit", arc(1e-10, 0, 90, 1), false},
        {"FlatnessAtTheLimit", arc(1, 0, 90, 1e-10), false},
        // Its ends bend with a radius of 20 * (1e-9)^2, far below the
        // tolerance: its two sides meet there.
        {"FoldsWithinTheTolerance", arc(20, 0, 360, 1e-9), false},
        {"FlatButSound", arc(1, 0, 360, 1e-3), true},
        {"CoordinateBeyondTheLimit", arc(1, 0, 90, 1, 0, 1e101), false},
        {"NotANumber", arc(1, 0, std::nan(""), 1), false},
    };
    // The same shape is reused; only the returned verdict is checked, not what a rejected call
    // leaves in s.
    TShape s;
    for (const TArcCase& c : cases) EXPECT_EQ(ShapeOfArc(c.arc, s), c.target) << c.name;

    TJwwEntLine point;
    point.x1 = point.x2 = 3;
    EXPECT_FALSE(ShapeOfLine(point, false, s)) << "a zero-length line";
    // Length 1 along x, but CrvNo 2 makes it a piece of a curve. It is a target only when the flag
    // admits curves.
    TJwwEntLine curveSegment;
    curveSegment.x2 = 1;
    curveSegment.CrvNo = 2;
    EXPECT_FALSE(ShapeOfLine(curveSegment, false, s));
    EXPECT_TRUE(ShapeOfLine(curveSegment, true, s));
}

}  // namespace
