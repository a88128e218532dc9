// The arc mode's step as a whole: where the pieces go in the model, and a
// result that depends on no thread count or index tuning.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CurveGen.h"
#include "Cutting.h"
#include "ModelDump.h"
#include "SegmentGen.h"

namespace {

void AddText(TJGdata& jg) { AddEntityRecord(jg, ynText, jg.EntTextN, jg.EntText); }

// Lines, circles, circle arcs and tilted ellipse arcs, dense enough that
// many meet, some at shared ends.
void MakeMixed(TJGdata& jg, int n, std::uint64_t seed) {
    TRng rng(seed);
    for (int i = 0; i < n; ++i) {
        const double x = rng.Range(0, 50), y = rng.Range(0, 50);
        switch (rng.Below(4)) {
        case 0: AddLine(jg, x, y, x + rng.Range(-15, 15), y + rng.Range(-15, 15)); break;
        case 1: AddCircle(jg, x, y, rng.Range(0.5, 8)); break;
        case 2: AddArc(jg, x, y, rng.Range(0.5, 8), rng.Range(-360, 360), rng.Range(-360, 360)); break;
        default:
            AddArc(jg, x, y, rng.Range(0.5, 8), rng.Range(0, 360), rng.Range(0, 360), rng.Range(0.2, 3),
                   rng.Range(-90, 90));
        }
        // Every fourth line starts where the previous entity's line ended.
        if (i % 4 == 3 && jg.EntLineN > 0) {
            const TJwwEntLine& l = jg.EntLine[static_cast<std::size_t>(jg.EntLineN) - 1];
            AddLine(jg, l.x2, l.y2, l.x2 + rng.Range(-5, 5), l.y2 + rng.Range(-5, 5));
        }
    }
}

TEST(ArcStep, PiecesFollowAllEntitiesInTheirParentsOrder) {
    TJGdata jg;
    AddLine(jg, -2, 0, 2, 0);   // entry 0: cut at x = -1 and 1
    AddText(jg);                // entry 1
    AddCircle(jg, 0, 0, 1);     // entry 2
    AddArc(jg, 0, 0, 1, 300, 60);  // entry 3: on the circle; it ends on it
    AddLine(jg, 0.9, -2, 0.9, 2);  // entry 4
    TNullStatus quiet;
    TCutOptions arcs;
    arcs.arcs = true;
    EXPECT_EQ(CountTargetLines(jg, arcs, quiet), 4);
    CutAtCrossings(jg, arcs, quiet);

    // The original entries keep their kinds, except the circle's, which its
    // first arc (from its smallest cut angle) takes.
    std::string kinds;
    for (int e = 0; e < jg.EntN; ++e) kinds += std::to_string(jg.EntNo[static_cast<std::size_t>(e)].yn);
    // The first line: cut at x = -1, 0.9 and 1 (the circle and the arc meet
    // it at 1 alike): 3 more pieces. The circle: cut at 0 and 180 degrees
    // by the first line, at 60 and 300 where the arc ends, at +-25.8 by the
    // vertical line: 6 arcs. The arc: at 0 and +-25.8 degrees, not by the
    // circle it lies on: 3 more. The vertical line: at y = 0 and where it
    // crosses the circle and the arc alike: 3 more.
    EXPECT_EQ(kinds, "14331" "111" "33333" "333" "111");
    const TJwwEntArc& first = jg.EntArc[static_cast<std::size_t>(jg.EntNo[2].no)];
    EXPECT_EQ(first.sa, 0.0);
    EXPECT_NEAR(first.ea, std::acos(0.9) * 180 / M_PI, 1e-9);
    // The line keeps its start; its pieces run along it.
    EXPECT_EQ(jg.EntLine[0].x1, -2);
    EXPECT_EQ(jg.EntLine[0].x2, -1);
    // The arc across 0 degrees keeps its sa; its other pieces start in
    // [0, 360) and end their span later.
    EXPECT_EQ(jg.EntArc[0].sa, 300);
    for (int e = 13; e < 16; ++e) {
        const TJwwEntArc& a = jg.EntArc[static_cast<std::size_t>(jg.EntNo[static_cast<std::size_t>(e)].no)];
        EXPECT_GE(a.sa, 0);
        EXPECT_LT(a.sa, 360);
        EXPECT_GT(a.ea, a.sa);
    }
}

TEST(ArcStep, ResultDependsOnNoThreadCountNorTuning) {
    for (const std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::string expected;
        int expectedCount = -1;
        for (const TCutTuning& tuning : {TCutTuning{.workers = 1}, TCutTuning{.workers = 4},
                                         TCutTuning{.spatialCountMin = 0, .zoneCrowded = 2, .zoneFactor = 1,
                                                    .workers = 3}}) {
            TJGdata jg;
            MakeMixed(jg, 400, seed);
            TNullStatus quiet;
            TCutOptions options{false, tuning};
            options.arcs = true;
            const int count = CountCrossings(jg, options, quiet);
            CutAtCrossings(jg, options, quiet);
            const std::string dump = DumpModel(jg);
            if (expected.empty()) {
                expected = dump;
                expectedCount = count;
                EXPECT_GT(count, 100);
            } else {
                EXPECT_EQ(count, expectedCount);
                EXPECT_TRUE(dump == expected);
            }
        }
    }
}

// The count hands its cut points to the cut; the cut takes them only for
// the model they were found on.
TEST(ArcStep, CutUsesTheCountsPointsOnlyForTheModelCounted) {
    TCutOptions options;
    options.arcs = true;
    TNullStatus quiet;
    auto cutFresh = [&](void (*change)(TJGdata&)) {
        TJGdata jg;
        MakeMixed(jg, 300, 7);
        change(jg);
        CutAtCrossings(jg, options, quiet);
        return DumpModel(jg);
    };
    auto cutWithKept = [&](void (*change)(TJGdata&)) {
        TJGdata jg;
        MakeMixed(jg, 300, 7);
        TArcFoundPtr found;
        CountCrossings(jg, options, quiet, &found);
        EXPECT_TRUE(found != nullptr);
        change(jg);
        CutAtCrossings(jg, options, quiet, found);
        return DumpModel(jg);
    };
    struct TCase {
        const char* name;
        void (*change)(TJGdata&);
    } cases[] = {
        {"unchanged", [](TJGdata&) {}},
        {"a line moved", [](TJGdata& jg) { jg.EntLine[3].x2 += 7; }},
        {"a circle grown", [](TJGdata& jg) { jg.EntCirc[0].cr *= 2; }},
        {"an arc no target", [](TJGdata& jg) { jg.EntArc[1].att.Attr |= 4; }},
        {"a line added", [](TJGdata& jg) { AddLine(jg, 0, 0, 50, 50); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(cutWithKept(c.change) == cutFresh(c.change));
    }
}

}  // namespace
