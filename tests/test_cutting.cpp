// The counts and the cutting pass on small drawings whose result is known,
// the status texts, and the inputs on which the bare loop never ends.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "CuttingOracle.h"
#include "Cutting.h"
#include "MyFunc.h"
#include "SegmentGen.h"

namespace {

struct TSegment {
    double x1, y1, x2, y2;
    bool operator==(const TSegment&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TSegment& s) {
    return os << "(" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2 << ")";
}

void Fill(TJGdata& jg, const std::vector<TSegment>& segs) {
    for (const TSegment& s : segs) AddLine(jg, s.x1, s.y1, s.x2, s.y2);
}

std::vector<TSegment> Lines(const TJGdata& jg) {
    std::vector<TSegment> r;
    for (int k = 0; k < jg.EntLineN; ++k) {
        const TJwwEntLine& l = jg.EntLine[k];
        r.push_back({l.x1, l.y1, l.x2, l.y2});
    }
    return r;
}

struct TResult {
    int targets, crossings;
    std::vector<TSegment> lines;
};

TResult CountAndCut(const std::vector<TSegment>& segs, bool curves = false) {
    TJGdata jg;
    Fill(jg, segs);
    TNullStatus quiet;
    TResult r;
    r.targets = CountTargetLines(jg, curves, quiet);
    r.crossings = CountCrossings(jg, curves, quiet);
    CutAtCrossings(jg, curves, quiet);
    r.lines = Lines(jg);
    return r;
}

TEST(Cutting, TwoCrossingSegmentsBecomeFourMeetingAtTheCrossing) {
    TJGdata jg;
    AddLine(jg, 0, 0, 4, 4);
    AddLine(jg, 0, 4, 4, 0);
    TNullStatus quiet;
    EXPECT_EQ(CountCrossings(jg, false, quiet), 1);
    CutAtCrossings(jg, false, quiet);
    const std::vector<TSegment> want{{0, 0, 2, 2}, {0, 4, 2, 2}, {2, 2, 4, 4}, {2, 2, 4, 0}};
    EXPECT_EQ(Lines(jg), want);
    ASSERT_EQ(jg.EntN, 4);
    EXPECT_EQ(jg.EntNo[2].yn, 1);
    EXPECT_EQ(jg.EntNo[2].no, 2);
    EXPECT_EQ(jg.EntNo[3].no, 3);
    EXPECT_EQ(jg.EntLine.size(), 4u);  // trimmed to the count
}

TEST(Cutting, CountsAndCutsOfSmallDrawings) {
    struct TCase {
        const char* name;
        std::vector<TSegment> in;
        int crossings;
        std::vector<TSegment> out;
    };
    const TCase cases[] = {
        {"T-junction: only the crossed line is cut",
         {{2, 0, 2, 2}, {0, 2, 4, 2}}, 1,
         {{2, 0, 2, 2}, {0, 2, 2, 2}, {2, 2, 4, 2}}},
        {"corner: shared end, no cut", {{0, 0, 2, 0}, {2, 0, 2, 3}}, 0, {{0, 0, 2, 0}, {2, 0, 2, 3}}},
        {"three lines through one point, each cut once",
         {{0, 0, 4, 4}, {0, 4, 4, 0}, {0, 2, 4, 2}}, 3,
         {{0, 0, 2, 2}, {0, 4, 2, 2}, {0, 2, 2, 2}, {2, 2, 4, 4}, {2, 2, 4, 0}, {2, 2, 4, 2}}},
        {"collinear overlap is parallel", {{0, 0, 4, 0}, {2, 0, 6, 0}}, 0, {{0, 0, 4, 0}, {2, 0, 6, 0}}},
        {"two verticals never cross", {{0, 0, 0, 4}, {0, 2, 0, 6}}, 0, {{0, 0, 0, 4}, {0, 2, 0, 6}}},
        {"zero-length line on another cuts it and stays whole",
         {{1, 1, 1, 1}, {0, 1, 4, 1}}, 1,
         {{1, 1, 1, 1}, {0, 1, 1, 1}, {1, 1, 4, 1}}},
        // The first line keeps its start and shrinks from its end at each
        // crossing it still reaches (8, then 2); the crossing at 5 falls on
        // the piece 2..8, which the third vertical cuts as the outer line.
        {"one line crossed by three",
         {{0, 0, 10, 0}, {8, -1, 8, 1}, {2, -1, 2, 1}, {5, -1, 5, 1}}, 3,
         {{0, 0, 2, 0}, {8, -1, 8, 0}, {2, -1, 2, 0}, {5, -1, 5, 0}, {8, 0, 10, 0}, {8, 0, 8, 1},
          {2, 0, 5, 0}, {2, 0, 2, 1}, {5, 0, 5, 1}, {5, 0, 8, 0}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TResult r = CountAndCut(c.in);
        EXPECT_EQ(r.crossings, c.crossings);
        EXPECT_EQ(r.lines, c.out);
    }
}

// x1 - x2 counts as vertical strictly between -1.5e-8 and 0.5e-8; slopes
// count as parallel when their difference lies in the same band.
TEST(Cutting, SnappingBandEdges) {
    struct TCase {
        const char* name;
        TSegment a, b;
        int crossings;
    };
    const TCase cases[] = {
        // b against the vertical a at x = 0.5e-8: b is vertical itself (no
        // crossing) only when its x1 falls short of its x2.
        {"x1 exceeds x2 by 1e-8: not vertical", {0.5e-8, -1, 0.5e-8, 1}, {1e-8, -1, 0, 0.5}, 1},
        {"x1 falls short of x2 by 1e-8: vertical", {0.5e-8, -1, 0.5e-8, 1}, {0, -1, 1e-8, 0.5}, 0},
        // b from (0, -d/2) to (1, d/2) has slope d against the horizontal a.
        {"slope difference -0.4e-8: parallel", {-1, 0, 2, 0}, {0, -0.2e-8, 1, 0.2e-8}, 0},
        {"slope difference -1.4e-8: parallel", {-1, 0, 2, 0}, {0, -0.7e-8, 1, 0.7e-8}, 0},
        {"slope difference -1.6e-8: crossing", {-1, 0, 2, 0}, {0, -0.8e-8, 1, 0.8e-8}, 1},
        {"slope difference 0.6e-8: crossing", {-1, 0, 2, 0}, {0, 0.3e-8, 1, -0.3e-8}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TResult r = CountAndCut({c.a, c.b});
        EXPECT_EQ(r.crossings, c.crossings);
        EXPECT_EQ(r.lines.size(), c.crossings ? 4u : 2u);
    }
}

TEST(Cutting, CrossingJustBeyondAnEndStretchesTheLine) {
    const double x = 1 + 5e-9;  // beyond a's end by more than 1e-10, less than 1e-8
    const TResult r = CountAndCut({{0, 0, 1, 0}, {x, -1, x, 1}});
    EXPECT_EQ(r.crossings, 1);
    const std::vector<TSegment> want{{0, 0, x, 0}, {x, -1, x, 0}, {x, 0, 1, 0}, {x, 0, x, 1}};
    EXPECT_EQ(r.lines, want);
}

TEST(Cutting, TargetLinesFollowAttrBit4AndTheCurveSwitch) {
    struct TCase {
        int attr, crv;
        bool curves, target;
    };
    const TCase cases[] = {
        {0, 0, false, true},  {1 | 2 | 8 | 16, 0, false, true}, {4, 0, false, false}, {4, 0, true, false},
        {0, 2, false, false}, {0, 2, true, true},                {4, 2, true, false},  {0, -1, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("attr " + std::to_string(c.attr) + " crv " + std::to_string(c.crv) +
                     (c.curves ? " curves on" : " curves off"));
        TJGdata jg;
        TJwwEntAttr special;
        special.Attr = c.attr;
        special.Col = 5;
        AddLine(jg, 0, 0, 4, 4, special, c.crv);
        AddLine(jg, 0, 4, 4, 0);
        TNullStatus quiet;
        EXPECT_EQ(CountTargetLines(jg, c.curves, quiet), c.target ? 2 : 1);
        EXPECT_EQ(CountCrossings(jg, c.curves, quiet), c.target ? 1 : 0);
        CutAtCrossings(jg, c.curves, quiet);
        ASSERT_EQ(jg.EntLineN, c.target ? 4 : 2);
        if (c.target) {  // the piece keeps every attribute and the curve number
            EXPECT_EQ(jg.EntLine[2].att.Attr, c.attr);
            EXPECT_EQ(jg.EntLine[2].att.Col, 5);
            EXPECT_EQ(jg.EntLine[2].CrvNo, c.crv);
        }
    }
}

TEST(Cutting, FewerThanTwoLinesChangeNothing) {
    for (int n = 0; n <= 1; ++n) {
        TJGdata jg;
        if (n) AddLine(jg, 0, 0, 1, 1);
        TRecordingStatus st;
        EXPECT_EQ(CountCrossings(jg, false, st), 0);
        CutAtCrossings(jg, false, st);
        EXPECT_EQ(jg.EntLineN, n);
        EXPECT_EQ(jg.EntLine.size(), static_cast<std::size_t>(n));
        EXPECT_EQ(jg.EntN, n);
        // No pair, so no step text; the opening text of the pass is all.
        EXPECT_EQ(st.texts, std::vector<std::u16string>{u"線分データ参照中です"});
    }
}

TEST(Cutting, StatusTextsAndTheGrowingDenominator) {
    TJGdata jg;
    AddLine(jg, 0, 0, 4, 4);
    AddLine(jg, 0, 4, 4, 0);
    AddLine(jg, 9, 9, 9, 8, TJwwEntAttr{0, 0, 0, 0, 0, 0, 4});  // not a target: still a step
    TRecordingStatus st;
    CountTargetLines(jg, false, st);
    CountCrossings(jg, false, st);
    CutAtCrossings(jg, false, st);
    const std::vector<std::u16string> want{
        u"対象線分数算出中(1／3)", u"対象線分数算出中(2／3)", u"対象線分数算出中(3／3)",
        u"交点数算出中(1／3)",     u"交点数算出中(2／3)",
        u"線分データ参照中です",
        u"線分切断処理中(1／3)",   u"線分切断処理中(2／5)", u"線分切断処理中(3／5)",
        u"線分切断処理中(4／5)",
    };
    EXPECT_EQ(st.texts, want);
}

// A display that wants a text only now and then gets the current one when it
// does, and always the last text of each loop.
TEST(Cutting, ThrottledStatusStillGetsEveryLoopsLastText) {
    class TSometimes : public TStatusDisplay {
    public:
        bool Due() override { return ++asked_ % 7 == 1; }
        void Show(const TStatusStep& s) override { texts.push_back(StepText(s)); }
        std::vector<std::u16string> texts;

    private:
        int asked_ = 0;
    };
    TJGdata fast, oracle;
    MakeSparse(fast, 60, 3);
    MakeSparse(oracle, 60, 3);
    TSometimes some;
    TRecordingStatus all;
    CountCrossings(fast, false, some);
    OracleCountCrossings(oracle, false, all);
    const std::size_t counted = some.texts.size();
    CutAtCrossings(fast, false, some);
    OracleCutAtCrossings(oracle, false, all);
    ASSERT_GT(some.texts.size(), 2u);
    EXPECT_LT(some.texts.size(), all.texts.size() / 3);
    // In the order of the full sequence, ending with each loop's last text.
    std::size_t at = 0;
    for (const std::u16string& t : some.texts) {
        while (at < all.texts.size() && all.texts[at] != t) ++at;
        ASSERT_LT(at, all.texts.size()) << "not a text of the loops, or out of order";
    }
    EXPECT_EQ(some.texts[counted - 1], u"交点数算出中(59／60)");
    EXPECT_EQ(some.texts.back(), all.texts.back());
}

// Selections on which the bare loop goes on cutting slivers (it ran past ten
// times the pieces of the mended pass and was stopped there): the pass ends,
// with the oracle's result.
TEST(Cutting, EndsWhereTheBareLoopNeverDid) {
    struct TCase {
        std::string name;
        std::function<void(TJGdata&)> make;
    };
    std::vector<TCase> cases;
    for (int seed = 1; seed <= 3; ++seed)
        cases.push_back({"300 sparse segments, seed " + std::to_string(seed),
                         [seed](TJGdata& jg) { MakeSparse(jg, 300, seed); }});
    for (int k = 3; k <= 5; ++k)
        cases.push_back({std::to_string(k) + " lines through one point, 1e-7 rad apart", [k](TJGdata& jg) {
                             for (int t = 0; t < k; ++t) {
                                 const double an = 0.3 + t * 1e-7;
                                 AddLine(jg, 1 - 2 * std::cos(an), 1 - 2 * std::sin(an), 1 + 3 * std::cos(an),
                                         1 + 3 * std::sin(an));
                             }
                         }});
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TJGdata fast, oracle, bare;
        c.make(fast);
        c.make(oracle);
        c.make(bare);
        TNullStatus quiet;
        CutAtCrossings(fast, false, quiet);
        ASSERT_TRUE(OracleCutAtCrossings(oracle, false, quiet));
        EXPECT_EQ(Lines(fast), Lines(oracle));
        TOracleOptions unmended;
        unmended.mend = false;
        unmended.pieceLimit = 10LL * fast.EntLineN;
        EXPECT_FALSE(OracleCutAtCrossings(bare, false, quiet, unmended));
    }
}

}  // namespace

// Dense parts inside a large drawing: the walks of the pass read a few grid
// entries per candidate (3 to 5 here), not the whole crowd of a part's cell.
// Without zones the detail reads over 400 and the small parts over 30 (the
// second check shows it fails then).
namespace {

// Grid entries the cutting pass's walks read per candidate pair.
double EntriesPerCandidate(TJGdata& jg, const TCutTuning& tuning) {
    TCutStats stats;
    TNullStatus quiet;
    CutAtCrossings(jg, TCutOptions{false, tuning, &stats}, quiet);
    EXPECT_GT(stats.candidates, 0u);
    return static_cast<double>(stats.entriesRead) / static_cast<double>(stats.candidates);
}

}  // namespace

// The walks read few grid entries per candidate wherever the lines crowd:
// a detail wherever the cell borders fall, many small parts, details at
// scales 10^6 apart side by side or nested, and stray lines up to 10^15 away
// (which once stretched the grid until the whole drawing shared one cell).
// Without zones the dense parts cost far more, which shows that the drawings
// need them.
TEST(CuttingIndex, ReadsFewEntriesPerCandidateInDenseParts) {
    struct TDrawing {
        std::string name;
        std::function<void(TJGdata&)> make;
    };
    std::vector<TDrawing> drawings = {
        {"one detail", [](TJGdata& jg) { MakeDetail(jg, 120, 120, 20, 3); }},
        {"400 small parts", [](TJGdata& jg) { MakeTiles(jg, 400, 3); }},
        {"a detail and strays", [](TJGdata& jg) {
             MakeDetail(jg, 120, 120, 20, 3);
             AddStrays(jg, 5, 3);
         }},
        {"one stray", [](TJGdata& jg) {
             MakeDetail(jg, 120, 120, 20, 3);
             AddLine(jg, 1e12, 1e12, 1e12 + 10, 1e12 + 5);
         }},
    };
    // A detail at other places, so across other cell borders.
    for (int seed = 4; seed <= 6; ++seed)
        drawings.push_back({"one detail, seed " + std::to_string(seed),
                            [seed](TJGdata& jg) { MakeDetail(jg, 120, 120, 20, static_cast<std::uint64_t>(seed)); }});
    for (const TDrawing& d : drawings) {
        SCOPED_TRACE(d.name);
        auto ratio = [&](const TCutTuning& tuning) {
            TJGdata jg;
            MakeSparse(jg, 20000, 3);
            d.make(jg);
            ShuffleLines(jg, 3);
            return EntriesPerCandidate(jg, tuning);
        };
        EXPECT_LT(ratio(TCutTuning{}), 8.0);
        EXPECT_GT(ratio(TCutTuning{.zoneCrowded = 1 << 30}), 8.0);
    }
    // Details of side 10 to 0.001 on a sheet of side 1000 (sparse segments):
    // side by side, and each inside the one before.
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "nested" : "side by side");
        auto ratio = [&](const TCutTuning& tuning) {
            TJGdata jg;
            MakeMultiScale(jg, 20000, 400, {10, 1, 0.1, 0.01, 0.001}, nested, 3);
            AddStrays(jg, 5, 4);
            return EntriesPerCandidate(jg, tuning);
        };
        EXPECT_LT(ratio(TCutTuning{}), 8.0);
        EXPECT_GT(ratio(TCutTuning{.zoneCrowded = 1 << 30}), 8.0);
    }
}
