// Reading whole exchange files: the four encodings, line breaks, a capture of
// what the host writes, and files that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "Platform.h"
#include "TestSupport.h"

namespace {

std::u16string DataFile(const std::string& name) {
    return U16(TestDataPath(name));
}

// A scratch file in the build folder, removed at the end of the test.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& name, const std::string& bytes)
        : path_(BinaryDirPath("reader_scratch_" + name)) {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~ScratchFile() { std::filesystem::remove(path_); }
    std::u16string Path() const { return U16(path_); }

private:
    std::string path_;
};

void ExpectLine(const TJwwEntLine& l, TJwwEntAttr a, int crv, double x1, double y1, double x2,
                double y2, int index) {
    SCOPED_TRACE("line " + std::to_string(index));
    EXPECT_EQ(l.att.IPNo, a.IPNo);
    EXPECT_EQ(l.att.LGrp, a.LGrp);
    EXPECT_EQ(l.att.Lay, a.Lay);
    EXPECT_EQ(l.att.Col, a.Col);
    EXPECT_EQ(l.att.Ltp, a.Ltp);
    EXPECT_EQ(l.att.Wid, a.Wid);
    EXPECT_EQ(l.att.Attr, a.Attr);
    EXPECT_EQ(l.CrvNo, crv);
    EXPECT_EQ(l.x1, x1);
    EXPECT_EQ(l.y1, y1);
    EXPECT_EQ(l.x2, x2);
    EXPECT_EQ(l.y2, y2);
}

// The fixture reader_*.txt holds the same records in four encodings; every
// value it gives is checked here.
void ExpectRecordsFixture(const TJGdata& jg) {
    // Header.
    EXPECT_EQ(jg.Jikukaku, 0.5);
    for (int g = 0; g < 16; ++g) EXPECT_EQ(jg.LGrpScale[static_cast<std::size_t>(g)], g + 1.0);
    EXPECT_EQ(jg.ZumenXsize, 420.0);
    EXPECT_EQ(jg.ZumenYsize, 297.0);
    const int colours[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 2};
    for (int k = 1; k <= 10; ++k) {
        const TJwwMojisyu& m = jg.Mojisyu[static_cast<std::size_t>(k)];
        EXPECT_EQ(m.MjsW, k);
        EXPECT_EQ(m.MjsH, k + 0.5);
        EXPECT_EQ(m.MjsD, (k - 1) * 0.25);
        EXPECT_EQ(m.MjsC, colours[k - 1]);
    }
    EXPECT_EQ(jg.AreaX1, -10.0);
    EXPECT_EQ(jg.AreaY1, -20.0);
    EXPECT_EQ(jg.AreaX2, 410.0);
    EXPECT_EQ(jg.AreaY2, 287.0);
    const int rgb[] = {255, 65280, 16711680, 0, 1, 2, 3, 4, 5, 0};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(jg.RGB[static_cast<std::size_t>(k)], rgb[k]);
    EXPECT_EQ(jg.ZumenFile, u"C:\\図面\\平面 図.jww");
    EXPECT_TRUE(jg.Zusun);

    // Attributes and tables.
    EXPECT_EQ(jg.CurLGrp, 3);
    EXPECT_EQ(jg.CurLay, 5);
    EXPECT_EQ(jg.CurCol, 2);
    EXPECT_EQ(jg.CurLtp, 4);
    EXPECT_EQ(jg.CurWid, 3);
    EXPECT_EQ(jg.CurMjs, 3);
    EXPECT_EQ(jg.CurFont, u"ＭＳ 明朝");
    EXPECT_TRUE(jg.WidF);
    EXPECT_EQ(jg.LGrpStat[3], 7);
    EXPECT_EQ(jg.LGrpName[3], u"1階 平面");
    EXPECT_EQ(jg.LayStat[53], 2);
    EXPECT_EQ(jg.LayName[53], u" 壁 芯");
    EXPECT_EQ(jg.IPointN, 1);
    EXPECT_TRUE(jg.IPoints[5].flg);
    EXPECT_EQ(jg.IPoints[5].x, 3.5);
    EXPECT_EQ(jg.IPoints[5].y, 4.5);
    EXPECT_EQ(jg.IPoints[5].sta, 2);

    // Entity index: kinds in file order.
    const int order[][2] = {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {3, 0},  {4, 0},
                            {4, 1}, {7, 0}, {5, 0}, {6, 0}, {8, 0}, {9, 0},  {10, 0},
                            {11, 0}, {12, 0}, {13, 0}, {14, 0}, {15, 0}, {1, 4}, {1, 5}};
    ASSERT_EQ(jg.EntN, 21);
    for (int k = 0; k < 21; ++k) {
        EXPECT_EQ(jg.EntNo[static_cast<std::size_t>(k)].yn, order[k][0]) << "entry " << k;
        EXPECT_EQ(jg.EntNo[static_cast<std::size_t>(k)].no, order[k][1]) << "entry " << k;
    }

    const TJwwEntAttr plain{0, 3, 5, 2, 4, 3, 0};
    ASSERT_EQ(jg.EntLineN, 6);
    ExpectLine(jg.EntLine[0], {7, 3, 5, 2, 4, 3, 5}, 0, 0, 0, 100, 0, 0);
    ExpectLine(jg.EntLine[1], plain, 0, 0, 0, 0, 100, 1);
    ExpectLine(jg.EntLine[2], plain, 1, 10, 10, 20, 10, 2);
    ExpectLine(jg.EntLine[3], plain, 1, 20, 10, 20, 20, 3);
    const TJwwEntAttr afterSolids{0, 3, 5, 10, 4, 3, 0};  // after "lc10 255"
    ExpectLine(jg.EntLine[4], afterSolids, 0, 10, 20, 30, 40, 4);
    ExpectLine(jg.EntLine[5], afterSolids, 0, 1, 2, 3, 4, 5);

    ASSERT_EQ(jg.EntCircN, 1);
    EXPECT_EQ(jg.EntCirc[0].att.Col, 2);
    EXPECT_EQ(jg.EntCirc[0].cx, 50.0);
    EXPECT_EQ(jg.EntCirc[0].cr, 25.0);
    ASSERT_EQ(jg.EntArcN, 1);
    EXPECT_EQ(jg.EntArc[0].sa, 0.0);
    EXPECT_EQ(jg.EntArc[0].ea, 90.0);
    EXPECT_EQ(jg.EntArc[0].he, 1.0);

    ASSERT_EQ(jg.EntTextN, 2);
    const TJwwEntText& t0 = jg.EntText[0];
    EXPECT_EQ(t0.no, 0);
    EXPECT_EQ(t0.cc, 2);
    EXPECT_EQ(t0.cn, 3);
    EXPECT_EQ(t0.mw, 3.0);
    EXPECT_EQ(t0.mh, 3.5);
    EXPECT_EQ(t0.md, 0.5);
    EXPECT_EQ(t0.att.Col, 3);
    EXPECT_EQ(t0.att.LGrp, 3);
    EXPECT_EQ(t0.x2, 1.0);
    EXPECT_EQ(t0.fo, u"ＭＳ 明朝");
    EXPECT_EQ(t0.st, u"通り芯 X1  \"引用\"");
    const TJwwEntText& t1 = jg.EntText[1];
    EXPECT_EQ(t1.no, 1);
    EXPECT_EQ(t1.cn, 0);
    EXPECT_EQ(t1.mw, 2.5);
    EXPECT_EQ(t1.mh, 3.5);
    EXPECT_EQ(t1.md, 0.5);
    EXPECT_EQ(t1.att.Col, 6);
    EXPECT_EQ(t1.x1, 1.0);
    EXPECT_EQ(t1.y1, 2.0);
    EXPECT_EQ(t1.y2, 1.0);
    EXPECT_EQ(t1.st, u"縦書き");

    ASSERT_EQ(jg.EntDimN, 1);
    const TJwwEntDim& d = jg.EntDim[0];
    ExpectLine(d.lin, plain, 0, 0, -10, 100, -10, 100);
    EXPECT_EQ(d.att.Col, 2);
    EXPECT_EQ(d.txt.no, 2);
    EXPECT_EQ(d.txt.cn, 3);
    EXPECT_EQ(d.txt.att.Col, 3);
    EXPECT_EQ(d.txt.x1, 50.0);
    EXPECT_EQ(d.txt.y1, -12.0);
    EXPECT_EQ(d.txt.st, u"100");

    ASSERT_EQ(jg.EntPntN, 1);
    EXPECT_EQ(jg.EntPnt[0].att.Col, 4);
    EXPECT_EQ(jg.EntPnt[0].px, 5.0);
    EXPECT_EQ(jg.EntPnt[0].py, 6.0);
    ASSERT_EQ(jg.EntMarkN, 1);
    EXPECT_EQ(jg.EntMark[0].att.Col, 4);
    EXPECT_EQ(jg.EntMark[0].bai, 2.0);
    EXPECT_EQ(jg.EntMark[0].ang, 45.0);
    EXPECT_EQ(jg.EntMark[0].cod, 3);
    ASSERT_EQ(jg.EntBlkN, 1);
    EXPECT_EQ(jg.EntBlk[0].nam, u"部品A");

    ASSERT_EQ(jg.EntSld2N, 1);
    EXPECT_EQ(jg.EntSld2[0].Color, 255);
    EXPECT_EQ(jg.EntSld2[0].att.Col, 10);
    EXPECT_EQ(jg.EntSld2[0].x2, 10.0);
    ASSERT_EQ(jg.EntSld3N, 1);
    EXPECT_EQ(jg.EntSld3[0].y3, 10.0);
    ASSERT_EQ(jg.EntSld4N, 1);
    EXPECT_EQ(jg.EntSld4[0].x4, 0.0);
    EXPECT_EQ(jg.EntSld4[0].y4, 10.0);
    ASSERT_EQ(jg.EntSldCN, 1);
    EXPECT_EQ(jg.EntSldC[0].fl, 5);
    EXPECT_EQ(jg.EntSldC[0].da, 360.0);
    ASSERT_EQ(jg.EntSldEN, 1);
    EXPECT_EQ(jg.EntSldE[0].cx, 1.0);
    EXPECT_EQ(jg.EntSldE[0].fl, 100);
    ASSERT_EQ(jg.EntSldON, 1);
    EXPECT_EQ(jg.EntSldO[0].cr, 7.0);
    EXPECT_EQ(jg.EntSldO[0].ri, 3.0);
    ASSERT_EQ(jg.EntSldGN, 1);
    EXPECT_EQ(jg.EntSldG[0].ri, 4.0);
    EXPECT_EQ(jg.EntSldG[0].Color, 255);
}

TEST(ReaderFiles, FourEncodingsReadAlike) {
    const struct {
        const char* file;
        bool utf8;
    } cases[] = {{"reader_cp932.txt", false},
                 {"reader_utf8bom.txt", true},
                 {"reader_utf16le.txt", false},
                 {"reader_utf16be.txt", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        TJGdata jg;
        ASSERT_TRUE(jg.OpenTempFile(DataFile(c.file)));
        EXPECT_EQ(jg.MojiCode, c.utf8);
        ExpectRecordsFixture(jg);
    }
}

// What the host writes: header values padded with blanks (a blank at the end
// of a line adds an empty field), line records that begin with a blank, the
// font record, a text with full-width characters and an ideographic space.
TEST(ReaderFiles, HostCaptureReadsWithoutLoss) {
    TJGdata jg;
    ASSERT_TRUE(jg.OpenTempFile(DataFile("reader_host.txt")));
    EXPECT_FALSE(jg.MojiCode);
    EXPECT_EQ(jg.Jikukaku, 0.0);
    const double scales[] = {100, 100, 100, 50, 50, 20, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    for (int g = 0; g < 16; ++g) EXPECT_EQ(jg.LGrpScale[static_cast<std::size_t>(g)], scales[g]) << g;
    const double w[] = {2, 2.5, 3, 3.5, 4, 5, 6, 7, 8, 10};
    const double dd[] = {0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1.5, 2};
    const int cc[] = {1, 1, 2, 2, 3, 3, 4, 5, 6, 7};
    for (int k = 1; k <= 10; ++k) {
        const TJwwMojisyu& m = jg.Mojisyu[static_cast<std::size_t>(k)];
        EXPECT_EQ(m.MjsW, w[k - 1]) << k;
        EXPECT_EQ(m.MjsH, w[k - 1]) << k;
        EXPECT_EQ(m.MjsD, dd[k - 1]) << k;
        EXPECT_EQ(m.MjsC, cc[k - 1]) << k;
    }
    EXPECT_EQ(jg.AreaX2, 841.0);
    EXPECT_EQ(jg.AreaY2, 594.0);
    EXPECT_EQ(jg.CurLGrp, 0);
    EXPECT_EQ(jg.CurLay, 0);
    EXPECT_EQ(jg.CurCol, 2);
    EXPECT_EQ(jg.CurLtp, 1);
    EXPECT_EQ(jg.CurMjs, 2);
    EXPECT_EQ(jg.CurFont, u"ＭＳ ゴシック");
    EXPECT_EQ(jg.w_Font, u"ＭＳ ゴシック");

    ASSERT_EQ(jg.EntLineN, 6);
    ASSERT_EQ(jg.EntTextN, 1);
    ASSERT_EQ(jg.EntCircN, 1);
    EXPECT_EQ(jg.EntN, 8);
    const TJwwEntAttr first{0, 0, 0, 2, 1, 0, 0};
    const TJwwEntAttr second{0, 1, 2, 5, 1, 0, 0};
    ExpectLine(jg.EntLine[0], first, 0, 1234.5, 678.25, 100, 2000, 0);
    ExpectLine(jg.EntLine[1], first, 0, -1234.5, 678.25, -100, -2000, 1);
    ExpectLine(jg.EntLine[2], first, 0, 100, 2000, 100, -500.125, 2);
    ExpectLine(jg.EntLine[3], second, 0, 0, 0, 5000, 5000, 3);
    ExpectLine(jg.EntLine[4], second, 1, 0, 0, 10, 0, 4);
    ExpectLine(jg.EntLine[5], second, 1, 10, 0, 10, 10, 5);
    const TJwwEntText& t = jg.EntText[0];
    EXPECT_EQ(t.st, u"１階平面図　Ｓ＝１／１００");
    EXPECT_EQ(t.cn, 2);
    EXPECT_EQ(t.att.Col, 1);  // colour of text type 2 from "hcc"
    EXPECT_EQ(t.mw, 2.5);
    EXPECT_EQ(t.fo, u"ＭＳ ゴシック");
    EXPECT_EQ(jg.EntCirc[0].cr, 250.0);
}

TEST(ReaderFiles, Utf8WithoutMarkIsTheAnsiCodePage) {
    ScratchFile f("nomark.txt", "hk 2\r\n0 0 1 1\r\n");
    TJGdata jg;
    EXPECT_TRUE(jg.OpenTempFile(f.Path()));
    EXPECT_FALSE(jg.MojiCode);
    EXPECT_EQ(jg.Jikukaku, 2.0);
    EXPECT_EQ(jg.EntLineN, 1);
}

// CR LF, CR and LF all end a line; a break at the very end begins no further
// line, and an unterminated last line is still read.
TEST(ReaderFiles, LineBreaks) {
    ScratchFile f("breaks.txt", "0 0 1 1\r0 0 2 2\n0 0 3 3\r\n\r\n0 0 4 4");
    TJGdata jg;
    ASSERT_TRUE(jg.OpenTempFile(f.Path()));
    ASSERT_EQ(jg.EntLineN, 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(jg.EntLine[static_cast<std::size_t>(i)].x2, i + 1.0);
}

// MojiCode is set by the read itself: a model reused for a second file does
// not keep the first file's UTF-8 flag.
TEST(ReaderFiles, MojiCodeFollowsTheLastFile) {
    TJGdata jg;
    ASSERT_TRUE(jg.OpenTempFile(DataFile("reader_utf8bom.txt")));
    EXPECT_TRUE(jg.MojiCode);
    EXPECT_FALSE(jg.OpenTempFile(u""));
    EXPECT_FALSE(jg.MojiCode);
}

// A file that cannot be read or decoded applies no line at all, not even the
// valid ones before the fault, and reports false.
TEST(ReaderFiles, UnreadableFilesLeaveTheDefaults) {
    ScratchFile badUtf8("bad_utf8.txt", std::string("\xEF\xBB\xBFhk 5\r\n0 0 1 1\r\n\xC3\x28\r\n"));
    ScratchFile badAnsi("bad_ansi.txt", std::string("hk 5\r\n0 0 1 1\r\n\x81\x20\x81\r\n"));
    ScratchFile oddUtf16("odd_utf16.txt", std::string("\xFF\xFEh\0k\0 \0" "5\0\r\0\n\0\x01", 15));
    // The fault two pieces in: the lines before it were parsed already.
    std::string many = "hk 5\r\n";
    while (many.size() < (std::size_t{5} << 19)) many += "0 0 1.5 1\r\n";
    ScratchFile lateFault("late_fault.txt", many + "\x81\x20\x81\r\n0 0 1 1\r\n");
    const std::string folder = BinaryDirPath("reader_scratch_folder");
    std::filesystem::create_directories(folder);
    const std::u16string paths[] = {
        badUtf8.Path(), badAnsi.Path(), oddUtf16.Path(), lateFault.Path(), U16(folder),
        U16(BinaryDirPath("reader_scratch_missing.txt")), u"",
    };
    for (const std::u16string& p : paths) {
        SCOPED_TRACE(Utf16To8(p));
        TJGdata jg;
        EXPECT_FALSE(jg.OpenTempFile(p));
        EXPECT_FALSE(jg.MojiCode);
        EXPECT_EQ(jg.Jikukaku, 0.0);
        EXPECT_EQ(jg.EntN, 0);
        EXPECT_EQ(jg.EntLineN, 0);
    }
    std::filesystem::remove(folder);
}

// The reader takes the file a piece at a time and reads plain line records
// straight from the bytes; every other line is decoded alone. The model and
// the report must be those of the whole text decoded and parsed line by line,
// in all encodings, across piece boundaries (the file is several pieces long)
// and for every kind of line the byte road must leave alone.
TEST(ReaderFiles, PiecesReadAsTheWholeText) {
    std::mt19937_64 rng(2323);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&] {
        char buf[40];
        const double x = std::uniform_real_distribution<double>(-1e5, 1e5)(rng);
        switch (pick(0, 3)) {
        case 0: return std::string(buf, FloatTextTo(buf, std::round(x * 8) / 8));
        case 1: return std::string(buf, FloatTextTo(buf, x));
        case 2: return std::string(buf, static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%.17g", x)));
        default: return std::string(buf, static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%.3E", x)));
        }
    };
    const char* const odd[] = {
        "0 1.5 2 3", "+1 -.5 5. 1e3", "\t 1\t2  3 4", "1 2 3 4 ", "1 2 3", "1 2 3 4 5", "0x10 2 3 4",
        "1e999 2 3 4", "-1e-999 2 3 4", "-inf 1 2 3", "nan 1 2 3", "1 2 3 4\x01", "1 2 \"3 4", "1 2 3 =4",
        "e5 1 2 3", "1 2 3 4e", "1 2 3 -", "ch 0 0 1 0 \"\u901A\u308A\u82AF X1", "cv 1 2 0 1 \"\u7E26\u66F8\u304D",
        "lc3", "ly5 2", "hk 2", "lyn \u58C1 \u82AF", "z1", "ci 5 5 2", "\u3000", "   ", "",
        "\uFF11 2 3 4", "1 2 3 \uFF14",
    };
    const char* const breaks[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    std::string utf8;
    while (utf8.size() < (std::size_t{5} << 19)) {  // 2.5 MiB: three pieces
        if (pick(0, 5) == 0)
            utf8 += odd[pick(0, static_cast<int>(std::size(odd)) - 1)];
        else
            utf8 += real() + ' ' + real() + ' ' + real() + ' ' + real();
        utf8 += breaks[pick(0, 4)];
    }
    utf8 += "1 2 3 4";  // no break at the end
    const std::u16string text = U16(utf8);

    // The reference: the whole text decoded, each line parsed alone.
    TJGdata whole;
    for (std::u16string_view line : platform::SplitLines(text)) whole.ParseTempLine(line);
    ASSERT_GT(whole.EntLineN, 40000);
    ASSERT_GT(whole.EntTextN, 0);

    std::string cp932;
    platform::AppendAnsi(cp932, text);
    std::string utf16le = "\xFF\xFE";
    for (char16_t c : text) {
        utf16le += static_cast<char>(c & 0xFF);
        utf16le += static_cast<char>(c >> 8);
    }
    const std::pair<const char*, std::string> files[] = {
        {"cp932", cp932}, {"utf8", "\xEF\xBB\xBF" + utf8}, {"utf16", utf16le}};
    TJwwReadReport first;
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        ScratchFile f(std::string("pieces_") + name + ".txt", bytes);
        TJGdata jg;
        TJwwReadReport report;
        ASSERT_TRUE(jg.OpenTempFile(f.Path(), report));
        ASSERT_EQ(jg.EntN, whole.EntN);
        ASSERT_EQ(jg.EntLineN, whole.EntLineN);
        ASSERT_EQ(jg.EntTextN, whole.EntTextN);
        for (std::size_t i = 0; i < static_cast<std::size_t>(whole.EntLineN); ++i)
            ExpectLine(jg.EntLine[i], whole.EntLine[i].att, whole.EntLine[i].CrvNo, whole.EntLine[i].x1,
                       whole.EntLine[i].y1, whole.EntLine[i].x2, whole.EntLine[i].y2, static_cast<int>(i));
        for (std::size_t i = 0; i < static_cast<std::size_t>(whole.EntN); ++i) {
            ASSERT_EQ(jg.EntNo[i].yn, whole.EntNo[i].yn) << i;
            ASSERT_EQ(jg.EntNo[i].no, whole.EntNo[i].no) << i;
        }
        for (std::size_t i = 0; i < static_cast<std::size_t>(whole.EntTextN); ++i)
            ASSERT_EQ(jg.EntText[i].st, whole.EntText[i].st) << i;
        EXPECT_EQ(jg.Jikukaku, whole.Jikukaku);
        EXPECT_TRUE(report.lastLineOpen);
        EXPECT_GT(report.numbersAsZero.count, 0u);
        EXPECT_GT(report.foreign.count, 0u);
        if (first.lines == 0) {
            first = report;
            continue;
        }
        // The report is the same whatever the encoding.
        EXPECT_EQ(report.lines, first.lines);
        EXPECT_EQ(report.foreign.count, first.foreign.count);
        EXPECT_EQ(report.foreign.firstLine, first.foreign.firstLine);
        EXPECT_EQ(report.foreignText, first.foreignText);
        EXPECT_EQ(report.numbersAsZero.count, first.numbersAsZero.count);
        EXPECT_EQ(report.numbersAsZero.firstLine, first.numbersAsZero.firstLine);
        EXPECT_EQ(report.dropped.count, first.dropped.count);
        EXPECT_EQ(report.lastLineOpen.firstLine, first.lastLineOpen.firstLine);
    }
}

TEST(ReaderFiles, EmptyFileReadsAsNothingSelected) {
    ScratchFile empty("empty.txt", "");
    ScratchFile markOnly("mark_only.txt", "\xEF\xBB\xBF");
    TJGdata a;
    EXPECT_TRUE(a.OpenTempFile(empty.Path()));
    EXPECT_EQ(a.EntN, 0);
    TJGdata b;
    EXPECT_TRUE(b.OpenTempFile(markOnly.Path()));
    EXPECT_TRUE(b.MojiCode);
    EXPECT_EQ(b.EntN, 0);
}

}  // namespace
