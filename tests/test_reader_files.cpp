// Reading whole exchange files: the four encodings, line breaks, a capture of
// what the host writes, and files that cannot be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "JwwGaibu.h"
#include "ModelDump.h"
#include "MyFunc.h"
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

// The fixtures reader_*.txt hold the same records in four encodings; every
// value they give is in reader_records.expected.txt.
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
        jg.MojiCode = false;  // the rest is alike
        EXPECT_TRUE(SameAsTestData(DumpModel(jg), "reader_records.expected.txt"))
            << "the model differs from tests/data/reader_records.expected.txt (the build folder "
               "holds what it is now)";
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
    const std::string folder = BinaryDirPath("reader_scratch_folder");
    std::filesystem::create_directories(folder);
    const std::u16string paths[] = {
        badUtf8.Path(), badAnsi.Path(), oddUtf16.Path(), U16(folder),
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
