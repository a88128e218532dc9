// The cutting's spatial grid: a query finds every listed line whose box
// overlaps its own, whichever level the line is listed on, and the level
// rules that let the crossing count meet each pair once.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "CutGrid.h"
#include "SegmentGen.h"

using namespace cutting;

namespace {

// 100 by 100 fine cells of side 1 over the extent.
TCutGrid MakeGrid() {
    TCutGrid g;
    g.Reset(TCutBox{0, 0, 100, 100}, 10000);
    return g;
}

bool Overlap(const TCutBox& a, const TCutBox& b) {
    return !(a.x0 > b.x1 || b.x0 > a.x1 || a.y0 > b.y1 || b.y0 > a.y1);
}

std::vector<int> Found(const TCutGrid& g, const TCutBox& q, int lo = -1, int hi = 1 << 30, int own = -1) {
    std::vector<int> out;
    g.Collect(g.Cells(q), lo, hi, out, own);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

bool Has(const std::vector<int>& v, int e) { return std::binary_search(v.begin(), v.end(), e); }

TEST(CutGrid, LongSlantingBoxesAloneGoToCoarserLevels) {
    const TCutGrid g = MakeGrid();
    struct TCase {
        TCutBox box;
        bool fine;
    } cases[] = {
        {{10.5, 10.5, 11.5, 11.5}, true},   // a few cells
        {{0.5, 40.2, 99.5, 40.3}, true},    // a long horizontal wall: one row
        {{40.2, 0.5, 41.5, 99.5}, true},    // a long vertical one: two columns
        {{10.5, 10.5, 17.5, 17.5}, true},   // 8 by 8 cells
        {{10.5, 10.5, 18.5, 18.5}, false},  // 9 by 9 cells
        {{5, 5, 95, 60}, false},            // a long slanting line's box
    };
    for (const TCase& c : cases) {
        const TCellRange r = g.Cells(c.box);
        EXPECT_EQ(r.level == 0, c.fine) << c.box.x0 << " " << c.box.y0 << " " << c.box.x1 << " " << c.box.y1;
    }
}

// Random boxes of every shape, some loaded in bulk and some appended: each
// query must find every line after lo whose box overlaps its own.
TEST(CutGrid, QueriesFindEveryOverlappingLineOnEveryLevel) {
    TRng rng(7);
    auto randomBox = [&] {
        const double w = rng.Chance(0.3) ? rng.Range(0, 90) : rng.Range(0, 3);
        const double h = rng.Chance(0.3) ? rng.Range(0, 90) : rng.Range(0, 3);
        const double x = rng.Range(-5, 100 - w / 2), y = rng.Range(-5, 100 - h / 2);
        return TCutBox{x, y, x + w, y + h};
    };
    std::vector<TCutBox> boxes(400);
    for (TCutBox& b : boxes) b = randomBox();

    TCutGrid g = MakeGrid();
    const int bulk = 250;
    for (int k = 0; k < bulk; ++k) g.CountStatic(g.Cells(boxes[k]));
    g.EndCount();
    for (int k = 0; k < bulk; ++k) g.PlaceStatic(k, g.Cells(boxes[k]));
    for (int k = bulk; k < static_cast<int>(boxes.size()); ++k) g.Append(k, g.Cells(boxes[k]));

    int levelsSeen = 0;
    for (const TCutBox& b : boxes) levelsSeen += g.Cells(b).level != 0;
    ASSERT_GT(levelsSeen, 50);  // the coarse levels take part

    for (int q = 0; q < 300; ++q) {
        const TCutBox query = randomBox();
        const int lo = rng.Below(static_cast<int>(boxes.size()));
        const std::vector<int> found = Found(g, query, lo);
        for (int e = lo + 1; e < static_cast<int>(boxes.size()); ++e) {
            if (Overlap(query, boxes[e])) {
                ASSERT_TRUE(Has(found, e)) << "query " << q << " line " << e;
            }
        }
        for (int e : found) ASSERT_GT(e, lo);
    }
}

TEST(CutGrid, AGrownBoxIsFoundInItsNewCells) {
    TCutGrid g = MakeGrid();
    const TCutBox before{10.5, 10.5, 60.5, 60.5};
    const TCutBox grown{10.5, 10.5, 90.5, 90.5};
    const TCutBox corner{85.2, 85.2, 85.4, 85.4};
    g.Append(0, g.Cells(before));
    ASSERT_NE(g.Cells(before).level, 0);
    EXPECT_FALSE(Has(Found(g, corner), 0));
    g.Extend(0, g.Cells(grown));
    EXPECT_TRUE(Has(Found(g, corner), 0));
    EXPECT_TRUE(Has(Found(g, TCutBox{20, 20, 21, 21}), 0));
}

// With its own level given, a query skips the earlier levels, takes only
// the later lines on its own, and every line on later levels.
TEST(CutGrid, OwnLevelMeetsEachPairFromOneSide) {
    TCutGrid g = MakeGrid();
    const TCutBox big{5.5, 5.5, 95.5, 95.5};
    const TCutBox small1{40.2, 40.2, 40.8, 40.8};
    const TCutBox small2{40.4, 40.4, 41.2, 41.2};
    g.CountStatic(g.Cells(small1));
    g.CountStatic(g.Cells(big));
    g.CountStatic(g.Cells(small2));
    g.EndCount();
    g.PlaceStatic(0, g.Cells(small1));
    g.PlaceStatic(1, g.Cells(big));
    g.PlaceStatic(2, g.Cells(small2));
    const int fine = g.LevelIndex(g.Cells(small1));
    const int coarse = g.LevelIndex(g.Cells(big));
    ASSERT_EQ(fine, 0);
    ASSERT_GT(coarse, 0);

    EXPECT_EQ(Found(g, small1, 0, 3, fine), (std::vector<int>{1, 2}));
    EXPECT_EQ(Found(g, small2, 2, 3, fine), (std::vector<int>{1}));
    EXPECT_EQ(Found(g, big, 1, 3, coarse), (std::vector<int>{}));
    // Without a level every line after lo is taken.
    EXPECT_EQ(Found(g, big, -1, 3), (std::vector<int>{0, 1, 2}));
}

}  // namespace
