// The output queue and the attribute commands: what each command queues, when
// it is suppressed, the cross-effects between commands, and the bytes that
// SaveTempFile writes (and does not write when it fails).
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "CaseName.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "QueuedLines.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Converts a path to the UTF-16 form SaveTempFile takes, going through the path's narrow string
// and U16.
std::u16string PathText(const fs::path& p) { return U16(p.string()); }

// ---- The queue.

TEST(SendMem, GrowsInBlocksOfThousandAndKeepsEntries) {
    TJGdata g;
    // A thousand records fill the first block exactly: t_MemN counts entries, t_Mem.size() is the
    // allocated length, and both are 1000 here.
    for (int i = 1; i <= 1000; ++i) g.SendMem(IntText(i));
    EXPECT_EQ(g.t_MemN, 1000);
    EXPECT_EQ(g.t_Mem.size(), 1000u);
    std::u16string s = u"1001";
    // The 1001st record grows t_Mem by a whole block, to 2000 slots, while t_MemN rises by one; s
    // is checked afterwards to show the lvalue overload left it intact.
    g.SendMem(s);  // the copying overload
    EXPECT_EQ(g.t_MemN, 1001);
    EXPECT_EQ(g.t_Mem.size(), 2000u);
    EXPECT_EQ(g.t_Mem[0], u"1");
    EXPECT_EQ(g.t_Mem[999], u"1000");
    EXPECT_EQ(g.t_Mem[1000], u"1001");
    EXPECT_EQ(s, u"1001");
}

TEST(SendMem, TakesTheRecordUnchangedAndStartsAnewAfterStop) {
    TJGdata g;
    // Leading and trailing spaces and an unclosed quote are kept as given, and an empty record is
    // still queued.
    g.SendMem(u"  ch 1 2 \"x  ");
    g.SendMem(std::u16string());
    EXPECT_EQ(Queue(g), (Lines{"  ch 1 2 \"x  ", ""}));
    // StopJwwGaibu drops both the records and their storage; the next SendMem allocates a fresh
    // block of 1000.
    g.StopJwwGaibu();
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_TRUE(g.t_Mem.empty());
    g.SendMem(u"hd");
    EXPECT_EQ(g.t_Mem.size(), 1000u);
    EXPECT_EQ(Queue(g), (Lines{"hd"}));
}

TEST(SendMem, MakesRoomInAQueueTrimmedToItsCount) {
    TJGdata g;
    g.SendMem(u"a");
    g.SendMem(u"b");
    // Trimming t_Mem to exactly t_MemN leaves no free slot, so the next SendMem must grow the
    // vector rather than write into a slot that is not there.
    g.t_Mem.resize(2);
    g.t_Mem.shrink_to_fit();
    g.SendMem(u"c");
    EXPECT_EQ(Queue(g), (Lines{"a", "b", "c"}));
}

// ---- Attribute commands.

struct CommandCase {
    const char* name;
    // Makes the attribute calls on a freshly initialised TJGdata; expected is the full queue
    // afterwards, in order.
    std::function<void(TJGdata&)> calls;
    Lines expected;
};

class Commands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(Commands, QueueOnlyWhatChanged) {
    TJGdata g;
    // The Cur* values are what the commands fall back on: in the rows below colour item 0 gives
    // lc7, width -1 gives lw4 and an empty font gives <Cur>.
    g.CurCol = 7;
    g.CurLtp = 3;
    g.CurWid = 4;
    g.CurFont = u"<Cur>";
    // Without WidF no width record is queued at all, as WidthNeedsTheHostsWidthRecord shows.
    g.WidF = true;
    // S_Init comes after the Cur* values and sets every w_Flg* flag, so the first command of each
    // kind is queued even when it equals the reset value.
    g.S_Init();
    GetParam().calls(g);
    EXPECT_EQ(Queue(g), GetParam().expected) << GetParam().name;
}

// Each row names the rule it checks. In the width row, -1 takes CurWid, 30001 queues nothing and
// -2 is sent as lw0. S_Mbs(9) queues nothing and -1 goes out as cc0. S_SColRGB puts red in the low
// byte and blue in the third, so (255, 0, 0) gives 255, (0, 0, 1) gives 65536 and out-of-range
// parts give 0.
const CommandCase kCommandCases[] = {
    {"lg forced after init, then suppressed", [](TJGdata& g) { g.S_LGrp(0); g.S_LGrp(0); }, {"lg0"}},
    {"lg hex upper, negative as 32 bits",
     [](TJGdata& g) { g.S_LGrp(10); g.S_LGrp(15); g.S_LGrp(-1); g.S_Lay(171); },
     {"lgA", "lgF", "lgFFFFFFFF", "lyAB"}},
    {"same group and layer again", [](TJGdata& g) { g.S_LGrp(1); g.S_Lay(2); g.S_LGrp(1); g.S_Lay(2); },
     {"lg1", "ly2"}},
    {"a new group forces the layer", [](TJGdata& g) { g.S_LGrp(1); g.S_Lay(2); g.S_LGrp(3); g.S_Lay(2); },
     {"lg1", "ly2", "lg3", "ly2"}},
    {"colour once", [](TJGdata& g) { g.S_Col(3, 0); g.S_Col(3, 0); }, {"lc3"}},
    {"colour items", [](TJGdata& g) { g.S_Col(3, 1); g.S_Col(12, 1); g.S_Col(0, 1); g.S_Col(9, 1); },
     {"lc3", "lc103", "lc7", "lc9"}},
    {"line type items", [](TJGdata& g) { g.S_Ltp(1, 0); g.S_Ltp(10, 1); g.S_Ltp(19, 1); g.S_Ltp(-1, 1); },
     {"lt1", "lt11", "lt31", "lt3"}},
    {"width ranges",
     [](TJGdata& g) { g.S_Wid(-1); g.S_Wid(30001); g.S_Wid(-2); g.S_Wid(30000); g.S_Wid(30000); },
     {"lw4", "lw0", "lw30000"}},
    {"cc range", [](TJGdata& g) { g.S_Mbs(9); g.S_Mbs(0); g.S_Mbs(8); g.S_Mbs(-1); }, {"cc0", "cc8", "cc0"}},
    {"font", [](TJGdata& g) { g.S_Font(u""); g.S_Font(u"<>"); g.S_Font(u"<MS 明朝>"); g.S_Font(u"<ms 明朝>"); },
     {"cn\"$<Cur>", "cn\"$<MS 明朝>", "cn\"$<ms 明朝>"}},
    {"font equal to the reset value is still sent first",
     [](TJGdata& g) { g.S_Font(u"<ＭＳ ゴシック>"); g.S_Font(u"<ＭＳ ゴシック>"); }, {"cn\"$<ＭＳ ゴシック>"}},
    {"point colour", [](TJGdata& g) { g.S_PCol(1, 0); g.S_PCol(1, 0); g.S_PCol(11, 1); }, {"pn1", "pn102"}},
    {"solid colour once", [](TJGdata& g) { g.S_SCol(255); g.S_SCol(255); }, {"lc10 255"}},
    {"solid colour after another colour",
     [](TJGdata& g) { g.S_SCol(255); g.S_Col(5, 0); g.S_SCol(255); }, {"lc10 255", "lc5", "lc10 255"}},
    {"solid colour range", [](TJGdata& g) { g.S_SCol(0x1000000); g.S_SCol(-1); g.S_SCol(0xFFFFFF); },
     {"lc10 0", "lc10 16777215"}},
    {"plain lc10 then an RGB value: the flag cleared by lc10 lets the value decide",
     [](TJGdata& g) { g.S_Col(10, 0); g.S_SCol(0); g.S_SCol(7); }, {"lc10", "lc10 7"}},
    {"plain lc10 after an RGB value is suppressed", [](TJGdata& g) { g.S_SCol(7); g.S_Col(10, 0); },
     {"lc10 7"}},
    {"rgb", [](TJGdata& g) { g.S_SColRGB(255, 0, 0); g.S_SColRGB(0, 0, 1); g.S_SColRGB(300, -1, 256); },
     {"lc10 255", "lc10 65536", "lc10 0"}},
    {"text type numbered", [](TJGdata& g) { g.S_Mjs(3, 1, 1, 1, 1, 0); g.S_Mjs(3, 9, 9, 9, 9, 0); }, {"cn3"}},
    {"text type free",
     [](TJGdata& g) {
         // Free type 0 sends its four values in full. The repeat is suppressed, and a change in
         // any one value, the last or the third here, sends a new record.
         g.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
         g.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
         g.S_Mjs(0, 2.5, 2.5, 0, 2, 0);
         g.S_Mjs(0, 2.5, 2.5, 0.5, 2, 0);
     },
     {"cn0 2.5 2.5 0 1", "cn0 2.5 2.5 0 2", "cn0 2.5 2.5 0.5 2"}},
    {"free size after a numbered type compares with the remembered free size",
     [](TJGdata& g) {
         // Numbered type 4 does not overwrite the remembered free size, so the free record after
         // it is sent again only because the type changed, and its repeat is suppressed.
         g.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
         g.S_Mjs(4, 7, 7, 7, 7, 0);
         g.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
         g.S_Mjs(0, 2.5, 2.5, 0, 1, 0);
     },
     {"cn0 2.5 2.5 0 1", "cn4", "cn0 2.5 2.5 0 1"}},
    {"text type colour item", [](TJGdata& g) { g.S_Mjs(0, 1, 2, 3, 10, 1); }, {"cn0 1 2 3 101"}},
    {"text type out of range uses CurMjs", [](TJGdata& g) { g.S_Mjs(11, 1, 1, 1, 1, 0); g.S_Mjs(-1, 1, 1, 1, 1, 0); },
     {"cn1"}},
    {"attribute bits",
     [](TJGdata& g) {
         // Four calls queue six z records, so one S_Attr call can queue more than one record.
         g.S_Attr(0);
         g.S_Attr(8);
         g.S_Attr(24);
         g.S_Attr(31);
     },
     {"z4", "z5", "z1", "z2", "z3", "z5"}},
    {"attribute overloads",
     [](TJGdata& g) {
         g.S_Attr(true, false, true, true, false);
         g.S_Attr(0, 7, 0, 1, -1);
         g.S_Attr(8);
         g.S_Attr(8);
     },
     {"z1", "z3", "z4", "z2", "z5", "z4", "z4"}},
    {"header records",
     [](TJGdata& g) {
         // Area corners use a short form with an E exponent, 1e20 as 1E20 and 0.00001 as 1E-5, and
         // S_Area is queued each time it is called, with no suppression of repeats.
         g.AreaX1 = -1.5;
         g.AreaY1 = 0;
         g.AreaX2 = 1e20;
         g.AreaY2 = 0.00001;
         g.S_Area();
         g.S_Area();
         // S_Comment prefixes h# and keeps the text, its non-ASCII characters and space included.
         g.S_Comment(u"メモ 1");
     },
     {"hn -1.5 0 1E20 1E-5", "hn -1.5 0 1E20 1E-5", "h#メモ 1"}},
};

INSTANTIATE_TEST_SUITE_P(Table, Commands, ::testing::ValuesIn(kCommandCases), CaseName());

TEST(Commands, WidthNeedsTheHostsWidthRecord) {
    TJGdata g;
    g.S_Init();
    // Without WidF, S_Wid queues nothing and leaves w_Wid at its reset 0 with w_FlgWid still set.
    g.S_Wid(5);
    g.S_Wid(0);
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_EQ(g.w_Wid, 0);
    EXPECT_TRUE(g.w_FlgWid);
}

TEST(Commands, FreeTextTypeFromHostWhenCurMjsIsZero) {
    TJGdata g;
    // With CurMjs 0 the fallback is a free type built from CurMjsW, CurMjsH, CurMjsD and CurMjsC.
    // Out-of-range type 12 queues cn0 4 5 0.25 6, and the same values passed directly are then a
    // repeat.
    g.CurMjs = 0;
    g.CurMjsW = 4;
    g.CurMjsH = 5;
    g.CurMjsD = 0.25;
    g.CurMjsC = 6;
    g.S_Init();
    g.S_Mjs(12, 1, 1, 1, 1, 0);
    g.S_Mjs(0, 4, 5, 0.25, 6, 0);
    EXPECT_EQ(Queue(g), (Lines{"cn0 4 5 0.25 6"}));
    EXPECT_EQ(g.w_MjsW, 4);
    EXPECT_EQ(g.w_MjsC, 6);
}

TEST(Commands, NumberedTextTypeLeavesTheFreeSizeAlone) {
    TJGdata g;
    g.S_Init();
    // A numbered type records only w_Mjs; the free-size fields keep the 2.0 and 1 that S_Init set,
    // whatever sizes were passed.
    g.S_Mjs(5, 9, 9, 9, 9, 0);
    EXPECT_EQ(g.w_Mjs, 5);
    EXPECT_EQ(g.w_MjsW, 2.0);
    EXPECT_EQ(g.w_MjsC, 1);
}

TEST(Commands, SolidColourSetsLineColourTen) {
    TJGdata g;
    g.S_Init();
    // 0x123456 is 1193046 in decimal. S_SCol records colour 10 and clears both colour flags, so
    // the plain S_Col(10, 0) right after is a repeat, while after lc3 it is sent again.
    g.S_SCol(0x123456);
    EXPECT_EQ(g.w_Col, 10);
    EXPECT_EQ(g.w_SlCol, 0x123456);
    EXPECT_FALSE(g.w_FlgCol);
    EXPECT_FALSE(g.w_FlgSCol);
    g.S_Col(10, 0);  // colour 10 already told
    g.S_Col(3, 0);
    g.S_Col(10, 0);
    EXPECT_EQ(Queue(g), (Lines{"lc10 1193046", "lc3", "lc10"}));
}

TEST(Items, ColourAndLineTypeMappings) {
    TJGdata g;
    g.CurCol = 6;
    g.CurLtp = 2;
    // In these pairs GetColorItems gives CurCol for 0 or less and keeps 1 to 9. From 10 up it adds
    // 91, so 10 gives 101 and 26 gives 117.
    const std::pair<int, int> colours[] = {{0, 6}, {-5, 6}, {1, 1}, {9, 9}, {10, 101}, {25, 116}, {26, 117}};
    for (auto [in, out] : colours) EXPECT_EQ(g.GetColorItems(in), out) << in;
    // In these pairs GetLtypeItems gives CurLtp for 0 or less, keeps 1 to 9 and adds 1 to 10
    // through 18. From 19 up it adds 12, so 19 gives 31.
    const std::pair<int, int> types[] = {{-1, 2}, {0, 2}, {9, 9}, {10, 11}, {18, 19}, {19, 31}, {20, 32}};
    for (auto [in, out] : types) EXPECT_EQ(g.GetLtypeItems(in), out) << in;
}

TEST(Init, ResetsTheOutputStateAndNothingElse) {
    TJGdata g;
    // Every w_* value and flag is set away from its reset value first, and one record and one
    // polyline entry are queued, so the checks below show what S_Init changes.
    g.w_FlgLGrp = g.w_FlgLay = g.w_FlgCol = g.w_FlgLtp = g.w_FlgWid = false;
    g.w_FlgMjs = g.w_FlgMbs = g.w_FlgFont = g.w_FlgPCol = g.w_FlgSCol = false;
    g.w_LGrp = 3; g.w_Lay = 4; g.w_Col = 5; g.w_Ltp = 6; g.w_Wid = 7; g.w_Mjs = 0;
    g.w_MjsW = 9; g.w_MjsH = 9; g.w_MjsD = 9; g.w_MjsC = 9; g.w_Mbs = 3;
    g.w_Font = u"x"; g.w_PtCol = 5; g.w_SlCol = 77;
    g.w_IPNo = 4; g.w_Attr = 16; g.w_CrvNo = 2; g.w_CrvFl = true; g.w_DimFl = false;
    g.SendMem(u"hd");
    g.S_PLineSet(0, 0, 1, 1);
    g.S_Init();
    EXPECT_TRUE(g.w_FlgLGrp && g.w_FlgLay && g.w_FlgCol && g.w_FlgLtp && g.w_FlgWid);
    EXPECT_TRUE(g.w_FlgMjs && g.w_FlgMbs && g.w_FlgFont && g.w_FlgPCol && g.w_FlgSCol);
    EXPECT_EQ(g.w_LGrp, 0); EXPECT_EQ(g.w_Lay, 0); EXPECT_EQ(g.w_Col, 1); EXPECT_EQ(g.w_Ltp, 1);
    EXPECT_EQ(g.w_Wid, 0); EXPECT_EQ(g.w_Mjs, 1); EXPECT_EQ(g.w_MjsW, 2.0); EXPECT_EQ(g.w_MjsH, 2.0);
    EXPECT_EQ(g.w_MjsD, 0.0); EXPECT_EQ(g.w_MjsC, 1); EXPECT_EQ(g.w_Mbs, 0);
    EXPECT_EQ(g.w_Font, u"<ＭＳ ゴシック>"); EXPECT_EQ(g.w_PtCol, 1); EXPECT_EQ(g.w_SlCol, 0);
    // w_IPNo, w_Attr, w_CrvNo, w_CrvFl and both queues keep what they held.
    EXPECT_EQ(g.w_IPNo, 4); EXPECT_EQ(g.w_Attr, 16); EXPECT_EQ(g.w_CrvNo, 2); EXPECT_TRUE(g.w_CrvFl);
    EXPECT_EQ(g.t_MemN, 1);
    EXPECT_EQ(g.t_PLineN, 1);
}

// ---- Saving.

class Save : public TScratchFolder {
protected:
    void SetUp() override {
        TScratchFolder::SetUp();
        file_ = Path("JWC_TEMP.TXT");
    }
    // SaveBytes expects the save to succeed and returns the file's exact bytes, so line endings
    // and any mark are compared byte for byte.
    std::string SaveBytes(TJGdata& g) {
        EXPECT_TRUE(g.SaveTempFile(PathText(file_)));
        return ReadBytes(file_);
    }
    fs::path file_;
};

TEST_F(Save, EmptyQueueWritesQuit) {
    TJGdata g;
    // An empty queue still produces a file holding the single record hq; with MojiCode set the
    // file starts with the UTF-8 byte order mark, and hq is never added to the queue.
    EXPECT_EQ(SaveBytes(g), "hq\r\n");
    g.MojiCode = true;
    EXPECT_EQ(SaveBytes(g), "\xEF\xBB\xBFhq\r\n");
    EXPECT_EQ(g.t_MemN, 0);
}

TEST_F(Save, EveryLineEndsInCrLfAndTheQueueStays) {
    TJGdata g;
    // The old file is longer than the new bytes, so the check shows the whole file is replaced
    // rather than overwritten in place with its old tail left behind.
    WriteBytes(file_, "old content that is longer than the new one\r\n");
    g.SendMem(u"hd");
    g.SendMem(u"0 0 1 1");
    EXPECT_EQ(SaveBytes(g), "hd\r\n0 0 1 1\r\n");
    EXPECT_EQ(Queue(g), (Lines{"hd", "0 0 1 1"}));
    // A second save writes the whole queue as it then stands.
    g.SendMem(u"");
    // The empty record adds an empty line, CR LF alone, at the end.
    EXPECT_EQ(SaveBytes(g), "hd\r\n0 0 1 1\r\n\r\n");
}

TEST_F(Save, JapaneseTextInEitherEncoding) {
    TJGdata g;
    g.SendMem(u"ch 0 0 1 0 \"日本語 ");
    g.SendMem(u"cn\"$<ＭＳ ゴシック>");
    // Without MojiCode the text goes out in the code page with no mark; with it, as UTF-8 after
    // the mark.
    EXPECT_EQ(SaveBytes(g),
              "ch 0 0 1 0 \"\x93\xFA\x96\x7B\x8C\xEA \r\n"
              "cn\"$<\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E>\r\n");
    g.MojiCode = true;
    EXPECT_EQ(SaveBytes(g), "\xEF\xBB\xBF" "ch 0 0 1 0 \"日本語 \r\ncn\"$<ＭＳ ゴシック>\r\n");
}

TEST_F(Save, CharactersTheCodePageLacksBecomeQuestionMarks) {
    TJGdata g;
    // One question mark stands for each character the code page lacks, U+1F600 included, which is
    // two UTF-16 units but one character.
    g.SendMem(u"ch 0 0 1 0 \"a\u00E9b\U0001F600c");
    EXPECT_EQ(SaveBytes(g), "ch 0 0 1 0 \"a?b?c\r\n");
}

TEST_F(Save, FailureIntoAFolderThatCannotHoldTheFileReturnsFalse) {
    // A regular file in the place of the folder makes the save fail, as does an empty path; the
    // blocking file keeps its byte and the queue keeps its record.
    WriteBytes(dir_ / "notafolder", "x");
    TJGdata g;
    g.SendMem(u"hd");
    EXPECT_FALSE(g.SaveTempFile(PathText(dir_ / "notafolder" / "JWC_TEMP.TXT")));
    EXPECT_FALSE(g.SaveTempFile(u""));
    EXPECT_EQ(ReadBytes(dir_ / "notafolder"), "x");
    EXPECT_EQ(g.t_MemN, 1);
}

TEST_F(Save, FailureWhileWritingLeavesTheHostsFileIntact) {
    const std::string host = "hq\r\n0 0 10 10\r\n";
    WriteBytes(file_, host);
    TJGdata g;
    // With the 2000 records below, of 27 characters plus CR LF each, the file would come to about
    // 58 KB, far past the 1 KiB limit set below.
    g.SendMem(u"hd");
    for (int i = 0; i < 2000; ++i) g.SendMem(u"1234.5 6789.25 -1000.125 42");
    // Writes beyond 1 KiB fail (this works for root as well).
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // SIGXFSZ is ignored so that a write past the limit fails with an error instead of ending the
    // process. The limit and the handler are restored before the EXPECTs, so a failed check cannot
    // leave them in place.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = g.SaveTempFile(PathText(file_));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    // The file already there keeps its old bytes after the failure.
    EXPECT_EQ(ReadBytes(file_), host);
    // No temporary file is left beside it.
    EXPECT_EQ(Entries().size(), 1u);
    EXPECT_EQ(g.t_MemN, 2001);
}

}  // namespace
