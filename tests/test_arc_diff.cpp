// The arc mode's step against the all-pairs reference (testsupport/
// ArcReference.*) on seeded drawings built to meet its rules, with the index
// at its defaults and forced fine: the counts, the marks, and every entry of
// the cut model (kind, place, every field's bits) must be the reference's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "ArcDrawings.h"
#include "ArcReference.h"
#include "Cutting.h"

namespace {

#if JWCUT_SLOW_TESTS
constexpr int kDrawings = 200;
#else
constexpr int kDrawings = 40;
#endif

bool SameMarks(const std::vector<TCrossMark>& a, const std::vector<TCrossMark>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const TCrossMark& p, const TCrossMark& q) {
               return std::memcmp(&p.x, &q.x, sizeof p.x) == 0 && std::memcmp(&p.y, &q.y, sizeof p.y) == 0;
           });
}

void CheckAgainstReference(const TArcDrawing& d, const TCutTuning& tuning) {
    TJGdata before, jg;
    d.make(before);
    d.make(jg);
    const TArcReference ref = ReferenceArcCut(before, d.curves);
    const TCutOptions options = ArcOptions(d.curves, tuning);
    TNullStatus quiet;
    EXPECT_EQ(CountSelected(jg, options), before.EntLineN + before.EntCircN + before.EntArcN);
    EXPECT_EQ(CountTargetLines(jg, options, quiet), ref.targets);
    EXPECT_EQ(CountCrossings(jg, options, quiet), ref.crossings);
    const TCrossMarks marks = FindArcCrossMarks(jg, options, std::numeric_limits<std::size_t>::max());
    EXPECT_TRUE(SameMarks(marks.points, ref.marks))
        << marks.points.size() << " marks, the reference's " << ref.marks.size();
    CutAtCrossings(jg, options, quiet);
    std::string fault;
    const std::vector<TArcPiece> got = ReadArcPieces(before, jg, fault);
    EXPECT_EQ(fault, "");
    const std::string diff = FirstDifference(ref, got);
    ASSERT_EQ(diff, "");
}

void CheckDrawings(const TCutTuning& tuning) {
    for (const TArcDrawing& d : ArcDrawings(kDrawings)) {
        SCOPED_TRACE(d.name);
        CheckAgainstReference(d, tuning);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(ArcDiff, DefaultIndex) { CheckDrawings({}); }
TEST(ArcDiff, FineIndex) { CheckDrawings(kFineIndex); }

// Large enough that the index has crowded cells and zones of its own, and
// (in the plan) that the meetings are found on several cores in blocks.
TEST(ArcDiff, LargePlanAndRingsAtTheDefaults) {
    const int plan = JWCUT_SLOW_TESTS ? 4000 : 1500;
    CheckAgainstReference({"plan", [&](TJGdata& jg) { MakePlan(jg, plan, 77); }, false}, {});
    CheckAgainstReference({"concentric", [](TJGdata& jg) { MakeConcentric(jg, 60, 40, 5); }, false}, {});
}

// Short segments under a long slanting line, numbered before it, at
// distances around the tolerance: lying along it on one side (the step
// turns such a pair away before Meet when either line's carrier has the
// other's ends beyond the tolerance on one side), ending on it, or
// crossing it. And a grid of lines whose crossings each partner keeps,
// with lines through some crossings within the tolerance, which the
// closure must cut where the partner keeps no point.
TEST(ArcDiff, ShortSegmentsAlongALongLineAndCrowdedCrossings) {
    const double tol = 1e-8 + 1e-13 * 100;
    const double ux = 100 / std::hypot(100.0, 37.0), uy = 37 / std::hypot(100.0, 37.0);
    CheckAgainstReference({"under a hatch line", [&](TJGdata& jg) {
                               double s = 5;
                               for (const double d : {0.0, 0.5, 0.99, 1.0, 1.01, 1.02, 1.5, 3.0}) {
                                   for (const double side : {1.0, -1.0}) {
                                       // The unit normal towards this side, and a point d
                                       // tolerances off the line s along it.
                                       const double nx = -uy * side, ny = ux * side;
                                       auto at = [&](double along, double off) {
                                           return std::pair{along * ux + off * nx, along * uy + off * ny};
                                       };
                                       const auto [ax, ay] = at(s, d * tol);
                                       const auto [bx, by] = at(s + 0.5, d * tol);
                                       AddLine(jg, ax, ay, bx, by);  // along it, on one side
                                       const auto [cx, cy] = at(s + 2, d * tol);
                                       const auto [ex, ey] = at(s + 2, 0.03);
                                       AddLine(jg, cx, cy, ex, ey);  // ending near it, from this side
                                       const auto [fx, fy] = at(s + 3.5, d * tol);
                                       const auto [gx, gy] = at(s + 4, -0.01);
                                       AddLine(jg, fx, fy, gx, gy);  // crossing it, one end near it
                                       s += 6;
                                   }
                               }
                               AddLine(jg, 0, 0, 100, 37);
                           }, false}, {});
    CheckAgainstReference({"crowded crossings", [](TJGdata& jg) {
                               MakeGridDrawing(jg, 20, 20, 3);
                               const double gridTol = 1e-8 + 1e-13 * 100050;
                               // Lines at a shallow angle through one crossing of the
                               // grid, within the tolerance of it and beyond.
                               const TJwwEntLine h = jg.EntLine[0];
                               for (int k = 1; k < jg.EntLineN; ++k) {
                                   const TJwwEntLine v = jg.EntLine[static_cast<std::size_t>(k)];
                                   if ((v.x1 == v.x2) == (h.x1 == h.x2)) continue;
                                   const double x = h.x1 == h.x2 ? h.x1 : v.x1, y = h.y1 == h.y2 ? h.y1 : v.y1;
                                   for (const double d : {0.3, 0.9, 1.1})
                                       AddLine(jg, x - 50, y - 0.05 + d * gridTol, x + 50, y + 0.05 + d * gridTol);
                                   break;
                               }
                           }, false}, {});
}

}  // namespace
