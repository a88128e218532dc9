// Adding entities from code: the setters, the builders with their degenerate
// tests and replacements, the explicit-attribute overloads, building after a
// cutting pass, and a model built from scratch that survives writing and
// reading back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CaseName.h"
#include "Cutting.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "QueuedLines.h"
#include "StatusDisplay.h"

namespace fs = std::filesystem;

namespace {

TJwwEntAttr Att(int lgrp, int lay, int col, int ltp, int wid, int attr, int ipno = 0) {
    return TJwwEntAttr{ipno, lgrp, lay, col, ltp, wid, attr};
}

// Checks field by field rather than all at once, so a failure names the field that differs; `what`
// tells which entity was being checked.
void ExpectAttr(const TJwwEntAttr& a, const TJwwEntAttr& b, const char* what) {
    EXPECT_EQ(a.IPNo, b.IPNo) << what;
    EXPECT_EQ(a.LGrp, b.LGrp) << what;
    EXPECT_EQ(a.Lay, b.Lay) << what;
    EXPECT_EQ(a.Col, b.Col) << what;
    EXPECT_EQ(a.Ltp, b.Ltp) << what;
    EXPECT_EQ(a.Wid, b.Wid) << what;
    EXPECT_EQ(a.Attr, b.Attr) << what;
}

// Lists the (kind, position in that kind's list) pairs of the first EntN entries of EntNo, in
// creation order. It stops at EntN because EntNo can be longer than the count.
std::vector<std::pair<int, int>> Index(const TJGdata& g) {
    std::vector<std::pair<int, int>> r;
    for (int i = 0; i < g.EntN; ++i) r.emplace_back(g.EntNo[static_cast<std::size_t>(i)].yn, g.EntNo[static_cast<std::size_t>(i)].no);
    return r;
}

// ---- Setters.

TEST(Setters, WriteTheRunningStateOnly) {
    TJGdata g;
    g.CurWid = 4;
    g.CurFont = u"<Cur>";
    // With the writer's memory reset, the checks below expect the setters to change only the w_
    // fields: nothing is queued and no force flag is cleared.
    g.S_Init();
    g.A_LGrp(17);  // no range check
    g.A_Lay(-2);
    // With flag 1, these tests expect 12 to become 103 here, 10 to become 101 in A_PCol, and 12 to
    // become 103 in A_Mjs, so 100 plus the amount above 9.
    g.A_Col(12, 1);
    EXPECT_EQ(g.w_Col, 103);
    EXPECT_EQ(g.aCol, PackRGB(0, 255, 0));
    g.A_Ltp(19, 1);
    // -1 means "use CurWid", which is 4 here.
    g.A_Wid(-1);
    EXPECT_EQ(g.w_Wid, 4);
    // 9 is expected to come out as 0.
    g.A_Mbs(9);
    // "<>" is expected to take CurFont rather than be stored as given.
    g.A_Font(u"<>");
    g.A_PCol(10, 1);
    EXPECT_EQ(g.aCol, 0);
    EXPECT_EQ(g.w_LGrp, 17);
    EXPECT_EQ(g.w_Lay, -2);
    EXPECT_EQ(g.w_Ltp, 31);
    EXPECT_EQ(g.w_Mbs, 0);
    EXPECT_EQ(g.w_Font, u"<Cur>");
    EXPECT_EQ(g.w_PtCol, 101);
    // Nothing queued, no force flag touched.
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_TRUE(g.w_FlgLGrp && g.w_FlgLay && g.w_FlgCol && g.w_FlgLtp && g.w_FlgWid);
    EXPECT_TRUE(g.w_FlgMjs && g.w_FlgMbs && g.w_FlgFont && g.w_FlgPCol && g.w_FlgSCol);
}

// Widths outside 0..30000 become 0, and 30000 itself is kept.
TEST(Setters, RangesAndBits) {
    TJGdata g;
    struct {
        int in, wid;
    } widths[] = {{30001, 0}, {-2, 0}, {30000, 30000}, {0, 0}};
    for (auto w : widths) {
        g.A_Wid(w.in);
        EXPECT_EQ(g.w_Wid, w.wid) << w.in;
    }
    // The -1 fallback is range-checked too: a CurWid of 40000 still gives 0.
    g.CurWid = 40000;
    g.A_Wid(-1);
    EXPECT_EQ(g.w_Wid, 0);
    // The cases fit "keep the low five bits, and drop 8 when 16 is set". For example, 31 gives 23
    // and 24 gives 16, while 40 gives 8 because 16 is not set.
    const std::pair<int, int> bits[] = {{24, 16}, {15, 15}, {32, 0}, {40, 8}, {31, 23}, {-1, 23}};
    for (auto [in, out] : bits) {
        g.A_Attr(in);
        EXPECT_EQ(g.w_Attr, out) << in;
    }
    // Channels are packed as r + g*256 + b*65536, each masked to 8 bits. So (256, 1, 2) gives 0 +
    // 256 + 131072, which is the expected 256 + 2*65536.
    g.A_SColRGB(255, 0, 0);
    EXPECT_EQ(g.w_SlCol, 255);
    EXPECT_EQ(g.aSCol, 255);
    g.A_SColRGB(256, 1, 2);
    EXPECT_EQ(g.w_SlCol, 256 + 2 * 65536);
    // A value above 24 bits is expected to give 0. A small code such as 5 is kept, and its display
    // colour comes from GetColorDisp instead of being the packed value.
    g.A_SCol(0x1000000);
    EXPECT_EQ(g.w_SlCol, 0);
    g.A_SCol(5);
    EXPECT_EQ(g.w_SlCol, 5);
    EXPECT_EQ(g.aSCol, g.GetColorDisp(5));
}

TEST(Setters, TextType) {
    TJGdata g;
    g.A_Mjs(3, 1, 2, 0.5, 4, 0);  // the free sizes are stored whatever the type
    EXPECT_EQ(g.w_Mjs, 3);
    EXPECT_EQ(g.w_MjsW, 1);
    EXPECT_EQ(g.w_MjsH, 2);
    EXPECT_EQ(g.w_MjsD, 0.5);
    EXPECT_EQ(g.w_MjsC, 4);
    EXPECT_EQ(g.aCol, PackRGB(192, 192, 0));
    g.CurMjs = 0;
    g.CurMjsW = 7;
    g.CurMjsH = 8;
    g.CurMjsD = 9;
    g.CurMjsC = 6;
    // Type 11 is out of range, so the type and the free sizes fall back to the Cur values set
    // above, not the arguments.
    g.A_Mjs(11, 1, 1, 1, 1, 0);
    EXPECT_EQ(g.w_Mjs, 0);
    EXPECT_EQ(g.w_MjsW, 7);
    EXPECT_EQ(g.w_MjsC, 6);
    g.A_Mjs(0, 1, 1, 1, 12, 1);
    EXPECT_EQ(g.w_MjsC, 103);
}

// A setter moves the value that the next command compares against.
TEST(Setters, ShareTheWritersMemory) {
    TJGdata g;
    g.S_Init();
    // S_Col sends only when the code differs from the remembered one. A_Col(3) moves that memory,
    // so S_Col(3) sends nothing and the second S_Col(5) sends again, which leaves two records.
    g.S_Col(5, 0);
    g.A_Col(3, 0);
    g.S_Col(3, 0);  // looks already sent
    g.S_Col(5, 0);
    ASSERT_EQ(g.t_MemN, 2);
    EXPECT_EQ(g.t_Mem[1], u"lc5");
}

// Codes 1 to 9 and 101 to 116 have display colours. Everything else, including 0, negatives and
// the gaps 10 to 100, reads as 0, as do codes 2 and 101.
TEST(Setters, ColourDisplayTable) {
    TJGdata g;
    const std::pair<int, int> cases[] = {
        {1, PackRGB(0, 192, 192)}, {2, 0}, {8, PackRGB(255, 0, 128)}, {9, PackRGB(255, 128, 255)},
        {101, 0}, {102, PackRGB(255, 0, 0)}, {110, PackRGB(192, 128, 64)}, {116, PackRGB(128, 128, 128)},
        {0, 0}, {-1, 0}, {10, 0}, {100, 0}, {117, 0}};
    for (auto [col, rgb] : cases) EXPECT_EQ(g.GetColorDisp(col), rgb) << col;
}

// ---- Builders.

struct BuildCase {
    const char* name;
    std::function<void(TJGdata&)> build;
    // ynLine and the other kind numbers, or 0 when the builder is expected to reject the geometry.
    int yn;  // kind added, 0 for nothing
};

class Builders : public ::testing::TestWithParam<BuildCase> {};

// Each case either adds nothing, or adds exactly one entity: the first of its kind, at position 0.
TEST_P(Builders, AddOrNot) {
    TJGdata g;
    GetParam().build(g);
    if (GetParam().yn == 0) {
        EXPECT_EQ(g.EntN, 0) << GetParam().name;
    } else {
        ASSERT_EQ(g.EntN, 1) << GetParam().name;
        EXPECT_EQ(g.EntNo[0].yn, GetParam().yn) << GetParam().name;
        EXPECT_EQ(g.EntNo[0].no, 0) << GetParam().name;
    }
}

// Lengths of 1e-10 count, while kBelowEps is treated as zero. A quadrilateral whose corners
// coincide is stored as a triangle when three distinct corners remain in order. It is dropped when
// P3 matches P1 or P4 matches P2, or when three corners share a point.
const BuildCase kBuildCases[] = {
    {"line", [](TJGdata& g) { g.A_Line(0, 0, 1e-10, 0); }, ynLine},
    {"line too short", [](TJGdata& g) { g.A_Line(0, 0, kBelowEps, -kBelowEps); }, 0},
    {"line short in x, long in y", [](TJGdata& g) { g.A_Line(0, 0, 0, -1e-10); }, ynLine},
    {"point", [](TJGdata& g) { g.A_Ten(0, 0); }, ynPnt},
    {"marker", [](TJGdata& g) { g.A_Mark(0, 0, 0, 0, 99); }, ynMark},
    {"circle", [](TJGdata& g) { g.A_Circle(0, 0, 1e-10); }, ynCircle},
    {"circle none", [](TJGdata& g) { g.A_Circle(0, 0, kBelowEps); g.A_Circle(0, 0, 0); g.A_Circle(0, 0, -1); }, 0},
    {"arc, flat kept", [](TJGdata& g) { g.A_Arc(0, 0, 1, 0, 90, 0, 0); }, ynArc},
    {"arc none", [](TJGdata& g) { g.A_Arc(0, 0, kBelowEps, 0, 90, 1, 0); }, 0},
    {"text", [](TJGdata& g) { g.A_Text(0, 0, 0, 1e-10, 0, u"a"); }, ynText},
    {"text none", [](TJGdata& g) { g.A_Text(0, 0, 0, 1, 0, u" \u3000\t"); g.A_Text(0, 5, 5, kBelowEps, 0, u"a"); }, 0},
    {"dimension", [](TJGdata& g) { g.A_Dim(0, 0, 3, 4, 0, 0, 0, 1, u""); }, ynDim},
    {"dimension none", [](TJGdata& g) { g.A_Dim(1, 1, 1, 1, 0, 0, 0, 1, u""); g.A_Dim(0, 0, 3, 4, 0, 0, 0, 0, u"x"); }, 0},
    {"solid 2", [](TJGdata& g) { g.A_Solid2(0, 0, 1, 1); }, ynSld2},
    {"solid 2 none", [](TJGdata& g) { g.A_Solid2(1, 1, 1, 1); }, 0},
    {"solid 3", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 0, 1); }, ynSld3},
    {"solid 3 none", [](TJGdata& g) { g.A_Solid3(0, 0, 1, 0, 0, 0); g.A_Solid3(0, 0, 1, 0, 1, 0); g.A_Solid3(0, 0, 0, 0, 1, 1); }, 0},
    {"solid 4", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, ynSld4},
    {"solid 4, P2 = P1", [](TJGdata& g) { g.A_Solid4(0, 0, 0, 0, 1, 1, 0, 1); }, ynSld3},
    {"solid 4, P3 = P1", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 0, 0, 0, 1); }, 0},
    {"solid 4, P4 = P1", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 0, 0); }, ynSld3},
    {"solid 4, P3 = P2", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 0, 0, 1); }, ynSld3},
    {"solid 4, P4 = P2", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 1, 0); }, 0},
    {"solid 4, P4 = P3", [](TJGdata& g) { g.A_Solid4(0, 0, 1, 0, 1, 1, 1, 1); }, ynSld3},
    {"solid 4, three corners in one", [](TJGdata& g) { g.A_Solid4(0, 0, 0, 0, 0, 0, 1, 1); }, 0},
    {"solid C codes", [](TJGdata& g) { g.A_SolidC(0, 0, 1, 1, 0, 0, 1, -1); g.A_SolidC(0, 0, 1, 1, 0, 0, 1, 7); }, ynSldC},
    {"solid C flat", [](TJGdata& g) { g.A_SolidC(0, 0, 1, kBelowEps, 0, 0, 1, 0); g.A_SolidC(0, 0, 0, 1, 0, 0, 1, 0); }, 0},
    {"solid D codes", [](TJGdata& g) { g.A_SolidD(0, 0, 1, 1, 0, 0, 1, 5); g.A_SolidD(0, 0, 1, -1, 0, 0, 1, 100); }, ynSldE},
    {"ring", [](TJGdata& g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 1, 1); }, ynSldO},
    {"ring none", [](TJGdata& g) { g.A_SolidO(0, 0, 2, 1, 0, 0, 1, 2); g.A_SolidG(0, 0, 2, 1, 0, 0, 1, 0); g.A_SolidG(0, 0, 2, 0, 0, 0, 1, 1); }, 0},
    {"ring G", [](TJGdata& g) { g.A_SolidG(0, 0, 1, 1, 0, 0, 1, 1 - std::ldexp(900720.0, -53)); }, ynSldG},
    {"ring G none at the 80-bit boundary", [](TJGdata& g) { g.A_SolidG(0, 0, 1, 1, 0, 0, 1, 1 - std::ldexp(900719.0, -53)); }, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, Builders, ::testing::ValuesIn(kBuildCases), CaseName());

// The running attributes set first are stamped on each entity. Points and markers take the point
// colour 7 and solids take the solid colour, while the other fields come from the running state.
TEST(Builders, FieldsReplacementsAndRunningAttributes) {
    TJGdata g;
    g.A_LGrp(2);
    g.A_Lay(3);
    g.A_Col(4, 0);
    g.A_Ltp(5, 0);
    g.A_Wid(6);
    g.A_PCol(7, 0);
    g.A_SCol(0x123456);
    // IPNo has no setter, so it is set directly.
    g.w_IPNo = 9;
    g.A_Attr(1);
    const TJwwEntAttr run = Att(2, 3, 4, 5, 6, 1, 9);

    g.A_Line(1, 2, 3, 4);
    // Size 0 with code 12 and a tiny negative size with code -8 are both expected to come out as
    // code -3 and scale 1.0. Size 1e-10 with code -7 is kept as given.
    g.A_Mark(1, 2, 0, 30, 12);
    g.A_Mark(1, 2, 1e-10, 30, -7);
    g.A_Mark(1, 2, -kBelowEps, 30, -8);
    // A flatness of -kBelowEps is replaced by 1.0; the angle argument is stored in ka.
    g.A_Arc(1, 2, 3, 10, 20, -kBelowEps, 5);
    g.A_Ten(5, 6);
    g.A_Solid2(0, 0, 1, 1);
    g.A_Solid4(0, 0, 0, 0, 1, 1, 0, 1);  // P2 = P1: the triangle P1, P3, P4

    const TJwwEntLine& l = g.EntLine[0];
    ExpectAttr(l.att, run, "line");
    EXPECT_EQ(l.CrvNo, 0);
    EXPECT_EQ(l.x1, 1);
    EXPECT_EQ(l.y2, 4);
    EXPECT_EQ(g.EntMark[0].cod, -3);
    EXPECT_EQ(g.EntMark[0].bai, 1.0);
    EXPECT_EQ(g.EntMark[0].att.Col, 7);
    EXPECT_EQ(g.EntMark[1].cod, -7);
    EXPECT_EQ(g.EntMark[1].bai, 1e-10);
    EXPECT_EQ(g.EntMark[2].cod, -3);
    EXPECT_EQ(g.EntMark[2].bai, 1.0);
    EXPECT_EQ(g.EntArc[0].he, 1.0);
    EXPECT_EQ(g.EntArc[0].ka, 5);
    EXPECT_EQ(g.EntPnt[0].att.Col, 7);
    EXPECT_EQ(g.EntPnt[0].att.LGrp, 2);
    EXPECT_EQ(g.EntSld2[0].Color, 0x123456);
    ExpectAttr(g.EntSld2[0].att, run, "solid");
    // With P2 = P1 the triangle keeps P1, so its second and third corners are P3 (1,1) and P4
    // (0,1).
    const TJwwEntSld3& t = g.EntSld3[0];
    EXPECT_EQ(t.x2, 1);
    EXPECT_EQ(t.y2, 1);
    EXPECT_EQ(t.x3, 0);
    EXPECT_EQ(t.y3, 1);
    // The kind numbers show the solid 4 ending up in the triangle list after the three markers,
    // the arc and the point.
    EXPECT_EQ(Index(g), (std::vector<std::pair<int, int>>{{1, 0}, {6, 0}, {6, 1}, {6, 2}, {3, 0}, {5, 0}, {9, 0}, {10, 0}}));
}

TEST(Builders, TextTakesItsTypeAndSettings) {
    TJGdata g;
    g.Mojisyu[3] = TJwwMojisyu{4.5, 5.5, 0.25, 6};
    g.A_Col(9, 0);
    g.A_Mjs(3, 1, 1, 1, 1, 0);
    g.A_Mbs(4);
    g.A_Font(u"<F>");
    // Type 3 overrides the sizes and the colour (6 instead of 9) from Mojisyu[3]. The text is
    // stored with its spaces, because only text that is blank throughout is rejected. The leading
    // 10 is out of range and becomes 0, as -1 does below, while 9 is kept.
    g.A_Text(10, 1, 2, 0, 1, u"  文字  ");
    // Type 0 uses the free sizes and colour passed to A_Mjs.
    g.A_Mjs(0, 1.5, 2.5, 0.5, 8, 0);
    g.A_Text(9, 1, 2, 0, 1, u"b");
    g.A_Text(-1, 1, 2, 0, 1, u"c");
    const TJwwEntText& a = g.EntText[0];
    EXPECT_EQ(a.no, 0);
    EXPECT_EQ(a.cn, 3);
    EXPECT_EQ(a.mw, 4.5);
    EXPECT_EQ(a.mh, 5.5);
    EXPECT_EQ(a.md, 0.25);
    EXPECT_EQ(a.att.Col, 6);
    EXPECT_EQ(a.cc, 4);
    EXPECT_EQ(a.fo, u"<F>");
    EXPECT_EQ(a.st, u"  文字  ");
    const TJwwEntText& b = g.EntText[1];
    EXPECT_EQ(b.no, 9);
    EXPECT_EQ(b.cn, 0);
    EXPECT_EQ(b.mw, 1.5);
    EXPECT_EQ(b.mh, 2.5);
    EXPECT_EQ(b.md, 0.5);
    EXPECT_EQ(b.att.Col, 8);
    EXPECT_EQ(g.EntText[2].no, 0);
}

TEST(Builders, DimensionMeasuresAnEmptyText) {
    TJGdata g;
    g.A_Col(5, 0);
    g.A_Attr(2);
    // An empty or blank text is replaced by the measured length: (0,0)-(3,4) gives "5", and 1/3
    // gives ten decimals. Non-blank text such as " 寸法 " is kept with its spaces.
    g.A_Dim(0, 0, 3, 4, 1, 2, 0, 1, u"");
    g.A_Dim(0, 0, 1.0 / 3, 0, 1, 2, 0, 1, u" \u3000");
    g.A_Dim(0, 0, 3, 4, 1, 2, 0, 1, u" 寸法 ");
    const TJwwEntDim& d = g.EntDim[0];
    EXPECT_EQ(d.txt.st, u"5");
    EXPECT_EQ(d.txt.no, 2);
    EXPECT_EQ(d.txt.cn, 1);
    // The line and the whole dimension take the running colour 5, but the text takes the colour of
    // text type 1. Attribute bits 2 go on both parts.
    EXPECT_EQ(d.txt.att.Col, 2);  // Mojisyu[1] colour
    EXPECT_EQ(d.att.Col, 5);
    EXPECT_EQ(d.lin.att.Col, 5);
    EXPECT_EQ(d.lin.att.Attr, 2);
    EXPECT_EQ(d.txt.att.Attr, 2);
    EXPECT_EQ(d.lin.CrvNo, 0);
    EXPECT_EQ(d.lin.x2, 3);
    EXPECT_EQ(d.txt.y2, 1);
    EXPECT_EQ(g.EntDim[1].txt.st, u"0.3333333333");
    EXPECT_EQ(g.EntDim[2].txt.st, u" 寸法 ");
}

// The overloads that take an attribute record ignore the running state, including the point colour
// 7.
TEST(Builders, ExplicitAttributeRecord) {
    TJGdata g;
    g.A_PCol(7, 0);
    g.Mojisyu[2].MjsC = 9;
    const TJwwEntAttr at = Att(1, 2, 3, 4, 5, 16, 8);
    g.A_Ten(at, 1, 1);
    g.A_Text(at, 0, 0, 0, 1, 0, u"x");
    // With text type 2, the dimension text takes that type's colour 9 over at.Col. With free sizes
    // (type 0) it keeps at.Col.
    g.A_Mjs(2, 0, 0, 0, 0, 0);
    g.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"");
    g.A_Mjs(0, 1, 1, 0, 6, 0);
    g.A_Dim(at, 0, 0, 1, 0, 0, 0, 1, 0, u"");
    g.A_Solid4(at, 0, 0, 1, 0, 1, 1, 1, 1);  // P4 = P3: a triangle, which takes at
    ExpectAttr(g.EntPnt[0].att, at, "point");
    ExpectAttr(g.EntText[0].att, at, "text keeps at.Col");
    ExpectAttr(g.EntDim[0].att, at, "dimension");
    ExpectAttr(g.EntDim[0].lin.att, at, "dimension line");
    EXPECT_EQ(g.EntDim[0].txt.att.Col, 9);  // back to its text type's colour
    EXPECT_EQ(g.EntDim[0].txt.att.Attr, 16);
    ExpectAttr(g.EntDim[1].txt.att, at, "free-size dimension text");
    ExpectAttr(g.EntSld3[0].att, at, "triangle");

    // Degenerate geometry: every list as it was.
    const int n = g.EntN;
    // Degenerate geometry is rejected on these overloads too, and the blank text is rejected as
    // well.
    g.A_Line(at, 1, 1, 1, 1);
    g.A_Circle(at, 0, 0, 0);
    g.A_Solid4(at, 0, 0, 1, 0, 0, 0, 5, 5);
    g.A_SolidD(at, 0, 0, 1, 1, 0, 0, 1, 5);
    g.A_Text(at, 0, 0, 0, 1, 0, u" ");
    EXPECT_EQ(g.EntN, n);
    EXPECT_EQ(g.EntLineN + g.EntCircN + g.EntSld4N + g.EntSldEN, 0);
    EXPECT_EQ(g.EntSld3N, 1);
    EXPECT_EQ(g.EntTextN, 1);
}

// ---- Building on a model whose line list the cutting trimmed.

TEST(Builders, AfterTheCuttingTrimmedTheLineList) {
    TJGdata g;
    g.A_Line(0, 0, 10, 10);
    g.A_Line(0, 10, 10, 0);
    g.A_Circle(5, 5, 1);
    TNullStatus quiet;
    // Cutting the two crossing diagonals leaves four lines and a line list of exactly four, so the
    // next A_Line must grow the list.
    CutAtCrossings(g, false, quiet);
    ASSERT_EQ(g.EntLineN, 4);
    ASSERT_EQ(g.EntLine.size(), 4u);
    g.A_Line(20, 0, 30, 0);
    g.A_Line(TJwwEntAttr{0, 1, 1, 3, 1, 0, 0}, 20, 5, 30, 5);
    ASSERT_EQ(g.EntLineN, 6);
    EXPECT_GE(g.EntLine.size(), 6u);
    EXPECT_EQ(g.EntLine[4].x1, 20);
    EXPECT_EQ(g.EntLine[5].att.Col, 3);
    // The two cut pieces are appended after the circle, and the new lines follow as 4 and 5.
    EXPECT_EQ(Index(g), (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 0}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}));

    // Trimmed to the count by hand, every list grows again.
    g.EntLine.resize(6);
    g.EntLine.shrink_to_fit();
    g.EntNo.resize(static_cast<std::size_t>(g.EntN));
    g.EntCirc.clear();
    g.EntCirc.shrink_to_fit();
    g.EntCircN = 0;
    g.A_Line(40, 0, 50, 0);
    g.A_Circle(1, 1, 1);
    EXPECT_EQ(g.EntLine[6].x2, 50);
    EXPECT_EQ(g.EntCirc[0].cr, 1);
    EXPECT_EQ(g.EntN, 9);

    g.S_Init();
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    // 7 lines: the six after cutting and building plus the one added after trimming.
    int lines = 0;  // line records begin with a number
    for (int i = 0; i < g.t_MemN; ++i) {
        const char16_t c = g.t_Mem[static_cast<std::size_t>(i)][0];
        lines += (c >= u'0' && c <= u'9') || c == u'-';
    }
    EXPECT_EQ(lines, 7);
}

// ---- A model built from nothing, written and read back.

class BuiltModel : public ::testing::Test {
protected:
    void SetUp() override {
        // The file name carries the process id, so concurrent runs do not share it.
        file_ = fs::temp_directory_path() /
                ("jwcut_builders_" + std::to_string(::getpid()) + ".txt");
    }
    void TearDown() override {
        // Removes the file through an error code, so a test that never wrote it does not throw in
        // teardown.
        std::error_code ec;
        fs::remove(file_, ec);
    }
    fs::path file_;
};

// Each kind is built under different running attributes, written through the writer's memory to a
// file, and read into a fresh model. The read-back model must match the original entity for
// entity.
TEST_F(BuiltModel, EveryKindSurvivesWritingAndReading) {
    TJGdata g;
    g.WidF = true;
    g.A_LGrp(1); g.A_Lay(10); g.A_Col(3, 0); g.A_Ltp(2, 0); g.A_Wid(5); g.A_Attr(4);
    // 1e20 and 1.5 are expected to read back exactly.
    g.A_Line(1.5, -2.25, 100, 1e20);
    g.A_Lay(11); g.A_Col(12, 1);
    g.A_Circle(1, 2, 3);
    g.A_Arc(1, 2, 3, 0.5, 270, 0.75, 30);
    g.A_Mjs(4, 0, 0, 0, 0, 0); g.A_Mbs(2); g.A_Font(u"<ＭＳ 明朝>");
    g.A_Text(3, 10, 20, 0.6, 0.8, u" 日本語の文字  ");
    g.A_Mjs(0, 2.5, 3.5, 0.5, 7, 0); g.A_Mbs(0); g.A_Attr(16);
    g.A_Text(0, -10, -20, 1, 0, u"free");
    g.A_PCol(6, 0); g.A_Attr(1);
    g.A_Ten(7, 8);
    g.A_Mark(7, 8, 2, 45, -5);
    g.A_LGrp(15); g.A_Lay(0); g.A_Col(2, 0); g.A_Wid(0); g.A_Attr(0);
    g.A_Mjs(5, 0, 0, 0, 0, 0);
    g.A_Dim(0, 0, 30, 40, 15, 20, 1, 0, u"");
    g.A_Col(10, 0); g.A_SColRGB(255, 128, 0);
    g.A_Solid2(0, 0, 5, 5);
    g.A_Solid3(0, 0, 5, 0, 0, 5);
    g.A_Solid4(0, 0, 5, 0, 5, 5, 0, 5);
    g.A_SColRGB(1, 2, 3);
    g.A_SolidC(0, 0, 5, 1, 0, 0, 180, 100);
    g.A_SolidD(0, 0, 5, -1, 0, 0, 180, 0);
    g.A_Col(6, 0);
    g.A_SolidO(0, 0, 5, 1, 0, 0, 180, 2);
    g.A_SolidG(0, 0, 5, 1, 0, 0, 180, 2.5);

    g.S_Init();
    g.SendMem(u"hd");
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    ASSERT_TRUE(g.SaveTempFile(U16(file_.string())));

    TJGdata r;
    r.OpenTempFile(U16(file_.string()));
    // Equal indexes mean the same kinds at the same positions, in the same order.
    ASSERT_EQ(Index(r), Index(g));
    for (int i = 0; i < g.EntN; ++i) EXPECT_EQ(r.EntNo[static_cast<std::size_t>(i)].yn, g.EntNo[static_cast<std::size_t>(i)].yn);

    auto same = [](const TJwwEntAttr& a, const TJwwEntAttr& b, const char* what) { ExpectAttr(a, b, what); };
    same(r.EntLine[0].att, g.EntLine[0].att, "line");
    EXPECT_EQ(r.EntLine[0].y2, 1e20);
    EXPECT_EQ(r.EntLine[0].x1, 1.5);
    same(r.EntCirc[0].att, g.EntCirc[0].att, "circle");
    // A_Col(12, 1) stored 103, and it must survive the file unchanged.
    EXPECT_EQ(r.EntCirc[0].att.Col, 103);
    same(r.EntArc[0].att, g.EntArc[0].att, "arc");
    EXPECT_EQ(r.EntArc[0].he, 0.75);
    for (int i = 0; i < 2; ++i) {
        const TJwwEntText &a = r.EntText[i], &b = g.EntText[i];
        same(a.att, b.att, "text");
        EXPECT_EQ(a.no, b.no);
        EXPECT_EQ(a.cc, b.cc);
        EXPECT_EQ(a.cn, b.cn);
        EXPECT_EQ(a.mw, b.mw);
        EXPECT_EQ(a.mh, b.mh);
        EXPECT_EQ(a.md, b.md);
        EXPECT_EQ(a.fo, b.fo);
        EXPECT_EQ(a.st, b.st);
        EXPECT_EQ(a.x2, b.x2);
    }
    same(r.EntPnt[0].att, g.EntPnt[0].att, "point");
    same(r.EntMark[0].att, g.EntMark[0].att, "marker");
    EXPECT_EQ(r.EntMark[0].cod, -5);
    // (A dimension's attribute bits would ride on its line record; it has none.)
    same(r.EntDim[0].att, g.EntDim[0].att, "dimension");
    same(r.EntDim[0].lin.att, g.EntDim[0].lin.att, "dimension line");
    same(r.EntDim[0].txt.att, g.EntDim[0].txt.att, "dimension text");
    // "50" is the measured length from (0,0) to (30,40), since the dimension was given an empty
    // text.
    EXPECT_EQ(r.EntDim[0].txt.st, u"50");
    EXPECT_EQ(r.EntDim[0].txt.cn, 5);
    same(r.EntSld2[0].att, g.EntSld2[0].att, "solid 2");
    EXPECT_EQ(r.EntSld2[0].Color, PackRGB(255, 128, 0));
    EXPECT_EQ(r.EntSld3[0].Color, PackRGB(255, 128, 0));
    EXPECT_EQ(r.EntSld4[0].y4, 5);
    EXPECT_EQ(r.EntSldC[0].Color, PackRGB(1, 2, 3));
    EXPECT_EQ(r.EntSldC[0].fl, 100);
    same(r.EntSldE[0].att, g.EntSldE[0].att, "solid E");
    // A negative flatness must not be replaced when the model is read back.
    EXPECT_EQ(r.EntSldE[0].he, -1);
    same(r.EntSldO[0].att, g.EntSldO[0].att, "ring");
    EXPECT_EQ(r.EntSldO[0].ri, 2);
    same(r.EntSldG[0].att, g.EntSldG[0].att, "ring G");
    EXPECT_EQ(r.EntSldG[0].ri, 2.5);
    EXPECT_TRUE(r.WidF);
}

}  // namespace
