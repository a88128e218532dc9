// Splitting a record into fields, and the dispatch of a record by its first
// field and field count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "MyFunc.h"

// Reaches the reader's private field buffers. Split is what the reader does
// (fields in place where it can); Copying forces the copying splitter, which
// must give the same fields.
struct TJGdataReaderProbe {
    static std::vector<std::u16string> Split(TJGdata& jg, std::u16string_view line) {
        jg.SplitFields(line);
        return Fields(jg);
    }
    static std::vector<std::u16string> Copying(TJGdata& jg, std::u16string_view line) {
        jg.SplitCopying(line);
        return Fields(jg);
    }

private:
    static std::vector<std::u16string> Fields(const TJGdata& jg) {
        std::vector<std::u16string> fields;
        for (int i = 0; i < jg.r_N; ++i) fields.emplace_back(jg.Fld(i));
        return fields;
    }
};

namespace {

using Fields = std::vector<std::u16string>;

std::string Show(const Fields& f) {
    std::string s;
    for (const std::u16string& x : f) {
        s += '[';
        s += Utf16To8(x);
        s += ']';
    }
    return s;
}

TEST(ReaderSplit, Table) {
    const struct {
        std::u16string line;
        Fields fields;
    } cases[] = {
        {u"", {u""}},
        {u"   ", {u""}},
        {u"\t \t", {u""}},
        {u"a b", {u"a", u"b"}},
        {u"  a   b", {u"a", u"b"}},
        {u"a\tb", {u"a", u"b"}},
        {u"a \t b", {u"a", u"b"}},
        // A blank at the end begins an empty last field; runs do not add more.
        {u"hk 5 ", {u"hk", u"5", u""}},
        {u"hk 5   ", {u"hk", u"5", u""}},
        // After a quotation mark the rest of the line is one field: blanks
        // kept, later quotation marks ordinary, tabs and controls dropped.
        {u"ch 1 2 3 4 \"x  y \"z\" ", {u"ch", u"1", u"2", u"3", u"4", u"x  y \"z\" "}},
        {u"ch 1 2 3 4 \"a\tb\x01" u"c", {u"ch", u"1", u"2", u"3", u"4", u"abc"}},
        {u"ch 1 2 3 4 \"", {u"ch", u"1", u"2", u"3", u"4", u""}},
        // The quotation mark may sit inside a field: it is dropped there too.
        {u"cn\"$\uFF2D\uFF33 \u660E\u671D", {u"cn$\uFF2D\uFF33 \u660E\u671D"}},
        // "=" is kept and ends splitting.
        {u"file=C:\\a b\\c d.jww", {u"file=C:\\a b\\c d.jww"}},
        {u"x y=1 2 \"3", {u"x", u"y=1 2 \"3"}},
        {u"=", {u"="}},
        {u"a=\x01" u"b c", {u"a=b c"}},
        {u"ch 1 2 3 4 \"a b\x02", {u"ch", u"1", u"2", u"3", u"4", u"a b"}},
        // Other control characters are dropped wherever they are; a field
        // of them alone is still empty, so it makes no field.
        {u"a\x01" u"b c", {u"ab", u"c"}},
        {u"\x01\x02 x", {u"x"}},
        {u"x \x1F \x7F", {u"x", u"\x7F"}},
        {u"a\rb", {u"ab"}},
        // The ideographic space is a character, not a separator.
        {u"a\u3000b c", {u"a\u3000b", u"c"}},
        // A surrogate pair stays whole; a lone surrogate is kept as it is.
        {u"\U00020BB7 x", {u"\U00020BB7", u"x"}},
        {u"\xD800 \xDC00", {u"\xD800", u"\xDC00"}},
    };
    TJGdata jg;
    for (const auto& c : cases) {
        const Fields got = TJGdataReaderProbe::Split(jg, c.line);
        EXPECT_EQ(got, c.fields) << "line [" << Utf16To8(c.line) << "] gave " << Show(got);
        const Fields copied = TJGdataReaderProbe::Copying(jg, c.line);
        EXPECT_EQ(copied, c.fields) << "copying, line [" << Utf16To8(c.line) << "] gave " << Show(copied);
    }
}

// A long line followed by a short one: nothing of the first stays behind.
TEST(ReaderSplit, BufferReuseLeavesNoResidue) {
    TJGdata jg;
    TJGdataReaderProbe::Split(jg, u"aaaa bbbb cccc dddd eeee");
    EXPECT_EQ(TJGdataReaderProbe::Split(jg, u"x y"), (Fields{u"x", u"y"}));
}

std::u16string Tokens(int count, bool trailingBlank) {
    std::u16string line;
    for (int i = 0; i < count; ++i) {
        if (i) line += u' ';
        line += IntText(i);
    }
    if (trailingBlank) line += u' ';
    return line;
}

// At most 400 fields: the rest of the line is dropped, a quoted tail too.
TEST(ReaderSplit, FieldLimitKeepsTheFirst400) {
    TJGdata jg;
    for (auto split : {&TJGdataReaderProbe::Split, &TJGdataReaderProbe::Copying}) {
        Fields f = split(jg, Tokens(399, true));
        ASSERT_EQ(f.size(), 400u);
        EXPECT_EQ(f[398], u"398");
        EXPECT_EQ(f[399], u"");

        f = split(jg, Tokens(400, true));
        ASSERT_EQ(f.size(), 400u);
        EXPECT_EQ(f[399], u"399");

        f = split(jg, Tokens(450, false) + u" \"tail text");
        ASSERT_EQ(f.size(), 400u);
        EXPECT_EQ(f[0], u"0");
        EXPECT_EQ(f[399], u"399");
    }
}

// What a record did to a model that was in curve mode (after "pl"):
// the name of the row that took it, told from the model's changes.
std::string RowTaken(std::u16string_view line) {
    TJGdata jg;
    jg.ParseTempLine(u"pl");
    const int before = jg.EntN;
    jg.ParseTempLine(line);
    if (jg.EntN != before) {
        static const char* const kinds[] = {"?",    "line", "circle", "arc",  "text", "point",
                                            "mark", "dim",  "block",  "sld2", "sld3", "sld4",
                                            "sldC", "sldE", "sldO",   "sldG"};
        const int yn = jg.EntNo[static_cast<std::size_t>(jg.EntN) - 1].yn;
        return yn >= 1 && yn <= 15 ? kinds[yn] : "?";
    }
    if (!jg.ZumenFile.empty()) return "file";
    if (jg.Jikukaku != 0) return "hk";
    if (jg.LGrpScale[0] != 1.0) return "hs";
    if (jg.ZumenXsize != 1189.0) return "hzs";
    if (jg.Mojisyu[1].MjsW != 3.0) return "hcw";
    if (jg.Mojisyu[1].MjsH != 3.0) return "hch";
    if (jg.Mojisyu[1].MjsD != 0.0) return "hcd";
    if (jg.Mojisyu[1].MjsC != 2) return "hcc";
    if (jg.Zusun) return "bz";
    if (jg.AreaX1 != 0) return "hn";
    if (jg.RGB[0] != 0) return "hrgb";
    if (!jg.LGrpName[0].empty()) return "lgn";
    if (!jg.LayName[0].empty()) return "lyn";
    if (!jg.w_FlgLGrp) return "lg";
    if (!jg.w_FlgLay) return "ly";
    if (!jg.w_FlgCol) return "lc";
    if (!jg.w_FlgLtp) return "lt";
    if (jg.WidF) return "lw";
    if (!jg.CurFont.empty()) return "cn$";
    if (!jg.w_FlgMjs) return "cn";
    if (jg.w_Mbs != 0) return "cc";
    if (jg.w_Attr != 0) return "z";
    if (jg.w_PtCol != 1) return "pn";
    if (jg.w_CrvNo == 2) return "pl";
    if (jg.w_DimFl) return "msg";
    if (jg.IPointN != 0) return "hp";
    if (jg.w_IPNo != 0) return "hhp";
    if (!jg.w_CrvFl) return "#";
    return "none";
}

TEST(ReaderDispatch, RowsInTheirOrder) {
    const struct {
        const char16_t* line;
        const char* row;
    } cases[] = {
        // Header rows and their field counts.
        {u"file=a", "file"},
        {u"xfile=a b c d", "file"},
        {u"hk 1", "hk"},
        {u"hk", "none"},
        {u"hk 1 2 3", "hk"},
        {u"hs 2 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "hs"},
        {u"hs 2 1 1 1 1 1 1 1 1 1 1 1 1 1 1", "none"},
        {u"hs 2 1 1", "line"},
        {u"hzs 2 3", "hzs"},
        {u"hzs 2", "none"},
        {u"hcw 9 1 1 1 1 1 1 1 1 1", "hcw"},
        {u"hch 9 1 1 1 1 1 1 1 1 1", "hch"},
        {u"hcd 9 1 1 1 1 1 1 1 1 1", "hcd"},
        {u"hcc 9 1 1 1 1 1 1 1 1 1", "hcc"},
        {u"hcc 9 1 1 1 1 1 1 1 1", "none"},
        {u"bz", "bz"},
        {u"bz 1 2 3", "bz"},
        {u"hn 1 2 3 4", "hn"},
        {u"hn 1 2 3", "line"},
        {u"hrgb 1 2 3 4 5 6 7 8", "hrgb"},
        {u"hrgb 1 2 3 4 5 6 7", "none"},
        // Names before the attributes whose keyword they begin with.
        {u"lgn1 2 3", "lgn"},
        {u"lyn1 2 3", "lyn"},
        {u"lg1", "lg"},
        {u"lg", "lg"},
        {u"lgZ 1 2 3", "lg"},
        {u"ly1", "ly"},
        {u"lc3", "lc"},
        {u"lt3", "lt"},
        {u"lw3", "lw"},
        // The font before the text type.
        {u"cn$f", "cn$"},
        {u"cn\"$f g", "cn$"},
        {u"cn3", "cn"},
        {u"cn 1 2 3", "cn"},
        {u"cc3", "cc"},
        {u"cc3 1 2 3", "cc"},
        {u"z1", "z"},
        {u"z5", "z"},
        {u"z6", "none"},
        {u"Z1", "none"},
        {u"z1 1 2 3", "z"},
        {u"pn3", "pn"},
        {u"pl", "pl"},
        {u"pl 1 2 3", "pl"},
        {u"msg", "msg"},
        {u"#", "#"},
        {u"# 1 2 3", "#"},
        // "hp" needs three fields and takes four; "hhp" never goes to "hp".
        {u"hp5 1 2", "hp"},
        {u"hp5 1 2 3", "hp"},
        {u"hp5 1", "none"},
        {u"hhp5", "hhp"},
        {u"hhp5 1 2", "hhp"},
        {u"hhp5 1 2 3", "hhp"},
        // Entities by their field counts; a count no row of the keyword
        // takes goes on down, and four fields make a line record.
        {u"ci 1 2 3", "circle"},
        {u"ci 1 2 3 4", "none"},
        {u"ci 1 2 3 4 5 6", "none"},
        {u"ci 1 2 3 4 5 6 7", "arc"},
        {u"ci 1 2 3 4 5 6 7 8", "arc"},
        {u"ch 1 2 3 4 x", "text"},
        {u"c2 1 2 3 4 x", "text"},
        {u"ch 1 2 3 4", "none"},
        {u"ch 1 2 3", "line"},
        {u"cx 1 2 3 4 x", "none"},
        {u"pt 1 2", "point"},
        {u"pt 1 2 3", "line"},
        {u"pt 1 2 3 4", "none"},
        {u"pt 1 2 3 4 5", "mark"},
        {u"BL 1 2 n", "block"},
        {u"BL 1 2", "none"},
        {u"bl 1 2 n", "line"},
        {u"sl 1 2 3 4", "sld2"},
        {u"sl 1 2 3 4 5", "none"},
        {u"sl 1 2 3 4 5 6", "sld3"},
        {u"sl 1 2 3 4 5 6 7", "none"},
        {u"sl 1 2 3 4 5 6 7 8", "sld4"},
        {u"sl 1 2 3", "line"},
        {u"sc 1 2 3 4 5 6 7 8", "sldC"},
        {u"se 1 2 3 4 5 6 7 8", "sldE"},
        {u"so 1 2 3 4 5 6 7 8", "sldO"},
        {u"sg 1 2 3 4 5 6 7 8", "sldG"},
        {u"sc 1 2 3 4 5 6 7", "none"},
        {u"sg 1 2 3", "line"},
        // The last row takes any first field with exactly four fields.
        {u"1 2 3 4", "line"},
        {u"abc 2 3 4", "line"},
        {u"1 2 3", "none"},
        {u"1 2 3 4 5", "none"},
        {u"1 2 3 4 ", "none"},
        {u"hq", "none"},
    };
    for (const auto& c : cases) EXPECT_EQ(RowTaken(c.line), c.row) << Utf16To8(c.line);
}

// A non-number in a line record reads as 0, and the record is still a line.
TEST(ReaderDispatch, LineRecordWithAnyFirstField) {
    TJGdata jg;
    jg.ParseTempLine(u"abc 2 x 4");
    ASSERT_EQ(jg.EntLineN, 1);
    EXPECT_EQ(jg.EntLine[0].x1, 0.0);
    EXPECT_EQ(jg.EntLine[0].y1, 2.0);
    EXPECT_EQ(jg.EntLine[0].x2, 0.0);
    EXPECT_EQ(jg.EntLine[0].y2, 4.0);
}

}  // namespace
