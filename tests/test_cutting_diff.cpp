// The counts and the cutting pass against the plain quadratic loops, on many
// seeded selections built to meet the tolerances: the line list, the entity
// index, the counts and every status text must be the same, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "CuttingOracle.h"
#include "CutOptions.h"
#include "Cutting.h"
#include "SegmentGen.h"

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string Describe(const TJwwEntLine& l) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "crv %d attr %d col %d (%.17g, %.17g)-(%.17g, %.17g)", l.CrvNo,
                  l.att.Attr, l.att.Col, l.x1, l.y1, l.x2, l.y2);
    return buf;
}

// Fills the model; called twice to get two equal models.
using TMake = std::function<void(TJGdata&)>;

void ExpectSameModel(const TJGdata& fast, const TJGdata& oracle) {
    ASSERT_EQ(fast.EntLineN, oracle.EntLineN);
    ASSERT_EQ(fast.EntLine.size(), oracle.EntLine.size());
    for (int k = 0; k < fast.EntLineN; ++k) {
        const TJwwEntLine& a = fast.EntLine[k];
        const TJwwEntLine& b = oracle.EntLine[k];
        const bool same = a.att.IPNo == b.att.IPNo && a.att.LGrp == b.att.LGrp &&
                          a.att.Lay == b.att.Lay && a.att.Col == b.att.Col &&
                          a.att.Ltp == b.att.Ltp && a.att.Wid == b.att.Wid &&
                          a.att.Attr == b.att.Attr && a.CrvNo == b.CrvNo && SameBits(a.x1, b.x1) &&
                          SameBits(a.y1, b.y1) && SameBits(a.x2, b.x2) && SameBits(a.y2, b.y2);
        ASSERT_TRUE(same) << "line " << k << "\n fast:   " << Describe(a)
                          << "\n oracle: " << Describe(b);
    }
    ASSERT_EQ(fast.EntN, oracle.EntN);
    ASSERT_EQ(fast.EntNo.size(), oracle.EntNo.size());
    for (int k = 0; k < fast.EntN; ++k) {
        ASSERT_EQ(fast.EntNo[k].yn, oracle.EntNo[k].yn) << "entry " << k;
        ASSERT_EQ(fast.EntNo[k].no, oracle.EntNo[k].no) << "entry " << k;
    }
}

void CheckAgainstOracle(const TMake& make, bool curves, const TCutTuning& tuning = {}) {
    TJGdata fast, oracle;
    make(fast);
    make(oracle);
    const TCutOptions options{curves, tuning};
    TRecordingStatus fs, os;
    EXPECT_EQ(CountTargetLines(fast, options, fs), OracleCountTargetLines(oracle, curves, os));
    EXPECT_EQ(CountCrossings(fast, options, fs), OracleCountCrossings(oracle, curves, os));
    CutAtCrossings(fast, options, fs);
    ASSERT_TRUE(OracleCutAtCrossings(oracle, curves, os));
    ExpectSameModel(fast, oracle);
    ASSERT_EQ(fs.texts, os.texts);
}

#if JWCUT_SLOW_TESTS
constexpr int kCases = 1000;
#else
constexpr int kCases = 100;
#endif

// Seeds `first` .. `first + count - 1` of the tricky selections in a square of
// the given side; every eleventh has wild lines, every other one cuts curves.
void RunTricky(int first, int count, double side, double origin, const TCutTuning& tuning = {}) {
    for (int seed = first; seed < first + count; ++seed) {
        const int n = 4 + seed % 100;
        const bool wild = seed % 11 == 0;
        SCOPED_TRACE("side " + std::to_string(side) + " seed " + std::to_string(seed) + " n " +
                     std::to_string(n));
        CheckAgainstOracle([&](TJGdata& jg) { MakeTricky(jg, n, seed, wild, side, origin); },
                           seed % 2 == 0, tuning);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(CuttingDiff, TrickySelections) { RunTricky(1, kCases, 10, 0); }

// So small a drawing that stretched lines cross cell borders, far from 0 so
// that the coordinates' rounding is coarse.
TEST(CuttingDiff, TrickySelectionsNearTheGrid) { RunTricky(5001, kCases / 2, 1e-5, 1000); }

// Cells about as wide as the crossing tolerance: lines and pieces stretched
// into further cells must still be found, as must the outer line's.
TEST(CuttingDiff, CellsAsFineAsTheTolerance) {
    RunTricky(10001, kCases / 4, 1e-6, 0, TCutTuning{.cellsPerLine = 3000, .relayoutSlack = 4096});
}

// The grid laid out anew before every outer line, from the lines' current ends.
TEST(CuttingDiff, RelayoutBeforeEveryLine) {
    RunTricky(20001, kCases / 4, 1e-6, 0, TCutTuning{.cellsPerLine = 30, .relayoutSlack = -1000000000});
}

TEST(CuttingDiff, SparseAndGridDrawings) {
    const int n = JWCUT_SLOW_TESTS ? 3000 : 600;
    for (int seed = 1; seed <= 2; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CheckAgainstOracle([&](TJGdata& jg) { MakeSparse(jg, n, seed); }, false);
        CheckAgainstOracle([&](TJGdata& jg) { MakeGridDrawing(jg, n / 50, n / 60, seed); }, false);
        // Curves, bit 4 and near-tolerance features scattered through it.
        CheckAgainstOracle([&](TJGdata& jg) {
            MakeSparse(jg, n / 2, seed);
            MakeTricky(jg, 50, seed, false, 100000, 0);
            MakeGridDrawing(jg, 10, 10, seed);
        }, seed == 2);
    }
}

// Zones: crowded cells made at the least excuse (two entries), so that the
// tricky selections' lines are spread over zones within zones, and their
// pieces and stretched lines cross the zones' borders.
TEST(CuttingDiff, ZonesEverywhere) {
    RunTricky(30001, kCases / 4, 10, 0, TCutTuning{.cellsPerLine = 4, .zoneCrowded = 2, .zoneFactor = 1});
    RunTricky(40001, kCases / 4, 1e-6, 0,
              TCutTuning{.cellsPerLine = 30, .relayoutSlack = -1000000000, .zoneCrowded = 2, .zoneFactor = 1});
}

// Dense details inside a large sparse drawing, in shuffled order: the
// details get zones of their own with the default tuning.
TEST(CuttingDiff, DetailsInALargeDrawing) {
    const int n = JWCUT_SLOW_TESTS ? 3000 : 600;
    for (int seed = 1; seed <= 2; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CheckAgainstOracle([&](TJGdata& jg) {
            MakeSparse(jg, n, seed);
            MakeDetail(jg, 25, 25, 10, seed);
            MakeTiles(jg, 12, seed);
            ShuffleLines(jg, seed);
            MakeTricky(jg, 50, seed, seed == 2, 1, 50000);
        }, seed == 2);
    }
}

// Details at scales 10^6 apart, side by side and nested, stray lines 10^6
// to 10^15 away, and coordinates from a few values 10^-10 to 10^15 in size:
// the grid is laid out over the bulk of the lines, strays share its border
// cells, and zones go many levels deep. With the default tuning and with
// zones made at the least excuse.
TEST(CuttingDiff, ScalesAndStrays) {
    const TCutTuning everywhere{.cellsPerLine = 4, .zoneCrowded = 2, .zoneFactor = 1};
    const int n = JWCUT_SLOW_TESTS ? 1500 : 300;
    for (int seed = 1; seed <= 2; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        for (const TCutTuning& tuning : {TCutTuning{}, everywhere}) {
            for (const bool nested : {false, true}) {
                SCOPED_TRACE(nested ? "nested" : "side by side");
                CheckAgainstOracle([&](TJGdata& jg) {
                    MakeMultiScale(jg, n, 40, {10, 1, 0.1, 0.01, 0.001}, nested, seed);
                    AddStrays(jg, 4, seed);
                }, seed == 2, tuning);
            }
            CheckAgainstOracle([&](TJGdata& jg) {
                MakeTricky(jg, 60, seed, true, 1e-3, 7);
                AddStrays(jg, 6, seed);
                MakeTricky(jg, 30, seed + 10, false, 10, 1e9);
            }, seed == 1, tuning);
            for (int k = 0; k < 5; ++k) {
                SCOPED_TRACE("few values " + std::to_string(k));
                CheckAgainstOracle([&](TJGdata& jg) { MakeFewValues(jg, 20 + 10 * k, seed * 100 + k); }, false,
                                   tuning);
            }
        }
    }
}

// Long slanting lines, whose boxes cover most of the drawing: two hatched
// areas whose lines cross each other, over short lines, walls and tricky
// features.
void MakeHatchedDrawing(TJGdata& jg, int n, std::uint64_t seed) {
    MakeSparse(jg, n, seed);
    MakeHatching(jg, 25, seed);
    MakeTricky(jg, 50, seed, false, 100000, 0);
    MakeHatching(jg, 25, seed + 1);
    MakeGridDrawing(jg, 10, 10, seed);
}

TEST(CuttingDiff, HatchedDrawings) {
    const int n = JWCUT_SLOW_TESTS ? 3000 : 600;
    for (int seed = 1; seed <= 2; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        CheckAgainstOracle([&](TJGdata& jg) { MakeHatchedDrawing(jg, n, seed); }, seed == 2);
    }
}

// Large selections are counted in the grid's cell order, on several threads:
// here every selection is, and the count and the last status text must still
// be those of the line-order loop.
TEST(CuttingDiff, CrossingsCountedInCellOrder) {
    auto check = [](const TMake& make, bool curves) {
        TJGdata fast, oracle;
        make(fast);
        make(oracle);
        TRecordingStatus fs, os;
        const TCutOptions options{curves, TCutTuning{.spatialCountMin = 0, .zoneCrowded = 2, .zoneFactor = 1}};
        EXPECT_EQ(CountCrossings(fast, options, fs), OracleCountCrossings(oracle, curves, os));
        if (!os.texts.empty()) {
            ASSERT_FALSE(fs.texts.empty());
            EXPECT_EQ(fs.texts.back(), os.texts.back());
        }
    };
    for (int seed = 1; seed <= kCases; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        check([&](TJGdata& jg) { MakeTricky(jg, 4 + seed % 100, seed, seed % 5 == 0, 10, 0); }, seed % 2 == 0);
    }
    check([](TJGdata& jg) {
        MakeSparse(jg, 3000, 3);
        MakeTricky(jg, 50, 3, true, 100000, 0);
        MakeGridDrawing(jg, 10, 10, 3);
    }, true);
    check([](TJGdata& jg) { MakeHatchedDrawing(jg, 3000, 4); }, false);
    check([](TJGdata& jg) {
        MakeMultiScale(jg, 2000, 100, {10, 0.1, 0.001}, true, 6);
        AddStrays(jg, 5, 6);
    }, false);
    check([](TJGdata& jg) {
        MakeSparse(jg, 3000, 5);
        MakeDetail(jg, 30, 30, 10, 5);
        MakeTiles(jg, 20, 5);
        ShuffleLines(jg, 5);
    }, false);
}

}  // namespace
