// Attribute, bracket, indicated-point and entity records: what each stores,
// and the curve and dimension modes across records.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace {

// Hands each line to ParseTempLine in list order. Later records see the state the earlier ones
// left, such as working attributes, curve mode and dimension mode.
void Feed(TJGdata& jg, std::initializer_list<const char16_t*> lines) {
    for (const char16_t* line : lines) jg.ParseTempLine(line);
}

TEST(ReaderRecords, LayerGroupAndLayerTables) {
    TJGdata jg;
    Feed(jg, {u"lg3", u"ly5 2", u"lg7 9", u"ly1"});
    // Layer status is indexed as group times 16 plus layer. Layer 5 of group 3 is slot 3*16+5 =
    // 53, which holds the 2 from "ly5 2".
    EXPECT_EQ(jg.LayStat[3 * 16 + 5], 2);
    EXPECT_EQ(jg.LGrpStat[7], 9);
    EXPECT_EQ(jg.CurLGrp, 3);  // the first of each kind, not the last
    EXPECT_EQ(jg.CurLay, 5);
    EXPECT_EQ(jg.w_LGrp, 7);
    EXPECT_EQ(jg.w_Lay, 1);
    // Names go to the working group and layer at that moment, group 7 and layer 1. So the layer
    // name lands in slot 7*16+1 = 113. The "lyn" field adds nothing to the join but still leads
    // it, which is where the leading blank comes from.
    Feed(jg, {u"lgnGroup seven", u"lyn Layer  one"});
    EXPECT_EQ(jg.LGrpName[7], u"Group seven");
    EXPECT_EQ(jg.LayName[7 * 16 + 1], u" Layer one");  // fields joined by one blank
}

// The character after "lg" or "ly" is read as one hex digit. An empty rest, a non-hex character or
// a full-width digit gives 0, and "lg12" reads only its '1'.
TEST(ReaderRecords, LayerDigitIsOneHexCharacter) {
    const struct {
        const char16_t* line;
        int group;
    } cases[] = {{u"lgA", 10}, {u"lga", 10}, {u"lgF", 15}, {u"lgf", 15}, {u"lg9", 9},
                 {u"lgG", 0},  {u"lg", 0},   {u"lg-", 0},  {u"lg12", 1}, {u"lg\uFF11", 0}};
    for (const auto& c : cases) {
        TJGdata jg;
        // Presetting 5 shows that a 0 result was written by the record, not left over from before.
        jg.w_LGrp = 5;
        jg.ParseTempLine(c.line);
        EXPECT_EQ(jg.w_LGrp, c.group) << Utf16To8(c.line);
        jg.w_Lay = 5;
        std::u16string ly = c.line;
        // Reuses the same case as a layer record by turning "lg" into "ly", so "lgA" becomes
        // "lyA".
        ly[1] = u'y';
        jg.ParseTempLine(ly);
        EXPECT_EQ(jg.w_Lay, c.group) << Utf16To8(ly);
    }
}

TEST(ReaderRecords, ColourTenCarriesTheSolidColour) {
    TJGdata jg;
    // The value after the colour is taken only for colour 10, so 777 is dropped and the solid
    // colour stays 0.
    Feed(jg, {u"lc5 777"});
    EXPECT_EQ(jg.w_Col, 5);
    EXPECT_EQ(jg.w_SlCol, 0);
    // A solid stores the colour-10 value (255) as its Color, while its attribute colour is 10.
    Feed(jg, {u"lc10 255", u"sl 0 0 1 1"});
    EXPECT_EQ(jg.w_Col, 10);
    EXPECT_EQ(jg.w_SlCol, 255);
    ASSERT_EQ(jg.EntSld2N, 1);
    EXPECT_EQ(jg.EntSld2[0].Color, 255);
    EXPECT_EQ(jg.EntSld2[0].att.Col, 10);
    Feed(jg, {u"lc10"});  // no value: the solid colour stays
    EXPECT_EQ(jg.w_SlCol, 255);
    // CurCol keeps the first "lc" record's 5; the later "lc10" records change only the working
    // colour.
    EXPECT_EQ(jg.CurCol, 5);
}

TEST(ReaderRecords, FirstRecordOfEachAttributeIsTheHostsCurrent) {
    TJGdata jg;
    // Only the first record of each kind sets the host's current value; every record sets the
    // working value. "cn4" changes only the type, so the later "cn0 9 9 9 9" sets the working
    // width to 9. A first "lw" record also raises WidF, even with width 0.
    Feed(jg, {u"lc0", u"lc7", u"lt0", u"lt4", u"lw0", u"lw9", u"cn0 1.5 2.5 0.5 3", u"cn4",
              u"cn0 9 9 9 9"});
    EXPECT_EQ(jg.CurCol, 0);
    EXPECT_EQ(jg.CurLtp, 0);
    EXPECT_EQ(jg.CurWid, 0);
    EXPECT_TRUE(jg.WidF);
    EXPECT_EQ(jg.CurMjs, 0);
    EXPECT_EQ(jg.CurMjsW, 1.5);
    EXPECT_EQ(jg.CurMjsH, 2.5);
    EXPECT_EQ(jg.CurMjsD, 0.5);
    EXPECT_EQ(jg.CurMjsC, 3);
    EXPECT_EQ(jg.w_Col, 7);
    EXPECT_EQ(jg.w_Ltp, 4);
    EXPECT_EQ(jg.w_Wid, 9);
    EXPECT_EQ(jg.w_Mjs, 0);
    EXPECT_EQ(jg.w_MjsW, 9.0);
}

// A first "cn" with fewer than five fields is still the first: the host's
// explicit sizes keep their defaults and a later full record does not set them.
TEST(ReaderRecords, TextTypeWithoutSizesKeepsTheExplicitSizes) {
    TJGdata jg;
    Feed(jg, {u"cn0 5 5", u"cn0 1 2 3 4"});
    EXPECT_EQ(jg.CurMjs, 0);
    // 2.0 and 1 are the values the object starts with, since "cn0 5 5" has too few fields to carry
    // the four sizes.
    EXPECT_EQ(jg.CurMjsW, 2.0);
    EXPECT_EQ(jg.CurMjsC, 1);
    EXPECT_EQ(jg.w_MjsW, 1.0);
    Feed(jg, {u"cn2 7 7 7 7"});
    EXPECT_EQ(jg.w_Mjs, 2);
    EXPECT_EQ(jg.w_MjsW, 1.0);  // sizes only with type 0
}

TEST(ReaderRecords, FontFirstNonEmptyNameIsCurrent) {
    TJGdata jg;
    // "cn\"$" gives the field "cn$" with an empty name, which does not count as first. The quoted
    // "A  B" keeps its two blanks and becomes current. "cn$C" then changes only the working font.
    Feed(jg, {u"cn\"$", u"cn\"$A  B", u"cn$C"});
    EXPECT_EQ(jg.CurFont, u"A  B");
    EXPECT_EQ(jg.w_Font, u"C");
}

TEST(ReaderRecords, TextSizesAndColourFromTheTextType) {
    TJGdata jg;
    // The hcw, hch, hcd and hcc tables hold width, height, spacing and colour for text types 1 to
    // 10. Type 3 takes the third value of each: 3, 3.5, 0.25 and colour 6.
    Feed(jg, {u"hcw 1 2 3 4 5 6 7 8 9 10", u"hch 1 2 3.5 4 5 6 7 8 9 10",
              u"hcd 0 0 0.25 0 0 0 0 0 0 0", u"hcc 1 2 6 4 5 6 7 8 9 10", u"lc4", u"cn3", u"cc5",
              u"ch 1 2 3 4 \"abc", u"cn0 2.5 3.5 0.5 7", u"lc9", u"ct 5 6 7 8 \" x ", u"cn11",
              u"ck 0 0 1 0 \"y"});
    ASSERT_EQ(jg.EntTextN, 3);
    const TJwwEntText& a = jg.EntText[0];
    EXPECT_EQ(a.no, 0);
    EXPECT_EQ(a.cc, 5);
    EXPECT_EQ(a.cn, 3);
    EXPECT_EQ(a.mw, 3.0);
    EXPECT_EQ(a.mh, 3.5);
    EXPECT_EQ(a.md, 0.25);
    EXPECT_EQ(a.att.Col, 6);  // from text type 3, not the "lc4" before it
    EXPECT_EQ(a.x1, 1.0);
    EXPECT_EQ(a.y2, 4.0);
    EXPECT_EQ(a.st, u"abc");
    EXPECT_EQ(a.fo, jg.w_Font);
    // Type 0 takes the explicit sizes of "cn0 2.5 3.5 0.5 7", with 7 as its colour. The "lc9"
    // before it plays no part in the text's colour. "ct" is the seventh keyword, so it has kind 6.
    const TJwwEntText& b = jg.EntText[1];
    EXPECT_EQ(b.no, 6);
    EXPECT_EQ(b.cn, 0);
    EXPECT_EQ(b.mw, 2.5);
    EXPECT_EQ(b.mh, 3.5);
    EXPECT_EQ(b.md, 0.5);
    EXPECT_EQ(b.att.Col, 7);
    EXPECT_EQ(b.st, u" x ");
    // A type outside 1 to 10 uses the explicit sizes as well.
    const TJwwEntText& c = jg.EntText[2];
    EXPECT_EQ(c.no, 7);
    EXPECT_EQ(c.cn, 11);
    EXPECT_EQ(c.mw, 2.5);
    EXPECT_EQ(c.att.Col, 7);
}

TEST(ReaderRecords, TextKeywordsGiveTheirKind) {
    // Each keyword's place in this list, from 0 to 9, is the kind stored in the text's no field.
    const char16_t* keys[] = {u"ch", u"cv", u"cs", u"cr", u"co", u"cp", u"ct", u"ck", u"cz", u"c2"};
    TJGdata jg;
    // Each record carries four numbers and a quoted text, the shape a text row needs.
    for (const char16_t* k : keys) jg.ParseTempLine(std::u16string(k) + u" 0 0 1 0 \"t");
    ASSERT_EQ(jg.EntTextN, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(jg.EntText[static_cast<std::size_t>(i)].no, i);
}

TEST(ReaderRecords, CcOutsideZeroToEightIsZero) {
    const struct {
        const char16_t* line;
        int mbs;
    } cases[] = {{u"cc8", 8}, {u"cc0", 0}, {u"cc9", 0}, {u"cc", 0}, {u"ccx", 0}, {u"cc-1", 0}, {u"cc35", 3}};
    for (const auto& c : cases) {
        TJGdata jg;
        // Presetting 4 shows that an out-of-range record writes 0 rather than leaving the old
        // value.
        jg.w_Mbs = 4;
        jg.ParseTempLine(c.line);
        EXPECT_EQ(jg.w_Mbs, c.mbs) << Utf16To8(c.line);
    }
}

TEST(ReaderRecords, AttributeBitsApplyToTheNextEntityOnly) {
    TJGdata jg;
    // Each "zN" ORs in bit N-1, so repeats change nothing. z1, z1, z3 give 1|4 = 5 for the next
    // line. The bits are then cleared, so the second line has 0. Later, z2, z4, z5 give 2|8|16 =
    // 26 for the circle.
    Feed(jg, {u"z1", u"z1", u"z3", u"0 0 1 0", u"0 0 2 0", u"z2", u"z4", u"z5", u"ci 0 0 1", u"0 0 3 0"});
    ASSERT_EQ(jg.EntLineN, 3);
    EXPECT_EQ(jg.EntLine[0].att.Attr, 5);
    EXPECT_EQ(jg.EntLine[1].att.Attr, 0);
    EXPECT_EQ(jg.EntCirc[0].att.Attr, 2 | 8 | 16);
    EXPECT_EQ(jg.EntLine[2].att.Attr, 0);
}

TEST(ReaderRecords, PointAndMarkerTakeThePointColour) {
    TJGdata jg;
    // "pn6" sets the point colour used by points and markers, while the circle keeps the "lc3"
    // colour. Two numbers make a point. Five make a marker, with the field after them ignored.
    Feed(jg, {u"lc3", u"pn6", u"pt 1.5 2", u"pt 1 2 0.5 45 -3 extra", u"ci 0 0 1"});
    ASSERT_EQ(jg.EntPntN, 1);
    EXPECT_EQ(jg.EntPnt[0].att.Col, 6);
    EXPECT_EQ(jg.EntPnt[0].px, 1.5);
    ASSERT_EQ(jg.EntMarkN, 1);
    const TJwwEntMark& m = jg.EntMark[0];
    EXPECT_EQ(m.att.Col, 6);
    EXPECT_EQ(m.bai, 0.5);
    EXPECT_EQ(m.ang, 45.0);
    EXPECT_EQ(m.cod, -3);
    EXPECT_EQ(jg.EntCirc[0].att.Col, 3);
}

TEST(ReaderRecords, BlockNameUnchanged) {
    TJGdata jg;
    // After the quotation mark the rest of the line is one field, so the trailing blanks and inner
    // blank stay in the name.
    Feed(jg, {u"BL 10 20 \"\u90E8\u54C1 A  "});
    ASSERT_EQ(jg.EntBlkN, 1);
    EXPECT_EQ(jg.EntBlk[0].px, 10.0);
    EXPECT_EQ(jg.EntBlk[0].py, 20.0);
    EXPECT_EQ(jg.EntBlk[0].nam, u"\u90E8\u54C1 A  ");
}

TEST(ReaderRecords, CircularSolidsFillTheirOwnLists) {
    TJGdata jg;
    // Each circular-solid keyword fills its own list, and all take Color 4660 from "lc10". The
    // eighth number is stored as fl for "sc" and "se" and as ri for "so" and "sg".
    Feed(jg, {u"lc10 4660", u"sc 1 2 3 4 5 6 7 8", u"se 1 2 3 4 5 6 7 100", u"so 1 2 3 4 5 6 7 1.5",
              u"sg 1 2 3 4 5 6 7 2.5"});
    ASSERT_EQ(jg.EntSldCN, 1);
    ASSERT_EQ(jg.EntSldEN, 1);
    ASSERT_EQ(jg.EntSldON, 1);
    ASSERT_EQ(jg.EntSldGN, 1);
    const TJwwEntSldC& c = jg.EntSldC[0];
    EXPECT_EQ(c.Color, 4660);
    EXPECT_EQ(c.cx, 1.0);
    EXPECT_EQ(c.cy, 2.0);
    EXPECT_EQ(c.cr, 3.0);
    EXPECT_EQ(c.he, 4.0);
    EXPECT_EQ(c.ka, 5.0);
    EXPECT_EQ(c.sa, 6.0);
    EXPECT_EQ(c.da, 7.0);
    EXPECT_EQ(c.fl, 8);
    EXPECT_EQ(jg.EntSldE[0].fl, 100);
    EXPECT_EQ(jg.EntSldO[0].ri, 1.5);
    EXPECT_EQ(jg.EntSldG[0].ri, 2.5);
    EXPECT_EQ(jg.EntSldG[0].Color, 4660);
    const int kinds[] = {ynSldC, ynSldE, ynSldO, ynSldG};
    // EntNo records each entity's kind in the order the records came.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(jg.EntNo[static_cast<std::size_t>(i)].yn, kinds[i]);
}

TEST(ReaderRecords, CircleAndArcFields) {
    TJGdata jg;
    // Three numbers make a circle. Seven make an arc, filling cx, cy, cr, sa, ea, he and ka in
    // order, with the eighth field ignored.
    Feed(jg, {u"ci 1 2 3", u"ci 1 2 3 4 5 6 7 ignored"});
    ASSERT_EQ(jg.EntCircN, 1);
    EXPECT_EQ(jg.EntCirc[0].cr, 3.0);
    ASSERT_EQ(jg.EntArcN, 1);
    const TJwwEntArc& a = jg.EntArc[0];
    EXPECT_EQ(a.cx, 1.0);
    EXPECT_EQ(a.cy, 2.0);
    EXPECT_EQ(a.cr, 3.0);
    EXPECT_EQ(a.sa, 4.0);
    EXPECT_EQ(a.ea, 5.0);
    EXPECT_EQ(a.he, 6.0);
    EXPECT_EQ(a.ka, 7.0);
}

// ---- Solids: the first rule that holds decides; corners within 1e-12 in
// both x and y are one corner.

struct SolidCase {
    // One solid record, the list it must land in, and the corners that list must store.
    const char16_t* line;
    int kind;
    double corners[8];  // as stored, in order; unused ones 0
};

TEST(ReaderRecords, SolidCornerRules) {
    // For example, "sl 0 0 5 0 5 5 5 0" repeats p2 as p4 and keeps three corners. In "sl 0 0 1e-12
    // 0 0 -1e-12 7 7" the first three corners lie within 1e-12 on both axes, leaving two corners:
    // (0,0) and (7,7).
    const SolidCase cases[] = {
        // Three corners.
        {u"sl 0 0 0 0 5 5", ynSld2, {0, 0, 5, 5}},
        {u"sl 0 0 5 5 5 5", ynSld2, {0, 0, 5, 5}},
        {u"sl 0 0 5 0 0 0", ynSld3, {0, 0, 5, 0, 0, 0}},  // p1 = p3 stays three
        {u"sl 0 0 5 0 5 5", ynSld3, {0, 0, 5, 0, 5, 5}},
        // Four corners, rules 1 to 7.
        {u"sl 0 0 0 0 0 0 7 7", ynSld2, {0, 0, 7, 7}},
        {u"sl 0 0 3 3 3 3 3 3", ynSld2, {0, 0, 3, 3}},
        {u"sl 1 1 1 1 4 4 4 4", ynSld2, {1, 1, 4, 4}},
        {u"sl 0 0 5 0 5 5 5 0", ynSld3, {0, 0, 5, 0, 5, 5}},
        {u"sl 0 0 5 0 5 5 0 0", ynSld3, {0, 0, 5, 0, 5, 5}},
        {u"sl 0 0 5 0 5 0 9 9", ynSld3, {0, 0, 5, 0, 9, 9}},
        {u"sl 0 0 5 0 0 0 9 9", ynSld3, {0, 0, 5, 0, 9, 9}},
        {u"sl 0 0 0 0 5 0 9 9", ynSld3, {0, 0, 5, 0, 9, 9}},
        {u"sl 0 0 5 0 5 5 0 5", ynSld4, {0, 0, 5, 0, 5, 5, 0, 5}},
        {u"sl 0 0 5 0 5 5 0 5 extra", ynSld4, {0, 0, 5, 0, 5, 5, 0, 5}},
        // Tolerance: 1e-12 apart is the same corner, 2e-12 is not.
        {u"sl 0 0 1e-12 0 0 -1e-12 7 7", ynSld2, {0, 0, 7, 7}},
        {u"sl 5 5 5 5 5 5.0000000000005 7 7", ynSld2, {5, 5, 7, 7}},
        {u"sl 0 0 2e-12 0 0 0 7 7", ynSld3, {0, 0, 2e-12, 0, 7, 7}},
        {u"sl 0 0 0 2e-12 5 5", ynSld3, {0, 0, 0, 2e-12, 5, 5}},
    };
    for (const SolidCase& c : cases) {
        TJGdata jg;
        // Sets the solid colour first, so every case can check that its solid stores Color 99.
        jg.ParseTempLine(u"lc10 99");
        jg.ParseTempLine(c.line);
        ASSERT_EQ(jg.EntN, 1) << Utf16To8(c.line);
        EXPECT_EQ(jg.EntNo[0].yn, c.kind) << Utf16To8(c.line);
        EXPECT_EQ(jg.EntSld2N + jg.EntSld3N + jg.EntSld4N, 1);
        // Slots past the stored corners stay 0, matching the zeros in each case's expected
        // corners.
        double got[8] = {};
        int color = 0;
        // Each branch reads a list only when the count of that list agrees with the expected kind.
        // So a solid in the wrong list fails instead of reading an empty list.
        if (c.kind == ynSld2 && jg.EntSld2N == 1) {
            const TJwwEntSld2& s = jg.EntSld2[0];
            const double v[] = {s.x1, s.y1, s.x2, s.y2};
            std::copy(v, v + 4, got);
            color = s.Color;
        } else if (c.kind == ynSld3 && jg.EntSld3N == 1) {
            const TJwwEntSld3& s = jg.EntSld3[0];
            const double v[] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3};
            std::copy(v, v + 6, got);
            color = s.Color;
        } else if (c.kind == ynSld4 && jg.EntSld4N == 1) {
            const TJwwEntSld4& s = jg.EntSld4[0];
            const double v[] = {s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4};
            std::copy(v, v + 8, got);
            color = s.Color;
        } else {
            ADD_FAILURE() << "wrong list for " << Utf16To8(c.line);
            continue;
        }
        EXPECT_EQ(color, 99);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], c.corners[i]) << Utf16To8(c.line) << " value " << i;
    }
}

// ---- Indicated points.

TEST(ReaderRecords, IndicatedPoints) {
    // "hp" is followed by a number from 1 to 99 and an optional marker. The marker sets sta: none
    // 0, "-" 1, "ln" 2, "ci" 3, "ch" 4. A number of 0, 100, a negative or none drops the record.
    const struct {
        const char16_t* line;
        int k;  // 0: ignored
        int sta;
    } cases[] = {
        {u"hp5ln 1.5 2.5", 5, 2},  {u"hp5 1.5 2.5", 5, 0},   {u"hp12- 1.5 2.5", 12, 1},
        {u"hp99ci 1.5 2.5", 99, 3}, {u"hp7ch 1.5 2.5", 7, 4},  {u"hp0 1.5 2.5", 0, 0},
        {u"hp100 1.5 2.5", 0, 0},  {u"hp-5 1.5 2.5", 0, 0},   {u"hpln 1.5 2.5", 0, 0},
        {u"hp 1.5 2.5", 0, 0},     {u"hp3x 1.5 2.5", 0, 0},
        // A later marker decides: the text before "ch" is "4-", no number.
        {u"hp4-ch 1.5 2.5", 0, 0},
    };
    for (const auto& c : cases) {
        TJGdata jg;
        jg.ParseTempLine(c.line);
        if (c.k == 0) {
            EXPECT_EQ(jg.IPointN, 0) << Utf16To8(c.line);
            // A dropped record must also leave every slot's flag clear, not just the count.
            for (const TJwwIndPoint& p : jg.IPoints) EXPECT_FALSE(p.flg) << Utf16To8(c.line);
            continue;
        }
        EXPECT_EQ(jg.IPointN, 1) << Utf16To8(c.line);
        // The point is stored in the slot its number gives, so slot 12 for "hp12-".
        const TJwwIndPoint& p = jg.IPoints[static_cast<std::size_t>(c.k)];
        EXPECT_TRUE(p.flg) << Utf16To8(c.line);
        EXPECT_EQ(p.x, 1.5);
        EXPECT_EQ(p.y, 2.5);
        EXPECT_EQ(p.sta, c.sta) << Utf16To8(c.line);
    }
}

TEST(ReaderRecords, IndicatedPointGivenTwiceKeepsTheLaterAndCountsBoth) {
    TJGdata jg;
    // "hp3" given twice overwrites slot 3 with the later values, yet the count rises for each
    // record.
    Feed(jg, {u"pl", u"hp3 1 1", u"hp3ci 2 2", u"0 0 1 1"});
    EXPECT_EQ(jg.IPointN, 2);
    EXPECT_EQ(jg.IPoints[3].x, 2.0);
    EXPECT_EQ(jg.IPoints[3].sta, 3);
    EXPECT_EQ(jg.EntLine[0].CrvNo, 1);  // "hp" leaves curve mode on
}

TEST(ReaderRecords, IndicatedPointNumberForTheNextEntity) {
    const struct {
        const char16_t* line;
        int ipno;
    } cases[] = {{u"hhp7ci", 7}, {u"hhp7", 7}, {u"hhp12ln", 12}, {u"hhp3ch", 3},
                 {u"hhp", 0},    {u"hhpx", 0},
                 // the later marker decides: "5ln" is no number
                 {u"hhp5lnci", 0}};
    for (const auto& c : cases) {
        TJGdata jg;
        jg.ParseTempLine(c.line);
        jg.ParseTempLine(u"ci 0 0 1");
        // The second circle shows the number was used up by the first.
        jg.ParseTempLine(u"ci 0 0 2");
        ASSERT_EQ(jg.EntCircN, 2);
        EXPECT_EQ(jg.EntCirc[0].att.IPNo, c.ipno) << Utf16To8(c.line);
        EXPECT_EQ(jg.EntCirc[1].att.IPNo, 0) << Utf16To8(c.line);
    }
}

// ---- Curves and dimensions.

TEST(ReaderRecords, CurveNumbers) {
    TJGdata jg;
    Feed(jg, {u"0 0 1 0", u"pl", u"0 0 1 0", u"1 0 2 0", u"2 0 3 0", u"lc3", u"3 0 4 0", u"pl",
              u"0 1 1 1", u"pl", u"0 2 1 2", u"#", u"0 3 1 3"});
    // "pl" starts a new curve number for each line that follows. "lc3" ends curve 1, so its line
    // gets 0. A "pl" after a "pl" opens curve 3, and "#" ends it.
    const int expected[] = {0, 1, 1, 1, 0, 2, 3, 0};
    ASSERT_EQ(jg.EntLineN, 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(jg.EntLine[static_cast<std::size_t>(i)].CrvNo, expected[i]) << i;
}

// Which records leave curve mode: after "pl" and the record, is a line
// record still part of the curve?
TEST(ReaderRecords, RecordsThatEndACurve) {
    const struct {
        const char16_t* record;
        bool ends;
    } cases[] = {
        {u"lg1", true},    {u"ly1", true},   {u"lc1", true},      {u"lt1", true},
        {u"lw1", true},    {u"cn$F", true},  {u"cn1", true},      {u"cc1", true},
        {u"pn1", true},    {u"#", true},        {u"ci 0 0 1", true},
        {u"pt 0 0", true}, {u"sl 0 0 1 1", true}, {u"ch 0 0 1 0 \"t", true}, {u"BL 0 0 b", true},
        {u"z1", false},    {u"hp1 0 0", false}, {u"hhp1", false}, {u"hk 1", false},
        {u"lgnN", false},  {u"lynN", false}, {u"bz", false},      {u"hn 0 0 1 1", false},
        {u"file=x", false}, {u"5 5 6 6", false}, {u"unknown", false}, {u"", false},
    };
    for (const auto& c : cases) {
        TJGdata jg;
        // For the line-record case "5 5 6 6" two lines are made, so the last one is the line that
        // is checked.
        Feed(jg, {u"pl", c.record, u"0 0 1 1"});
        ASSERT_GE(jg.EntLineN, 1);
        const TJwwEntLine& last = jg.EntLine[static_cast<std::size_t>(jg.EntLineN) - 1];
        EXPECT_EQ(last.CrvNo, c.ends ? 0 : 1) << Utf16To8(c.record);
    }
}

// Which records leave dimension mode: after "msg" and the record, does a
// line record become the pending dimension line?
TEST(ReaderRecords, RecordsThatEndADimension) {
    const struct {
        const char16_t* record;
        bool ends;
    } cases[] = {
        {u"#", true},       {u"pl", true},      {u"ci 0 0 1", true},   {u"pt 0 0", true},
        {u"ch 0 0 1 0 \"t", true},              {u"sl 0 0 1 1", true}, {u"sc 0 0 1 1 0 0 1 0", true},
        {u"lg1", false},    {u"ly1", false},    {u"lc1", false},       {u"lt1", false},
        {u"lw1", false},    {u"cn$F", false},   {u"cn1", false},       {u"cc1", false},
        {u"pn1", false},    {u"z1", false},     {u"hp1 0 0", false},   {u"hhp1", false},
        {u"hk 1", false},   {u"msg", false},    {u"5 5 6 6", false},
    };
    for (const auto& c : cases) {
        TJGdata jg;
        Feed(jg, {u"msg", c.record});
        // In dimension mode a line record is held as the pending dimension line rather than added.
        // So no new line means the mode survived the record.
        const int lines = jg.EntLineN;
        jg.ParseTempLine(u"0 0 1 1");
        EXPECT_EQ(jg.EntLineN - lines, c.ends ? 1 : 0) << Utf16To8(c.record);
    }
}

TEST(ReaderRecords, DimensionFromMsgLineAndCs) {
    TJGdata jg;
    Feed(jg, {u"lg2", u"ly3", u"lc4", u"lt5", u"cn3", u"hcc 1 2 8 4 5 6 7 8 9 10", u"msg", u"z2",
              u"0 0 9 9", u"0 -10 100 -10", u"cs 50 -12 1 0 \"100", u"0 0 1 1"});
    // Two entities: the dimension and the line after it. The two line records inside dimension
    // mode added none.
    EXPECT_EQ(jg.EntN, 2);
    ASSERT_EQ(jg.EntDimN, 1);
    ASSERT_EQ(jg.EntLineN, 1);  // only the line after the dimension
    EXPECT_EQ(jg.EntNo[0].yn, ynDim);
    const TJwwEntDim& d = jg.EntDim[0];
    EXPECT_EQ(d.att.LGrp, 2);
    EXPECT_EQ(d.att.Col, 4);
    EXPECT_EQ(d.att.Attr, 0);  // "z2" went to the dimension line
    // The later line record replaced the earlier one.
    EXPECT_EQ(d.lin.x1, 0.0);
    EXPECT_EQ(d.lin.y1, -10.0);
    EXPECT_EQ(d.lin.x2, 100.0);
    EXPECT_EQ(d.lin.y2, -10.0);
    EXPECT_EQ(d.lin.CrvNo, 0);
    EXPECT_EQ(d.lin.att.Lay, 3);
    EXPECT_EQ(d.lin.att.Ltp, 5);
    EXPECT_EQ(d.txt.no, 2);
    EXPECT_EQ(d.txt.cn, 3);
    EXPECT_EQ(d.txt.att.Col, 8);
    EXPECT_EQ(d.txt.x1, 50.0);
    EXPECT_EQ(d.txt.st, u"100");
    EXPECT_EQ(jg.EntLine[0].x2, 1.0);  // dimension mode ended with the "cs"
}

// "z2" before the dimension line: the line takes it, and it is reset after.
TEST(ReaderRecords, DimensionLineTakesTheAttributeBits) {
    TJGdata jg;
    // The attribute bits and indicated-point number go to the pending line, and the dimension
    // itself gets 0 for both.
    Feed(jg, {u"msg", u"z2", u"hhp4", u"0 0 9 9", u"cs 0 0 1 0 \"d"});
    ASSERT_EQ(jg.EntDimN, 1);
    EXPECT_EQ(jg.EntDim[0].lin.att.Attr, 2);
    EXPECT_EQ(jg.EntDim[0].lin.att.IPNo, 4);
    EXPECT_EQ(jg.EntDim[0].att.Attr, 0);
    EXPECT_EQ(jg.EntDim[0].att.IPNo, 0);
}

TEST(ReaderRecords, DimensionWithoutLineReusesThePendingLine) {
    TJGdata jg;
    Feed(jg, {u"msg", u"cs 0 0 1 0 \"a", u"msg", u"2 2 3 3", u"cs 0 0 1 0 \"b", u"msg",
              u"cs 0 0 1 0 \"c", u"cs 0 0 1 0 \"d"});
    ASSERT_EQ(jg.EntDimN, 3);
    EXPECT_EQ(jg.EntDim[0].lin.x2, 1.0);  // the default line
    EXPECT_EQ(jg.EntDim[0].lin.att.Col, 1);
    EXPECT_EQ(jg.EntDim[1].lin.x1, 2.0);
    EXPECT_EQ(jg.EntDim[2].lin.x1, 2.0);
    ASSERT_EQ(jg.EntTextN, 1);  // the second "cs" had no "msg"
    EXPECT_EQ(jg.EntText[0].st, u"d");
    EXPECT_EQ(jg.EntText[0].no, 2);
}

TEST(ReaderRecords, OtherTextInDimensionModeIsATextAndEndsIt) {
    TJGdata jg;
    // "ch" inside dimension mode makes a text and ends the mode, so the next line record is an
    // entity.
    Feed(jg, {u"msg", u"ch 0 0 1 0 \"t", u"0 0 1 1"});
    EXPECT_EQ(jg.EntDimN, 0);
    EXPECT_EQ(jg.EntTextN, 1);
    EXPECT_EQ(jg.EntLineN, 1);
}

TEST(ReaderRecords, CurveInsideDimensionAndBack) {
    TJGdata jg;
    // "pl" ends dimension mode, so the first line is a curve entity. The second "msg" ends curve
    // mode. The two lines after it are held in turn, and the last leaves x2 = 5.
    Feed(jg, {u"msg", u"pl", u"0 0 1 1", u"msg", u"1 1 2 2", u"0 0 5 5"});
    ASSERT_EQ(jg.EntLineN, 1);
    EXPECT_EQ(jg.EntLine[0].CrvNo, 1);
    EXPECT_FALSE(jg.w_CrvFl);
    EXPECT_TRUE(jg.w_DimFl);
    EXPECT_EQ(jg.EntSunLine.x2, 5.0);
}

TEST(ReaderRecords, EveryEntityStampedWithTheRunningAttributes) {
    TJGdata jg;
    // "lgB" and "lyC" read as hex 11 and 12, and "z4" sets bit 8. "hhp9" and the bits apply only
    // to the block. The solid after it keeps the running group and width, but 0 for both of these.
    Feed(jg, {u"lgB", u"lyC", u"lc6", u"lt7", u"lw8", u"z4", u"hhp9", u"BL 0 0 n", u"sl 0 0 1 0 1 1"});
    ASSERT_EQ(jg.EntN, 2);
    const TJwwEntAttr& a = jg.EntBlk[0].att;
    EXPECT_EQ(a.IPNo, 9);
    EXPECT_EQ(a.LGrp, 11);
    EXPECT_EQ(a.Lay, 12);
    EXPECT_EQ(a.Col, 6);
    EXPECT_EQ(a.Ltp, 7);
    EXPECT_EQ(a.Wid, 8);
    EXPECT_EQ(a.Attr, 8);
    const TJwwEntAttr& b = jg.EntSld3[0].att;
    EXPECT_EQ(b.IPNo, 0);
    EXPECT_EQ(b.Attr, 0);
    EXPECT_EQ(b.LGrp, 11);
    EXPECT_EQ(b.Wid, 8);
}

// Numbers that are not numbers, and numbers beyond a double, read as 0.
TEST(ReaderRecords, UnreadableNumbersAreZero) {
    TJGdata jg;
    // A comma is no decimal point, so "1,5" gives 0. "x" gives 0, and "1e999" and "-1e400"
    // overflow to 0, while "2.5e1" gives 25.
    Feed(jg, {u"1,5 2.5e1 x 1e999", u"hk -1e400", u"ci 1 2 3"});
    ASSERT_EQ(jg.EntLineN, 1);
    EXPECT_EQ(jg.EntLine[0].x1, 0.0);
    EXPECT_EQ(jg.EntLine[0].y1, 25.0);
    EXPECT_EQ(jg.EntLine[0].x2, 0.0);
    EXPECT_EQ(jg.EntLine[0].y2, 0.0);
    EXPECT_EQ(jg.Jikukaku, 0.0);
}

TEST(ReaderRecords, HeaderValues) {
    TJGdata jg;
    // "hs" uses the first 16 numbers as group scales, and the 17th is left unused. Splitting stops
    // at "=", so the path keeps its blanks whole.
    Feed(jg, {u"hk 12.5", u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17", u"hzs 420 297",
              u"hn -1 -2 3 4", u"file=D:\\\u56F3 \u9762\\a b.jww", u"bz"});
    EXPECT_EQ(jg.Jikukaku, 12.5);
    for (int g = 0; g < 16; ++g) EXPECT_EQ(jg.LGrpScale[static_cast<std::size_t>(g)], g + 1.0);
    EXPECT_EQ(jg.ZumenXsize, 420.0);
    EXPECT_EQ(jg.ZumenYsize, 297.0);
    EXPECT_EQ(jg.AreaX1, -1.0);
    EXPECT_EQ(jg.AreaY1, -2.0);
    EXPECT_EQ(jg.AreaX2, 3.0);
    EXPECT_EQ(jg.AreaY2, 4.0);
    EXPECT_EQ(jg.ZumenFile, u"D:\\\u56F3 \u9762\\a b.jww");
    EXPECT_TRUE(jg.Zusun);
}

TEST(ReaderRecords, RgbFillsAtMost356Slots) {
    TJGdata jg;
    jg.ParseTempLine(u"hrgb 1 2 3 4 5 6 7 8");
    for (int k = 0; k < 8; ++k) EXPECT_EQ(jg.RGB[static_cast<std::size_t>(k)], k + 1);
    EXPECT_EQ(jg.RGB[8], 0);
    std::u16string line = u"hrgb";
    // The keyword plus 399 numbers make 400 fields, the split limit. Only the first 356 values are
    // stored, so slot 355 holds 1000+356.
    for (int k = 1; k <= 399; ++k) {
        line += u' ';
        line += IntText(1000 + k);
    }
    jg.ParseTempLine(line);
    EXPECT_EQ(jg.RGB[0], 1001);
    EXPECT_EQ(jg.RGB[355], 1356);
}

}  // namespace
