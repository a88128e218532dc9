// The arc mode's step against the all-pairs reference (testsupport/
// ArcReference.*) on seeded drawings built to meet its rules, with the index
// at its defaults and forced fine: the counts, the marks, and every entry of
// the cut model (kind, place, every field's bits) must be the reference's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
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

}  // namespace
