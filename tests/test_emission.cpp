// Writing a model back: the emitters' commands and overrides, the two passes
// of S_EntAllp with its curve blocks, S_EntAll, and the Escape abort.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <tuple>
#include <random>
#include <string>
#include <vector>

#include "JwwEscape.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "QueuedLines.h"

namespace {

// Builds an attribute record from arguments in group, layer, colour order, which differs from the
// record's own field order: the ipno argument comes last but fills the first field. Line type
// defaults to 1, width and attribute bits to 0.
TJwwEntAttr Att(int lgrp, int lay, int col, int ltp = 1, int wid = 0, int attr = 0, int ipno = 0) {
    return TJwwEntAttr{ipno, lgrp, lay, col, ltp, wid, attr};
}

// Adds an entity as the reader does (index entry, count, block rule).
template <class T>
T& Add(TJGdata& g, int yn, int& count, std::vector<T>& list, const TJwwEntAttr& att) {
    // The index entry takes the count before it is raised, i.e. the zero-based slot the new
    // element is about to fill. For example, with two lines already present, the third line is
    // recorded as (ynLine, 2) and then stored at list[2].
    g.SetEntNo(yn, count);
    ++count;
    GrowByBlock(list, count);
    T& e = list[static_cast<std::size_t>(count) - 1];
    // Resets the slot so that nothing from earlier growth of the list leaks into the new entity.
    // The returned reference points into the std::vector, which may move its elements when it
    // grows, so callers set every field before the next Add to the same list.
    e = T{};
    e.att = att;
    return e;
}

// A curve number of 0 makes a plain line and a positive one makes a segment of that curve. The
// tests below expect negative numbers to be written as plain lines too.
void AddLine(TJGdata& g, const TJwwEntAttr& att, int crv, double x1, double y1, double x2, double y2) {
    auto& e = Add(g, ynLine, g.EntLineN, g.EntLine, att);
    e.CrvNo = crv;
    e.x1 = x1;
    e.y1 = y1;
    e.x2 = x2;
    e.y2 = y2;
}

void AddCircle(TJGdata& g, const TJwwEntAttr& att, double cx, double cy, double cr) {
    auto& e = Add(g, ynCircle, g.EntCircN, g.EntCirc, att);
    e.cx = cx;
    e.cy = cy;
    e.cr = cr;
}

// The Escape probe: counts the polls and holds the key down at poll pressAt.
int g_polls = 0;
// Polls are counted from 1, so a pressAt of 0 never matches and the key is never pressed. Probe
// reports the key down only on the single poll whose number equals g_pressAt.
int g_pressAt = 0;
bool Probe() { return ++g_polls == g_pressAt; }

// Each test starts with zeroed counters and the probe installed; TearDown puts back whatever probe
// was there before, so the hook does not outlive the test.
class Emission : public ::testing::Test {
protected:
    void SetUp() override {
        g_polls = 0;
        g_pressAt = 0;
        old_ = jwemit::SetEscapeProbe(&Probe);
    }
    void TearDown() override { jwemit::SetEscapeProbe(old_); }
    jwemit::EscapeProbe old_ = nullptr;
};

// ---- Single emitters.

TEST_F(Emission, LineCommandsInOrderThenTheRecord) {
    TJGdata g;
    g.WidF = true;
    AddLine(g, Att(2, 3, 4, 5, 6, 5), 0, 0, 0, 1, 2);
    g.S_Init();
    // The first call sends every attribute because nothing has been sent since S_Init; the second
    // sends only the attribute-bit commands and the record, since the state is unchanged.
    // Attribute 5 comes out as z1 and z3, one command for each set bit.
    g.S_EntLine(0, -1, -1, -1, -1, -1);
    g.S_EntLine(0, -1, -1, -1, -1, -1);
    EXPECT_EQ(Queue(g), (Lines{"lg2", "ly3", "lc4", "lt5", "lw6", "z1", "z3", "0 0 1 2", "z1", "z3", "0 0 1 2"}));
}

TEST_F(Emission, OverridesOfLayerGroupLayerColourTypeWidth) {
    TJGdata g;
    g.WidF = true;
    AddLine(g, Att(2, 3, 4, 5, 6), 0, 0, 0, 1, 0);
    AddCircle(g, Att(2, 3, 4, 5, 6), 0, 0, 1);
    g.S_Init();
    // The overrides follow the entity index: layer group, layer, colour, line type, width.
    g.S_EntLine(0, 16, -1, 9, 8, 7);   // 16 is no group: the line's own
    // The circle's layer 15 is written in hex as lyF, and colour, type and width go back to the
    // entity's own values after the line's overrides.
    g.S_EntCircle(0, 0, 15, -1, -1, -1);
    // A group of -2 and a layer of 16 both fall back to the line's own 2 and 3. Colour 4 and type
    // 5 were already sent by the circle, so only the width override 0 goes out.
    g.S_EntLine(0, -2, 16, -1, -1, 0);
    EXPECT_EQ(Queue(g), (Lines{"lg2", "ly3", "lc9", "lt8", "lw7", "0 0 1 0",
                               "lg0", "lyF", "lc4", "lt5", "lw6", "ci 0 0 1",
                               "lg2", "ly3", "lw0", "0 0 1 0"}));
}

TEST_F(Emission, PointsAndMarkersUsePointColour) {
    TJGdata g;
    g.WidF = true;
    // Points and markers send pn instead of lc and no line type. The point's attribute bit 1 gives
    // z1, while the marker, with no bits set, gets none.
    auto& p = Add(g, ynPnt, g.EntPntN, g.EntPnt, Att(0, 0, 3, 1, 2, 1));
    p.px = 1;
    p.py = 2;
    auto& m = Add(g, ynMark, g.EntMarkN, g.EntMark, Att(0, 0, 3, 1, 2));
    m.px = 3;
    m.py = 4;
    m.bai = 2;
    m.ang = 90;
    m.cod = 5;
    g.S_Init();
    g.S_EntTen(0, -1, -1, -1, -1);
    // The marker overrides point colour and width; its record carries position, bai, ang and cod
    // in that order.
    g.S_EntMark(0, -1, -1, 6, 4);
    EXPECT_EQ(Queue(g), (Lines{"lg0", "ly0", "pn3", "lw2", "z1", "pt 1 2", "pn6", "lw4", "pt 3 4 2 90 5"}));
}

TEST_F(Emission, TextSettingsAndTheirOverrides) {
    TJGdata g;
    // No lc is sent for text here. The text's own cn and cc fields are sent, the font follows as
    // cn"$ with its name, and no 1 is expected to write a cv record.
    auto& t = Add(g, ynText, g.EntTextN, g.EntText, Att(1, 2, 5, 1, 0, 2));
    t.no = 1;
    t.cc = 4;
    t.cn = 3;
    t.mw = 2.5;
    t.mh = 3;
    t.md = 0.5;
    t.fo = u"<F>";
    t.x1 = 10;
    t.y1 = 20;
    t.x2 = 0;
    t.y2 = 1;
    t.st = u"文字 ";
    g.S_Init();
    g.S_EntText(0, -1, -1, -1, -1);
    // Overriding the type with 7 and the colour with 6 switches to the explicit form "cn0 w h d
    // 7". The font is not sent again because it is unchanged, and the third, identical call sends
    // only z2 and the record.
    g.S_EntText(0, -1, -1, 7, 6);
    g.S_EntText(0, -1, -1, 7, 6);
    EXPECT_EQ(Queue(g), (Lines{"lg1", "ly2", "cn3", "cc4", "cn\"$<F>", "z2", "cv 10 20 0 1 \"文字 ",
                               "cn0 2.5 3 0.5 7", "cc6", "z2", "cv 10 20 0 1 \"文字 ",
                               "z2", "cv 10 20 0 1 \"文字 "}));
}

TEST_F(Emission, DimensionTakesLineAttributesAndTextSettings) {
    TJGdata g;
    g.WidF = true;
    // Group and layer come from the entity (lg4 ly0), while colour, type and width come from the
    // dimension's line (lc2 lt3 lw9). The attribute bits come from the entity: 16 gives z5.
    auto& d = Add(g, ynDim, g.EntDimN, g.EntDim, Att(4, 0, 1, 1, 0, 16));
    d.lin.att = Att(9, 9, 2, 3, 9);
    d.lin.CrvNo = 5;  // not written
    d.lin.x2 = 3;
    d.lin.y2 = 4;
    d.txt.att = Att(9, 9, 6);
    d.txt.no = 0;  // not written: a dimension text is always "cs"
    d.txt.cn = 0;
    d.txt.mw = 1.5;
    d.txt.mh = 2;
    d.txt.cc = 1;
    d.txt.fo = u"<G>";
    d.txt.x2 = 1;
    // txt.st is left empty, yet the expected text is "5", which matches the length of the line
    // from (0,0) to (3,4).
    g.S_Init();
    g.S_EntDim(0, -1, -1, -1, -1, -1, -1, -1);
    // The last two overrides replace the text's size colour (6 becomes 8) and its cc (1 becomes
    // 2); line attributes and font are already current, so they are not repeated.
    g.S_EntDim(0, -1, -1, -1, -1, -1, 8, 2);
    EXPECT_EQ(Queue(g), (Lines{"lg4", "ly0", "lc2", "lt3", "lw9", "cn0 1.5 2 0 6", "cc1", "cn\"$<G>", "z5",
                               "msg", "0 0 3 4", "cs 0 0 1 0 \"5",
                               "cn0 1.5 2 0 8", "cc2", "z5", "msg", "0 0 3 4", "cs 0 0 1 0 \"5"}));
}

TEST_F(Emission, SolidColourRule) {
    TJGdata g;
    g.WidF = true;
    auto& s2 = Add(g, ynSld2, g.EntSld2N, g.EntSld2, Att(0, 0, 10, 1, 2));
    // Colour 10 writes the entity's RGB value with it: 0x0000FF gives "lc10 255".
    s2.Color = 0x0000FF;
    s2.x2 = 1;
    auto& s3 = Add(g, ynSld3, g.EntSld3N, g.EntSld3, Att(0, 0, 4, 1, 3));
    s3.x2 = 1;
    s3.y3 = 1;
    auto& se = Add(g, ynSldE, g.EntSldEN, g.EntSldE, Att(0, 0, 10, 1, 5));
    se.Color = 0x0000FF;
    se.cr = 1;
    se.he = 1;
    g.S_Init();
    g.S_EntSolid2(0, -1, -1, -1, 0, -1);  // own colour 10: its own RGB value
    g.S_EntSolid3(0, -1, -1, -1, 0);      // no width command for 3-point solids
    // The elliptic solid goes back to colour 10 after the 3-point solid's lc4, so "lc10 255" is
    // sent again, along with its own width 5.
    g.S_EntSolidD(0, -1, -1, -1, 0, -1);
    // An override of colour 10 takes the given RGB value instead of the entity's: 0x00FF00 is
    // 65280.
    g.S_EntSolid3(0, -1, -1, 10, 0x00FF00);
    // Colour and RGB match what was just sent, so only the width override 7 goes out.
    g.S_EntSolid2(0, -1, -1, 10, 0x00FF00, 7);
    g.S_EntSolid3(0, -1, -1, 3, 0x00FF00);
    // 0x1000000 does not fit in 24 bits and is written as 0.
    g.S_EntSolid3(0, -1, -1, 10, 0x1000000);  // out of range: 0
    EXPECT_EQ(Queue(g), (Lines{"lg0", "ly0", "lc10 255", "lw2", "sl 0 0 1 0",
                               "lc4", "sl 0 0 1 0 0 1",
                               "lc10 255", "lw5", "se 0 0 1 1 0 0 0 0",
                               "lc10 65280", "sl 0 0 1 0 0 1",
                               "lw7", "sl 0 0 1 0",
                               "lc3", "sl 0 0 1 0 0 1",
                               "lc10 0", "sl 0 0 1 0 0 1"}));
}

// ---- Whole emissions.

// Curves apart in the index, between other entities; a plain line; a
// segment with a negative curve number; a block reference.
void BuildCurves(TJGdata& g) {
    const TJwwEntAttr a = Att(0, 0, 1);
    AddLine(g, a, 1, 0, 0, 1, 0);          // 0: curve 1
    AddCircle(g, a, 5, 5, 1);              // 1
    AddLine(g, a, 0, 0, 1, 1, 1);          // 2: plain
    AddLine(g, Att(0, 0, 3), 1, 1, 0, 2, 0);  // 3: curve 1, another colour
    AddLine(g, a, 2, 9, 9, 8, 8);          // 4: curve 2
    // Block references occupy an index position but produce no output.
    auto& b = Add(g, ynBlk, g.EntBlkN, g.EntBlk, a);  // 5: never written
    b.nam = u"BLOCK";
    AddLine(g, a, 1, 2, 0, 3, 0);          // 6: curve 1
    AddLine(g, Att(1, 0, 1, 1, 0, 1), 4, 7, 7, 7, 7);  // 7: curve 4, one segment of no length
    AddLine(g, a, -3, 0, 2, 1, 2);         // 8: negative: plain
}

TEST_F(Emission, CurvesComeOutAsOneBlockEachAfterEverythingElse) {
    TJGdata g;
    BuildCurves(g);
    g.CurLGrp = 2;
    g.CurLay = 5;
    g.S_Init();
    // Anything queued before the emission stays at the front of the queue.
    g.SendMem(u"hd");
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    // Pass 1 writes the circle and the plain and negative-numbered lines in index order. Pass 2
    // writes each curve number that has segments as a "pl" ... "#" block, and colour changes
    // inside a curve go out between its segments. The trailing lg2 ly5 restore CurLGrp and CurLay.
    EXPECT_EQ(Queue(g), (Lines{"hd", "lg0", "ly0", "lc1", "lt1", "ci 5 5 1", "0 1 1 1", "0 2 1 2",
                               // curve 1: three segments, the second in colour 3
                               "pl", "0 0 1 0", "lc3", "1 0 2 0", "lc1", "2 0 3 0", "#",
                               "pl", "9 9 8 8", "#",
                               // curve 3 has no segment; curve 4: no coordinates
                               "lg1", "ly0", "pl", "z1", "#",
                               "lg2", "ly5"}));
    // 9 index positions: one poll in pass 1; four curve numbers in pass 2.
    EXPECT_EQ(g_polls, 5);
}

TEST_F(Emission, BzFirstAndEmptyModel) {
    TJGdata g;
    // With Zusun set, each emission begins with "bz". An empty model makes no polls because there
    // are no positions, and it still ends by restoring layer group and layer.
    g.Zusun = true;
    g.S_Init();
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(Queue(g), (Lines{"bz", "lg0", "ly0"}));
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    // Reading the queue does not empty it: the second emission is appended after the first.
    EXPECT_EQ(Queue(g), (Lines{"bz", "lg0", "ly0", "bz"}));
    EXPECT_EQ(g_polls, 0);
}

TEST_F(Emission, LayerGroupOverride) {
    auto run = [](int a1) {
        TJGdata g;
        AddLine(g, Att(3, 4, 1), 0, 0, 0, 1, 0);
        AddCircle(g, Att(5, 4, 1), 0, 0, 1);
        g.S_Init();
        g.S_EntAllp(a1, -1, -1, -1, -1, -1, -1, 0);
        return Queue(g);
    };
    const Lines own{"lg3", "ly4", "lc1", "lt1", "0 0 1 0", "lg5", "ly4", "ci 0 0 1", "lg0", "ly0"};
    EXPECT_EQ(run(-1), own);
    EXPECT_EQ(run(16), own);
    // Group 16 counts as no override, like -1. With 0, both entities are written in group 0, so
    // the circle needs no lg, and the final restore only has to send the layer.
    EXPECT_EQ(run(0), (Lines{"lg0", "ly4", "lc1", "lt1", "0 0 1 0", "ci 0 0 1", "ly0"}));
}

TEST_F(Emission, SolidsTakeTheRgbOverrideOnlyWithColourTen) {
    auto run = [](int a3, int a8) {
        TJGdata g;
        auto& s = Add(g, ynSld4, g.EntSld4N, g.EntSld4, Att(0, 0, 10));
        s.Color = 255;
        s.x2 = 1;
        s.x3 = 1;
        s.y3 = 1;
        s.y4 = 1;
        auto& c = Add(g, ynSldC, g.EntSldCN, g.EntSldC, Att(0, 0, 2));
        c.cr = 1;
        c.he = 1;
        g.S_Init();
        g.S_EntAllp(-1, -1, a3, -1, -1, -1, -1, a8);
        return Queue(g);
    };
    EXPECT_EQ(run(-1, 7), (Lines{"lg0", "ly0", "lc10 255", "sl 0 0 1 0 1 1 0 1", "lc2", "sc 0 0 1 1 0 0 0 0"}));
    // Forcing colour 10 applies a8 = 7 to the colour-10 solid and to the circular solid alike. The
    // circle then needs no colour command, since lc10 7 is already current.
    EXPECT_EQ(run(10, 7), (Lines{"lg0", "ly0", "lc10 7", "sl 0 0 1 0 1 1 0 1", "sc 0 0 1 1 0 0 0 0"}));
}

TEST_F(Emission, EntAllKeepsCurveSegmentsInTheirPlaces) {
    TJGdata g;
    BuildCurves(g);
    g.S_Init();
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(Queue(g), (Lines{"lg0", "ly0", "lc1", "lt1", "0 0 1 0", "ci 5 5 1", "0 1 1 1", "lc3", "1 0 2 0",
                               "lc1", "9 9 8 8", "2 0 3 0", "lg1", "ly0", "z1", "lg0", "ly0", "0 2 1 2"}));
    EXPECT_EQ(g_polls, 1);
}

// ---- Escape.

TEST_F(Emission, EscapeAtTheStartDiscardsEverythingQueued) {
    TJGdata g;
    BuildCurves(g);
    g.CurLGrp = 2;
    g.CurLay = 5;
    g.Zusun = true;
    g.S_Init();
    g.SendMem(u"hd");
    g_pressAt = 1;
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    // An Escape on the first poll drops the "hd" and the "bz" queued before it. Only the restore
    // of CurLGrp and CurLay remains.
    EXPECT_EQ(Queue(g), (Lines{"lg2", "ly5"}));
    EXPECT_EQ(g_polls, 1);
}

TEST_F(Emission, EscapeDuringTheCurvesClosesOnlyWhereTheStateDiffers) {
    TJGdata g;
    BuildCurves(g);
    g.S_Init();
    g.SendMem(u"hd");
    g_pressAt = 3;  // pass 1 polls once; curve 1 at poll 2, curve 2 at poll 3
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(Queue(g), Lines{});  // layer group 0 and layer 0 were the last sent
    EXPECT_EQ(g_polls, 3);
}

TEST_F(Emission, EscapeIsPolledEveryHundredPositionsAndOncePerCurveNumber) {
    TJGdata g;
    // Every seventh line is a curve segment, numbered 5 when i is odd and 2 when it is even. The
    // highest curve number is therefore 5, and numbers 1, 3 and 4, which have no segments, are
    // polled as well.
    for (int i = 0; i < 250; ++i) AddLine(g, Att(0, 0, 1), i % 7 == 0 ? (i % 2 ? 5 : 2) : 0, i, 0, i, 1);
    g.S_Init();
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(g_polls, 3 + 5);  // positions 0, 100, 200; curve numbers 1 to 5
    // S_EntAll: pressed at position 200, the third poll.
    g_polls = 0;
    g_pressAt = 3;
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(g_polls, 3);
    // The abort also discards the S_EntAllp run's output that was still in the queue.
    EXPECT_EQ(Queue(g), Lines{});
    g_pressAt = 0;
    g.S_EntAll(-1, -1, -1, -1, -1, -1, -1, 0);
    EXPECT_EQ(g.t_MemN, 250);
}

// ---- Pass 2 against its literal form: for each curve number, scan the whole
// index, and from each segment scan forward for the next one.

void EmitLiterally(TJGdata& g, int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    // This is the reference form: pass 1 in index order polling every 100 positions, then for each
    // curve number a full scan of the index, quadratic in its size.
    if (g.Zusun) g.SendMem(u"bz");
    int cn = 0, n = 0;
    bool abort = false;
    for (int p = 0; p < g.EntN; ++p) {
        if (p % 100 == 0 && Probe()) {
            abort = true;
            break;
        }
        const int k = g.EntNo[p].yn, e = g.EntNo[p].no;
        switch (k) {
            case 1:
                if (g.EntLine[e].CrvNo <= 0)
                    g.S_EntLine(e, p, cn, a1, a2, a3, a4, a5);
                else
                    n = std::max(n, g.EntLine[e].CrvNo);
                break;
            case 2: g.S_EntCircle(e, a1, a2, a3, a4, a5); break;
            case 4: g.S_EntText(e, a1, a2, a6, a7); break;
            case 5: g.S_EntTen(e, a1, a2, a3, a5); break;
            case 9: g.S_EntSolid2(e, a1, a2, a3, a8, a5); break;
            // Only the kinds built by the randomized test below, plus 2-point solids, are handled;
            // blocks fall through and are never written.
            default: break;
        }
    }
    if (!abort && n > 0) {
        for (int c = 1; c <= n; ++c) {
            // Pass 2 polls once per number from 1 to n, even for numbers with no segments, so poll
            // counts match the fast pass.
            if (Probe()) {
                abort = true;
                break;
            }
            cn = 0;
            for (int p = 0; p < g.EntN; ++p) {
                if (g.EntNo[p].yn != 1 || g.EntLine[g.EntNo[p].no].CrvNo != c) continue;
                // j is the position just before the next segment of the same curve, or EntN + 1
                // when none follows. For example, with segments at positions 3 and 7, the first is
                // written with j = 6 and the second with EntN + 1.
                int j = g.EntN + 1;
                for (int q = p + 1; q < g.EntN; ++q) {
                    if (g.EntNo[q].yn == 1 && g.EntLine[g.EntNo[q].no].CrvNo == c) {
                        j = q - 1;
                        break;
                    }
                }
                g.S_EntLine(g.EntNo[p].no, j, cn, a1, a2, a3, a4, a5);
            }
        }
    }
    // On abort the queue is discarded first, so only the restoring commands that differ from the
    // writer's state are left.
    if (abort) g.StopJwwGaibu();
    g.S_LGrp(g.CurLGrp);
    g.S_Lay(g.CurLay);
}

TEST_F(Emission, CurvePassMatchesItsLiteralForm) {
    std::mt19937 rng(4242);
    for (int round = 0; round < 60; ++round) {
        TJGdata g;
        g.WidF = round % 2 == 0;
        g.Zusun = round % 3 == 0;
        g.CurLGrp = static_cast<int>(rng() % 3);
        const int n = 150 + static_cast<int>(rng() % 400);
        const int curves = 1 + static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) {
            const TJwwEntAttr a = Att(static_cast<int>(rng() % 2), static_cast<int>(rng() % 2),
                                      1 + static_cast<int>(rng() % 3), 1, static_cast<int>(rng() % 2),
                                      static_cast<int>(rng() % 3 == 0 ? rng() % 32 : 0));
            const int kind = static_cast<int>(rng() % 10);
            const double x = static_cast<double>(rng() % 50), y = static_cast<double>(rng() % 50);
            if (kind < 6) {
                // About half the lines are segments of curves 0 to curves; of the rest, one in
                // nine gets -1 and the others get 0.
                int crv = rng() % 2 ? static_cast<int>(rng() % (curves + 1)) : (rng() % 9 == 0 ? -1 : 0);
                // Multiplying by 97 spreads the curve numbers far above the entity count; for
                // example, curve 12 becomes 1164 with at most 549 entities, yet every number up to
                // the highest is still polled.
                if (round % 4 == 1) crv *= 97;  // curve numbers above the entity count
                const double len = rng() % 10 == 0 ? 0.0 : 1.0;
                AddLine(g, a, crv, x, y, x + len, y);
            } else if (kind == 6) {
                AddCircle(g, a, x, y, 1);
            } else if (kind == 7) {
                auto& t = Add(g, ynText, g.EntTextN, g.EntText, a);
                t.cn = static_cast<int>(rng() % 3);
                t.x2 = 1;
                t.st = u"t";
            } else if (kind == 8) {
                auto& p = Add(g, ynPnt, g.EntPntN, g.EntPnt, a);
                p.px = x;
            } else {
                Add(g, ynBlk, g.EntBlkN, g.EntBlk, a);
            }
        }
        // Overrides are -1 (own value) or a random one. rng() % 17 can give 16, the value that
        // means no group override, and the last entry ranges from -1 to 3.
        const int over[] = {-1, static_cast<int>(rng() % 17), -1, static_cast<int>(rng() % 5) - 1};
        const int a1 = over[rng() % 4], a3 = over[rng() % 4];
        // An Escape is pressed in every fifth round, on one of the first eight polls.
        g_pressAt = round % 5 == 4 ? 1 + static_cast<int>(rng() % 8) : 0;

        g_polls = 0;
        g.S_Init();
        g.SendMem(u"hd");
        g.S_EntAllp(a1, -1, a3, -1, -1, -1, -1, 0);
        const Lines fast = Queue(g);
        const int fastPolls = g_polls;

        // The fast run's queue is discarded so that the literal run's queue can be compared on its
        // own.
        g.StopJwwGaibu();
        g_polls = 0;
        g.S_Init();
        g.SendMem(u"hd");
        EmitLiterally(g, a1, -1, a3, -1, -1, -1, -1, 0);
        ASSERT_EQ(fast, Queue(g)) << "round " << round;
        ASSERT_EQ(fastPolls, g_polls) << "round " << round;
    }
}

// ---- Pass 1 on several threads.

// A model whose attributes change often and seldom, with every kind of
// entity, text sizes of both signs of zero, solids of RGB colour and curves.
void BuildMixed(TJGdata& g, std::mt19937& rng, int n) {
    // Draws an integer in 0 to k - 1.
    auto pick = [&rng](int k) { return static_cast<int>(rng() % static_cast<unsigned>(k)); };
    TJwwEntAttr a = Att(0, 0, 1);
    for (int i = 0; i < n; ++i) {
        // Attributes change for about one entity in 20, so long runs share them. When they do
        // change, attribute bits are nonzero one time in four.
        if (pick(20) == 0) a = Att(pick(3), pick(3), 1 + pick(10), 1 + pick(3), pick(3), pick(4) == 0 ? pick(32) : 0);
        const double x = pick(50), y = pick(50);
        switch (pick(14)) {
            case 0: AddCircle(g, a, x, y, 1 + pick(3)); break;
            case 1: {
                auto& e = Add(g, ynArc, g.EntArcN, g.EntArc, a);
                e.cr = 2;
                e.ea = 90;
                e.he = 1;
                break;
            }
            case 2:
            case 3: {
                auto& t = Add(g, ynText, g.EntTextN, g.EntText, a);
                t.cn = pick(4) == 0 ? 12 : pick(3);  // 12: the host's current type
                // Both signs of zero are used, and WriterState compares reals by their bits, so a
                // sign difference in the writer's state shows up.
                t.mw = pick(3) == 0 ? -0.0 : 0.0;
                t.mh = 1 + pick(2);
                t.cc = pick(10);
                t.fo = pick(3) == 0 ? u"" : u"<ＭＳ 明朝>";
                t.x2 = 1;
                t.st = u"文字";
                break;
            }
            case 4: {
                auto& d = Add(g, ynDim, g.EntDimN, g.EntDim, a);
                d.lin.att = a;
                d.lin.x2 = 1 + pick(5);
                d.txt.cn = pick(2);
                d.txt.x2 = 1;
                break;
            }
            case 5: Add(g, ynPnt, g.EntPntN, g.EntPnt, a).px = x; break;
            case 6: {
                auto& m = Add(g, ynMark, g.EntMarkN, g.EntMark, a);
                m.bai = 1;
                m.cod = pick(5);
                break;
            }
            case 7: {
                // Half of these solids take colour 10, with RGB values 0, 0x10101 or 0x20202.
                auto& e = Add(g, ynSld3, g.EntSld3N, g.EntSld3, pick(2) ? Att(a.LGrp, a.Lay, 10) : a);
                e.Color = pick(3) * 0x10101;
                e.x2 = 1;
                e.y3 = 1;
                break;
            }
            case 8: {
                auto& e = Add(g, ynSld2, g.EntSld2N, g.EntSld2, Att(a.LGrp, a.Lay, 10, 1, pick(3)));
                e.Color = pick(2);
                e.x2 = 1;
                break;
            }
            case 9: Add(g, ynBlk, g.EntBlkN, g.EntBlk, a); break;
            // Picks 10 to 13 make lines, one in four of them a segment of curves 1 to 5.
            default: AddLine(g, a, pick(4) == 0 ? 1 + pick(5) : 0, x, y, x + 1, y + pick(2)); break;
        }
    }
}

// Every value of the writer's state as text, reals by their bits.
std::string WriterState(const TJGdata& g) {
    std::string s;
    for (int v : {int(g.w_FlgLGrp), int(g.w_FlgLay), int(g.w_FlgCol), int(g.w_FlgLtp), int(g.w_FlgWid),
                  int(g.w_FlgMjs), int(g.w_FlgMbs), int(g.w_FlgFont), int(g.w_FlgPCol), int(g.w_FlgSCol), g.w_LGrp,
                  g.w_Lay, g.w_Col, g.w_Ltp, g.w_Wid, g.w_Mjs, g.w_MjsC, g.w_Mbs, g.w_PtCol, g.w_SlCol})
        s += std::to_string(v) + ' ';
    // Reals are compared as raw bits so that -0.0 and 0.0 are told apart.
    for (double d : {g.w_MjsW, g.w_MjsH, g.w_MjsD}) s += std::to_string(std::bit_cast<std::uint64_t>(d)) + ' ';
    return s + Utf16To8(g.w_Font);
}

// Stretches of every size down to one position, more threads than cores,
// overrides and an earlier emission's state: the queue, its length and the
// writer's state are those of one thread. Escape keeps its polls and leaves
// the state of the position where it was held.
TEST_F(Emission, ThreadsQueueTheBytesOfOneThread) {
    std::mt19937 rng(777);
    const TEmitThreads spreads[] = {{2, 1}, {3, 7}, {4, 250}, {8, 1}, {2, 100000}};
    for (int round = 0; round < 24; ++round) {
        TJGdata g;
        BuildMixed(g, rng, 300 + static_cast<int>(rng() % 1500));
        g.WidF = round % 2 == 0;
        g.Zusun = round % 3 == 0;
        g.CurMjs = round % 4 == 0 ? 0 : 2;
        g.CurFont = u"<ＭＳ ゴシック>";
        // a8 has an effect only in the rounds where a3 forces colour 10.
        const int a3 = round % 6 == 5 ? 10 : -1, a6 = round % 7 == 6 ? 3 : -1, a8 = 0x123456;
        const int pressAt = round % 5 == 4 ? 2 + static_cast<int>(rng() % 12) : 0;
        auto run = [&](TEmitThreads spread) {
            // The same model is emitted once per spread, so the queue is discarded and the writer
            // re-initialized each time.
            g.StopJwwGaibu();
            g.S_Init();
            g.SendMem(u"hd");
            // In one round in three, an earlier single-thread emission leaves its writer state for
            // the threaded emission to start from.
            if (round % 3 == 1) g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0, TEmitThreads{1});
            g_polls = 0;
            g_pressAt = pressAt;
            g.S_EntAllp(-1, -1, a3, -1, -1, a6, -1, a8, spread);
            // The queue, its length, the writer's state and the poll count must all equal those of
            // the single-thread run.
            return std::make_tuple(Queue(g), g.t_Mem.size(), WriterState(g), g_polls);
        };
        const auto one = run(TEmitThreads{1});
        for (const TEmitThreads& spread : spreads)
            ASSERT_EQ(run(spread), one) << "round " << round << ", " << spread.threads << " threads";
    }
}

// A state that S_Init never leaves (a colour sent, the solid colour's flag
// still set) makes a stretch's guess wrong: the line of colour 2 that clears
// the flag is not among the entities the guess emits again. The caller must
// then emit the stretch itself: the solid's colour is not sent again.
TEST_F(Emission, AStretchFromAWrongGuessIsEmittedAgain) {
    auto run = [](TEmitThreads spread) {
        TJGdata g;
        AddLine(g, Att(0, 0, 2), 0, 0, 0, 1, 0);
        AddLine(g, Att(0, 0, 10), 0, 0, 0, 2, 0);
        auto& s = Add(g, ynSld2, g.EntSld2N, g.EntSld2, Att(0, 0, 10));
        s.Color = 5;
        s.x2 = 1;
        AddCircle(g, Att(0, 0, 1), 0, 0, 1);
        g.S_Init();
        // The writer state is set by hand so that colour 10 counts as sent with solid colour 5.
        // The expected queue then holds no "lc10 5" before the solid.
        g.w_FlgCol = false;
        g.w_Col = 10;
        g.w_SlCol = 5;
        g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0, spread);
        return std::make_tuple(Queue(g), WriterState(g));
    };
    const auto one = run(TEmitThreads{1});
    EXPECT_EQ(std::get<0>(one), (Lines{"lg0", "ly0", "lc2", "lt1", "0 0 1 0", "lc10", "0 0 2 0", "sl 0 0 1 0",
                                       "lc1", "ci 0 0 1"}));
    // Two threads with stretches of one position must give the same queue and writer state as one
    // thread.
    EXPECT_EQ(run(TEmitThreads{2, 1}), one);
}

}  // namespace
