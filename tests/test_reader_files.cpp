// Reading whole exchange files: the four encodings, line breaks, a capture of
// what the host writes, and files that cannot be read.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>

#include "JwwGaibu.h"
#include "ModelDump.h"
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

// The bytes of a UTF-16 LE file holding text, its byte-order mark first.
std::string Utf16LeFile(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// A random real between -1e5 and 1e5 as text, in one of the first `forms`
// of these: our own text of an eighth or of any value, %.17g, %.3E, %+.0f,
// and %.5f of a small one.
std::string RandomRealText(std::mt19937_64& rng, int forms) {
    char buf[40];
    const double x = std::uniform_real_distribution<double>(-1e5, 1e5)(rng);
    auto text = [&](int n) { return std::string(buf, static_cast<std::size_t>(n)); };
    switch (std::uniform_int_distribution<int>(0, forms - 1)(rng)) {
    case 0: return std::string(buf, FloatTextTo(buf, std::round(x * 8) / 8));
    case 1: return std::string(buf, FloatTextTo(buf, x));
    case 2: return text(std::snprintf(buf, sizeof buf, "%.17g", x));
    case 3: return text(std::snprintf(buf, sizeof buf, "%.3E", x));
    case 4: return text(std::snprintf(buf, sizeof buf, "%+.0f", x));
    default: return text(std::snprintf(buf, sizeof buf, "%.5f", x / 1e7));
    }
}

// The reader takes the file a piece at a time and reads plain line records
// straight from the bytes; every other line is decoded alone. The model and
// the report must be those of the whole text decoded and parsed line by line,
// in all encodings, across piece boundaries (the file is several pieces long)
// and for every kind of line the byte road must leave alone.
TEST(ReaderFiles, PiecesReadAsTheWholeText) {
    std::mt19937_64 rng(2323);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&] { return RandomRealText(rng, 4); };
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
    const std::string utf16le = Utf16LeFile(text);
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

// A drawing as the host writes it, in UTF-8 without a mark: mostly line
// records in every form of number, with the running attributes changed
// often, curves and dimensions in brackets, Japanese texts and names, fields
// read as 0, lines of no record, blank lines, every kind of break, and a last
// line without one. At least `bytes` long.
std::string MixedDrawing(std::uint64_t seed, std::size_t bytes) {
    std::mt19937_64 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    auto real = [&] { return RandomRealText(rng, 6); };
    auto num = [&](int lo, int hi) { return std::to_string(pick(lo, hi)); };
    const char* const texts[] = {"\u901A\u308A\u82AF X1", "\u7E26\u66F8\u304D", "\uFF11\u968E\u5E73\u9762\u56F3\u3000\uFF33\uFF1D\uFF11\uFF0F\uFF11\uFF10\uFF10",
                                 "abc \"def\"", ""};
    const char* const odd[] = {"0 1.5 2 3", "1 2 3 4 ", "1 2 3", "1 2 3 4 5", "0x10 2 3 4", "1e999 2 3 4",
                               "-1e-999 2 3 4", "nan 1 2 3", "1 2 3 4\x01", "e5 1 2 3", "1 2 3 -", "\u3000",
                               "   ", "", "\uFF11 2 3 4", "hq", "h# note", "foreign record", "0 0 0 0",
                               "5 5 5 5", "hk 2", "BL 1 2 \u30D6\u30ED\u30C3\u30AF"};
    const char* const breaks[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    std::string text = "hq\r\nhk 0\r\nlgn\u58C1 \u82AF\r\nlyn\u901A\u308A \u82AF\r\n";
    int open = 0;  // 1 in a curve, 2 in a dimension
    while (text.size() < bytes) {
        const int k = pick(0, 99);
        std::string line;
        if (k < 70) {
            line = real() + (pick(0, 9) == 0 ? "\t" : " ") + real() + ' ' + real() + ' ' + real();
            if (pick(0, 20) == 0) line = "  " + line;
        } else if (k < 80) {
            static const char* const attrs[] = {"lg", "ly", "lc", "lt", "lw", "pn", "cn", "cc"};
            line = std::string(attrs[pick(0, 7)]) + num(0, 15);
        } else if (k < 83) {
            line = "z" + num(1, 5);
        } else if (k < 85) {
            line = "ch " + real() + ' ' + real() + ' ' + real() + ' ' + real() + " \"" + texts[pick(0, 4)];
        } else if (k < 86) {
            line = "cn\"$\uFF2D\uFF33 \u660E\u671D";
        } else if (k < 88) {
            line = "ci " + real() + ' ' + real() + ' ' + num(0, 500);
        } else if (k < 90) {
            if (open == 0) {
                open = pick(1, 2);
                line = open == 1 ? "pl" : "msg";
            } else {
                line = "#";
                open = 0;
            }
        } else if (k < 91) {
            line = "cs " + real() + ' ' + real() + ' ' + real() + ' ' + real() + " \"12" + num(0, 9);
        } else if (k < 92) {
            line = "hp" + num(1, 9) + ' ' + real() + ' ' + real();
        } else {
            line = odd[pick(0, static_cast<int>(std::size(odd)) - 1)];
        }
        text += line;
        text += breaks[pick(0, 4)];
    }
    return text + "1 2 3 4";  // no break at the end
}

std::string ReportText(const TJwwReadReport& r) {
    std::string s = std::to_string(static_cast<int>(r.status)) + ' ' + std::to_string(static_cast<int>(r.encoding)) +
                    ' ' + std::to_string(static_cast<int>(r.looks)) + ' ' + std::to_string(r.lines) + " [" +
                    Utf16To8(r.foreignText) + ']';
    for (const TJwwNote* n : {&r.foreign, &r.unwritable, &r.numbersAsZero, &r.dropped, &r.blocks, &r.lastLineOpen})
        s += ' ' + std::to_string(n->count) + '@' + std::to_string(n->firstLine);
    return s;
}

// All a read leaves: the model (the coordinates of the line records by their
// bits as well), the report and the bytes the model is written back as.
std::string ReadAll(const std::u16string& path, TReadThreads spread, bool& read) {
    TJGdata jg;
    TJwwReadReport report;
    read = jg.OpenTempFile(path, report, spread);
    std::string all = DumpModel(jg) + '\n' + ReportText(report) + '\n';
    for (int v : {jg.w_LGrp, jg.w_Lay, jg.w_Col, jg.w_Ltp, jg.w_Wid, jg.w_Mjs, jg.w_Mbs, jg.w_Attr, jg.w_CrvNo,
                  int(jg.w_CrvFl), int(jg.w_DimFl), jg.w_PtCol, jg.w_IPNo})
        all += std::to_string(v) + ' ';
    for (std::size_t i = 0; i < static_cast<std::size_t>(jg.EntLineN); ++i) {
        const TJwwEntLine& l = jg.EntLine[i];
        for (double v : {l.x1, l.y1, l.x2, l.y2}) all += std::to_string(std::bit_cast<std::uint64_t>(v)) + ' ';
    }
    jg.S_Init();
    jg.SendMem(u"hd");
    jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0, TEmitThreads{1});
    const std::string out = BinaryDirPath("reader_scratch_threads_out.txt");
    EXPECT_TRUE(jg.SaveTempFile(U16(out)));
    std::ifstream in(out, std::ios::binary);
    all += "\n" + std::string(std::istreambuf_iterator<char>(in), {});
    std::filesystem::remove(out);
    return all;
}

// The helpers that read plain line records ahead change nothing: the same
// files read on 1, 2 and more threads, with blocks from one line up (records
// at every block border, blocks across the 1 MiB pieces of the file), give
// the same model, report and output bytes, in every encoding; a fault part
// way (in a block a helper reads) leaves the defaults as on one thread. A
// block taken over from a helper that was slow is read as the caller's own.
TEST(ReaderFiles, ThreadsReadAsOne) {
    const std::string utf8 = MixedDrawing(4242, std::size_t{5} << 19);
    const std::u16string text = U16(utf8);
    std::string cp932;
    platform::AppendAnsi(cp932, text);
    const std::string utf16le = Utf16LeFile(text);
    // Faults late in the file, where the helpers read: a lead byte with no
    // trail in the code page, an invalid sequence in UTF-8.
    std::string cp932Fault = cp932;
    cp932Fault.insert(cp932Fault.rfind('\n', cp932Fault.size() * 9 / 10) + 1, "0 0 1 1\r\n\x81\x20\x81\r\n");
    std::string utf8Fault = "\xEF\xBB\xBF" + utf8;
    utf8Fault.insert(utf8Fault.rfind('\n', utf8Fault.size() * 6 / 10) + 1, "0 0 1 1\r\n\xC3\x28\r\n");
    const struct {
        const char* name;
        std::string bytes;
        bool read;
    } files[] = {{"cp932", cp932, true},          {"utf8", "\xEF\xBB\xBF" + utf8, true},
                 {"utf16", utf16le, true},        {"cp932_fault", cp932Fault, false},
                 {"utf8_fault", utf8Fault, false}, {"small", cp932.substr(0, cp932.find('\n', 3000) + 1), true}};
    // Patience 0: the caller takes over every block a helper has not
    // finished, and the helper's lines are never looked at.
    const TReadThreads spreads[] = {{2, 1},          {2, 61},         {3, 7, 0},      {4, 4096},
                                    {8, 1000, 0},    {2, 1 << 15},    {0, 1 << 15},   {2, 200, 0}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ScratchFile file(std::string("threads_") + f.name + ".txt", f.bytes);
        bool read = false;
        const std::string one = ReadAll(file.Path(), TReadThreads{1}, read);
        EXPECT_EQ(read, f.read);
        if (!f.read) {
            TJGdata jg;
            TJwwReadReport report;
            EXPECT_FALSE(jg.OpenTempFile(file.Path(), report, TReadThreads{2, 1}));
            EXPECT_EQ(jg.EntN, 0);
            EXPECT_EQ(jg.EntLineN, 0);
            EXPECT_EQ(report.status, platform::ReadStatus::Undecodable);
        }
        for (const TReadThreads& spread : spreads) {
            bool again = false;
            EXPECT_TRUE(ReadAll(file.Path(), spread, again) == one)
                << spread.threads << " threads, blocks of " << spread.minBytes << " bytes";
            EXPECT_EQ(again, read);
        }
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
