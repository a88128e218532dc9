// The reorderings of the seeded selections: the benchmarks compare one
// selection in two orders, so an order must keep every line as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "SegmentGen.h"

namespace {

using TLineKey = std::tuple<double, double, double, double, int, int, int, int, int>;

std::vector<TLineKey> Keys(const TJGdata& jg) {
    std::vector<TLineKey> r;
    for (int k = 0; k < jg.EntLineN; ++k) {
        const TJwwEntLine& l = jg.EntLine[static_cast<std::size_t>(k)];
        r.emplace_back(l.x1, l.y1, l.x2, l.y2, l.att.LGrp, l.att.Lay, l.att.Col, l.att.Ltp, l.CrvNo);
    }
    return r;
}

// The mean distance from each line's midpoint to the next one's.
double MeanStep(const TJGdata& jg) {
    double sum = 0;
    for (int k = 1; k < jg.EntLineN; ++k) {
        const TJwwEntLine& a = jg.EntLine[static_cast<std::size_t>(k - 1)];
        const TJwwEntLine& b = jg.EntLine[static_cast<std::size_t>(k)];
        sum += std::hypot((b.x1 + b.x2 - a.x1 - a.x2) / 2, (b.y1 + b.y2 - a.y1 - a.y2) / 2);
    }
    return sum / (jg.EntLineN - 1);
}

TEST(SegmentGen, SpatialOrderKeepsEveryLineAndPutsNeighboursNextToEachOther) {
    TJGdata jg;
    MakeSparse(jg, 4096, 7);
    std::vector<TLineKey> before = Keys(jg);
    const double shuffledStep = MeanStep(jg);
    SortLinesSpatially(jg);
    std::vector<TLineKey> after = Keys(jg);
    ASSERT_EQ(jg.EntLineN, 4096);
    EXPECT_NE(before, after);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    // 4096 midpoints in a square of side 100000 lie about 1560 apart; in a
    // random order consecutive ones lie about half the side apart.
    EXPECT_GT(shuffledStep, 40000);
    EXPECT_LT(MeanStep(jg), 3000);
}

TEST(SegmentGen, SpatialOrderFollowsAConnectedCurveOnALattice) {
    // Midpoints on a 16 x 16 lattice whose extent maps each lattice step to
    // 4096 cells (the far row and column at 16 clamp into the last cells), so
    // consecutive lattice points in the order must be lattice neighbours.
    TJGdata jg;
    for (int i = 15; i >= 0; --i)
        for (int j = 0; j < 16; ++j) AddLine(jg, i - 0.25, j, i + 0.25, j);
    AddLine(jg, 16, 16, 16, 16);
    SortLinesSpatially(jg);
    int previous = -1;
    for (int k = 0; k < jg.EntLineN; ++k) {
        const TJwwEntLine& l = jg.EntLine[static_cast<std::size_t>(k)];
        if (l.x1 == 16) continue;
        if (previous >= 0) {
            const TJwwEntLine& p = jg.EntLine[static_cast<std::size_t>(previous)];
            EXPECT_EQ(std::fabs(l.x1 - p.x1) + std::fabs(l.y1 - p.y1), 1) << "at line " << k;
        }
        previous = k;
    }
}

}  // namespace
