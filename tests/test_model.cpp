// The drawing model: defaults, the block rule of the lists, the entity index
// and the attribute helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "ModelDump.h"
#include "TestSupport.h"

namespace {

// Lists sized by the block rule, with their counts, for a walk over all
// fifteen kinds.
struct KindView {
    int yn;
    int count;
    std::size_t size;
};

std::vector<KindView> Kinds(const TJGdata& jg) {
    return {
        {ynLine, jg.EntLineN, jg.EntLine.size()},   {ynCircle, jg.EntCircN, jg.EntCirc.size()},
        {ynArc, jg.EntArcN, jg.EntArc.size()},      {ynText, jg.EntTextN, jg.EntText.size()},
        {ynPnt, jg.EntPntN, jg.EntPnt.size()},      {ynMark, jg.EntMarkN, jg.EntMark.size()},
        {ynDim, jg.EntDimN, jg.EntDim.size()},      {ynBlk, jg.EntBlkN, jg.EntBlk.size()},
        {ynSld2, jg.EntSld2N, jg.EntSld2.size()},   {ynSld3, jg.EntSld3N, jg.EntSld3.size()},
        {ynSld4, jg.EntSld4N, jg.EntSld4.size()},   {ynSldC, jg.EntSldCN, jg.EntSldC.size()},
        {ynSldE, jg.EntSldEN, jg.EntSldE.size()},   {ynSldO, jg.EntSldON, jg.EntSldO.size()},
        {ynSldG, jg.EntSldGN, jg.EntSldG.size()},
    };
}

// Every field after Create, as tests/data/model_defaults.expected.txt lists it.
TEST(Model, DefaultsAfterCreate) {
    TJGdata jg;
    EXPECT_TRUE(SameAsTestData(DumpModel(jg), "model_defaults.expected.txt"))
        << "the model differs from tests/data/model_defaults.expected.txt (the build folder holds what it is now)";
}

// The default font is "<", full-width M and S, an ordinary blank, the four
// katakana of "gothic", ">": the host compares font names exactly.
TEST(Model, DefaultFontCodeUnits) {
    TJGdata jg;
    const std::u16string expected = {u'<', 0xFF2D, 0xFF33, 0x0020, 0x30B4, 0x30B7, 0x30C3, 0x30AF, u'>'};
    EXPECT_EQ(jg.w_Font, expected);
}

// DataInit after a file was read gives back every default, except the RGB
// slots, which it leaves as they are.
TEST(Model, DataInitResetsAllButRgb) {
    TJGdata jg;
    for (const char16_t* line :
         {u"hk 30", u"hs 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16", u"hzs 1 2", u"bz",
          u"hcw 1 1 1 1 1 1 1 1 1 1", u"hn 1 2 3 4", u"hrgb 9 8 7 6 5 4 3 2", u"file=x",
          u"lgA 4", u"lgnG", u"ly3 1", u"lynL", u"lc10 77", u"lt2", u"lw5", u"cn\"$F", u"cn0 1 2 3 4",
          u"cc3", u"pn5", u"hp4 1 2", u"pl", u"z2", u"hhp3", u"0 0 1 1", u"ci 0 0 1",
          u"ci 0 0 1 0 90 1 0", u"ch 0 0 1 0 \"t", u"pt 1 1", u"pt 1 1 1 0 2", u"BL 0 0 b",
          u"sl 0 0 1 1", u"sl 0 0 1 0 1 1", u"sl 0 0 1 0 1 1 0 1", u"sc 0 0 1 1 0 0 1 0",
          u"se 0 0 1 1 0 0 1 0", u"so 0 0 2 1 0 0 1 1", u"sg 0 0 2 1 0 0 1 1", u"msg",
          u"5 5 6 6", u"cs 0 0 1 0 \"d"})
        jg.ParseTempLine(line);
    jg.MojiCode = true;
    jg.t_Mem.assign(3, u"x");
    jg.t_MemN = 3;
    jg.t_PLine.resize(2);
    jg.t_PLineN = 2;
    jg.aCol = 4;
    jg.aSCol = 5;
    for (const KindView& k : Kinds(jg)) ASSERT_EQ(k.count, 1) << "kind " << k.yn;

    jg.DataInit();
    EXPECT_EQ(jg.RGB[0], 9);
    EXPECT_EQ(jg.RGB[7], 2);
    jg.RGB.fill(0);
    EXPECT_TRUE(SameAsTestData(DumpModel(jg), "model_defaults.expected.txt"))
        << "DataInit left the model unlike tests/data/model_defaults.expected.txt (the build folder holds what it is now)";
}

// Length of a list by the block rule after count additions.
TEST(Model, EntityIndexGrowsInBlocksOf1000) {
    TJGdata jg;
    const struct {
        int adds;
        std::size_t length;
    } cases[] = {{1, 1000}, {999, 1000}, {1000, 1000}, {1001, 2000}, {2000, 2000}, {2001, 3000}};
    int done = 0;
    for (const auto& c : cases) {
        for (; done < c.adds; ++done) jg.SetEntNo(ynLine, done);
        EXPECT_EQ(jg.EntN, c.adds);
        EXPECT_EQ(jg.EntNo.size(), c.length) << "after " << c.adds;
    }
    // Elements kept across growth, in order.
    for (int i = 0; i < jg.EntN; ++i) {
        ASSERT_EQ(jg.EntNo[static_cast<std::size_t>(i)].yn, ynLine);
        ASSERT_EQ(jg.EntNo[static_cast<std::size_t>(i)].no, i);
    }
}

// The same rule on an entity list filled by the reader, with the index
// entries naming their elements in increasing order.
TEST(Model, EntityListGrowsInBlocksOf1000) {
    TJGdata jg;
    for (int i = 0; i < 1000; ++i) jg.ParseTempLine(u"0 0 1 1");
    EXPECT_EQ(jg.EntLineN, 1000);
    EXPECT_EQ(jg.EntLine.size(), 1000u);
    EXPECT_EQ(jg.EntNo.size(), 1000u);
    jg.ParseTempLine(u"2 2 3 3");
    EXPECT_EQ(jg.EntLineN, 1001);
    EXPECT_EQ(jg.EntLine.size(), 2000u);
    EXPECT_EQ(jg.EntNo.size(), 2000u);
    EXPECT_EQ(jg.EntLine[1000].x1, 2.0);
    EXPECT_EQ(jg.EntLine[999].x1, 0.0);
    EXPECT_EQ(jg.EntNo[1000].no, 1000);
}

// The index keeps the order of addition across kinds.
TEST(Model, EntityIndexOrderAcrossKinds) {
    TJGdata jg;
    jg.ParseTempLine(u"ci 0 0 5");
    jg.ParseTempLine(u"0 0 1 1");
    jg.ParseTempLine(u"1 1 2 2");
    jg.ParseTempLine(u"ch 0 0 1 0 \"a");
    ASSERT_EQ(jg.EntN, 4);
    const int expected[4][2] = {{2, 0}, {1, 0}, {1, 1}, {4, 0}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(jg.EntNo[static_cast<std::size_t>(k)].yn, expected[k][0]) << k;
        EXPECT_EQ(jg.EntNo[static_cast<std::size_t>(k)].no, expected[k][1]) << k;
    }
}

TEST(Model, SetEntAttrTakesTheRunningState) {
    TJGdata jg;
    TJwwEntAttr at{9, 9, 9, 9, 9, 9, 9};
    jg.SetEntAttr(at);
    EXPECT_EQ(at.IPNo, 0);
    EXPECT_EQ(at.LGrp, 0);
    EXPECT_EQ(at.Lay, 0);
    EXPECT_EQ(at.Col, 1);
    EXPECT_EQ(at.Ltp, 1);
    EXPECT_EQ(at.Wid, 0);
    EXPECT_EQ(at.Attr, 0);

    jg.w_IPNo = 11;
    jg.w_LGrp = 12;
    jg.w_Lay = 13;
    jg.w_Col = 14;
    jg.w_Ltp = 15;
    jg.w_Wid = 16;
    jg.w_Attr = 17;
    jg.SetEntAttr(at);
    EXPECT_EQ(at.IPNo, 11);
    EXPECT_EQ(at.LGrp, 12);
    EXPECT_EQ(at.Lay, 13);
    EXPECT_EQ(at.Col, 14);
    EXPECT_EQ(at.Ltp, 15);
    EXPECT_EQ(at.Wid, 16);
    EXPECT_EQ(at.Attr, 17);
    EXPECT_EQ(jg.w_IPNo, 11);  // nothing reset
}

TEST(Model, CopyEntAttrCopiesAllSevenAndAllowsAliasing) {
    TJwwEntAttr src{1, 2, 3, 4, 5, 6, 7};
    TJwwEntAttr dst;
    TJGdata::CopyEntAttr(dst, src);
    EXPECT_EQ(dst.IPNo, 1);
    EXPECT_EQ(dst.LGrp, 2);
    EXPECT_EQ(dst.Lay, 3);
    EXPECT_EQ(dst.Col, 4);
    EXPECT_EQ(dst.Ltp, 5);
    EXPECT_EQ(dst.Wid, 6);
    EXPECT_EQ(dst.Attr, 7);
    TJGdata::CopyEntAttr(src, src);
    EXPECT_EQ(src.IPNo, 1);
    EXPECT_EQ(src.Attr, 7);
}

TEST(Model, DataFreeLeavesNoCountBeyondItsList) {
    TJGdata jg;
    jg.ParseTempLine(u"0 0 1 1");
    jg.ParseTempLine(u"ci 0 0 5");
    jg.DataFree();
    EXPECT_LE(jg.EntN, static_cast<int>(jg.EntNo.size()));
    for (const KindView& k : Kinds(jg)) EXPECT_LE(k.count, static_cast<int>(k.size)) << k.yn;
    // A record read after it must not touch released tables.
    jg.ParseTempLine(u"lg1 5");
    jg.ParseTempLine(u"ly2 5");
    jg.ParseTempLine(u"lgnX");
    jg.ParseTempLine(u"lynY");
    jg.ParseTempLine(u"hp3 1 1");
}

}  // namespace
