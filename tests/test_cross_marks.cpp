// The crossings a picture marks must be exactly the crossings that the
// counting counts, tolerances, curves and odd coordinates included: as many
// as the quadratic loop counts, and as the count in cell order counts.
#include <gtest/gtest.h>

#include "CrossMarks.h"
#include "Cutting.h"
#include "CuttingOracle.h"
#include "SegmentGen.h"
#include "StatusDisplay.h"

namespace {

// Returns the count of the quadratic oracle, and on the way expects CountCrossings with
// spatialCountMin set to zero to reach the same number.
int Counted(const TJGdata& jg, bool curves) {
    TNullStatus quiet;
    const int literal = OracleCountCrossings(jg, curves, quiet);
    EXPECT_EQ(CountCrossings(jg, TCutOptions{curves, TCutTuning{.spatialCountMin = 0}}, quiet), literal);
    return literal;
}

TEST(CrossMarks, MarkExactlyTheCountedCrossings) {
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        for (bool curves : {false, true}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (curves ? " curves" : ""));
            TJGdata tricky, wild, tiny, sparse;
            MakeTricky(tricky, 400, seed);
            MakeTricky(wild, 300, seed, true);
            MakeTricky(tiny, 300, seed, false, 1e-6, 12345.678);
            MakeSparse(sparse, 2000, seed);
            const char* names[] = {"tricky", "wild", "tiny", "sparse"};
            int k = 0;
            for (const TJGdata* jg : {&tricky, &wild, &tiny, &sparse}) {
                // The names follow the order of the pointer list, so k must advance once per
                // drawing.
                SCOPED_TRACE(names[k++]);
                // Both limits are set high enough that every search here should finish;
                // completeness is checked, then the marked points must equal the counted crossings
                // one for one.
                TCrossMarks marks = FindCrossMarks(*jg, curves, 1000000, 1000000000);
                EXPECT_TRUE(marks.complete);
                EXPECT_EQ(static_cast<int>(marks.points.size()), Counted(*jg, curves));
            }
        }
    }
}

TEST(CrossMarks, StopAtTheirLimitsAndSaySo) {
    TJGdata grid;
    MakeGridDrawing(grid, 30, 30, 7);  // about 900 crossings
    const int counted = Counted(grid, false);
    ASSERT_GT(counted, 100);
    TCrossMarks all = FindCrossMarks(grid, false, 100000, 100000000);
    EXPECT_TRUE(all.complete);
    EXPECT_EQ(static_cast<int>(all.points.size()), counted);
    // A first limit of 100, below the more than 100 counted, stops the marking at exactly 100
    // points and clears complete.
    TCrossMarks few = FindCrossMarks(grid, false, 100, 100000000);
    EXPECT_FALSE(few.complete);
    EXPECT_EQ(few.points.size(), 100u);
    // Only the second limit is small here (50); it also clears complete, and the point count is
    // left unchecked.
    TCrossMarks cheap = FindCrossMarks(grid, false, 100000, 50);
    EXPECT_FALSE(cheap.complete);
}

}  // namespace
