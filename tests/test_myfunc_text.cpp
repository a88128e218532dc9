// Text slicing, character classes, UTF-8 <-> UTF-16, and the small file,
// keyboard, colour and distance routines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "MyFunc.h"
#include "ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(TextSlicing, CountsCodeUnitsFromZero) {
    // s holds four UTF-16 code units: 'a', the high and low halves of U+1F600, then 'b'. So
    // TextLength gives 4, and CharAt at 1 and 2 returns each surrogate alone rather than the whole
    // emoji.
    const std::u16string s = u"a\U0001F600b";  // a, surrogate pair, b
    EXPECT_EQ(TextLength(u""), 0);
    EXPECT_EQ(TextLength(s), 4);
    EXPECT_EQ(CharAt(s, 0), u"a");
    EXPECT_EQ(CharAt(s, 1), u"\xD83D");
    EXPECT_EQ(CharAt(s, 2), u"\xDE00");
    EXPECT_EQ(CharAt(s, 3), u"b");
}

TEST(TextSlicing, IndexOfText) {
    struct Case {
        std::u16string sub, s;
        int index;
    };
    // The expected results give a zero-based code-unit index of the first match, or -1 for no
    // match. An empty sub gives -1 even in an empty text, matching is case-sensitive, and a lone
    // low surrogate is found at 2 inside a pair.
    const Case cases[] = {
        {u"b", u"abcb", 1}, {u"cb", u"abcb", 2}, {u"abcb", u"abcb", 0}, {u"x", u"abcb", -1},
        {u"B", u"abcb", -1}, {u"abcbx", u"abcb", -1}, {u"", u"abc", -1}, {u"a", u"", -1},
        {u"", u"", -1}, {u"\u5186", u"\u5186\u5186", 0}, {u"\xDE00", u"a\U0001F600", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(IndexOfText(c.sub, c.s), c.index) << Utf16To8(c.sub);
}

TEST(TextSlicing, TailFromAndMidText) {
    const std::u16string s = u"abcdef";
    // A negative start counts as 0, and any start from the length upward gives empty text; for
    // example, start 2 on "abcdef" gives "cdef".
    const std::pair<int, const char16_t*> tails[] = {
        {-5, u"abcdef"}, {0, u"abcdef"}, {2, u"cdef"}, {5, u"f"}, {6, u""}, {99, u""}};
    for (const auto& [i, r] : tails) EXPECT_EQ(TailFrom(s, i), r) << i;

    struct Mid {
        int i, n;
        const char16_t* r;
    };
    // The count is clipped at the end of the text (start 4, count 10 gives "ef"), and a zero or
    // negative count gives empty text.
    const Mid mids[] = {
        {0, 3, u"abc"}, {2, 2, u"cd"}, {4, 10, u"ef"}, {6, 1, u""}, {10, 1, u""},
        {1, 0, u""}, {1, -3, u""},
        {-2, 2, u"ab"},  // negative start counts as 0, count not shortened
        {-100, 100, u"abcdef"},
    };
    for (const auto& m : mids) EXPECT_EQ(MidText(s, m.i, m.n), m.r) << m.i << ',' << m.n;
    EXPECT_EQ(MidText(u"", 0, 5), u"");
}

TEST(CharacterClasses, StripBlanks) {
    // Space, tab, CR, LF, U+3000 and the other control codes below U+0020 are all dropped,
    // wherever in the text they stand.
    EXPECT_EQ(StripBlanks(u" \t\u3000 \r\n\u3000"), u"");
    EXPECT_EQ(StripBlanks(u" a\tb\u3000c\x01" u"d\x1F" u"e "), u"abcde");
    // DEL, no-break space and full-width letters stay.
    EXPECT_EQ(StripBlanks(u"\x7F\u00A0\uFF21"), u"\x7F\u00A0\uFF21");
    EXPECT_EQ(StripBlanks(u""), u"");
}

TEST(CharacterClasses, IsHalfWidth) {
    // Single units count as half-width in U+0020..U+007E and U+FF61..U+FF9F. So DEL, U+FF60,
    // U+FFA0, full-width letters and empty text do not.
    const std::pair<const char16_t*, bool> cases[] = {
        {u" ", true}, {u"A", true}, {u"~", true}, {u"\x7F", false}, {u"\x1F", false},
        {u"\uFF61", true}, {u"\uFF76", true}, {u"\uFF9F", true}, {u"\uFFA0", false},
        {u"\uFF60", false}, {u"", false}, {u"\t", false}, {u"\uFF21", false},
        {u"\u3042", false}, {u"\u00E9", false},
        // Whole texts compare as strings.
        {u"ab", true}, {u"~a", false}, {u"\uFF9F" u"a", false},
    };
    for (const auto& [s, r] : cases) EXPECT_EQ(IsHalfWidth(s), r) << Utf16To8(s);
}

TEST(CharacterClasses, SurrogateKindLooksAtTheFirstUnit) {
    // The expected values are 1 for D800..DBFF, 2 for DC00..DFFF and 0 otherwise. Only the first
    // unit is read, so "a\xD800" gives 0 and a full pair gives 1.
    const std::pair<std::u16string, int> cases[] = {
        {u"\xD800", 1}, {u"\xDBFF", 1}, {u"\xDC00", 2}, {u"\xDFFF", 2}, {u"\xD7FF", 0},
        {u"\xE000", 0}, {u"a", 0}, {u"\U0001F600", 1}, {u"a\xD800", 0},
    };
    for (const auto& [s, r] : cases) EXPECT_EQ(SurrogateKind(s), r);
}

TEST(Utf, RoundTripsAndRejectsInvalidUtf8) {
    const std::u16string text = u"A\u00E9\u5186\uFF76\U0001F600\U0010FFFF";
    const std::string utf8 = Utf16To8(text);
    // Each code point takes one to four bytes, and U+10FFFF, the largest, still fits in four.
    EXPECT_EQ(utf8, "A\xC3\xA9\xE5\x86\x86\xEF\xBD\xB6\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    // back starts non-empty, so equality afterwards shows that a successful conversion replaces
    // the output instead of appending to it.
    std::u16string back = u"old";
    ASSERT_TRUE(Utf8To16(utf8, back));
    EXPECT_EQ(back, text);
    EXPECT_EQ(U16("\xE7\xB7\x9A\xE5\x88\x86"), u"\u7DDA\u5206");

    const char* invalid[] = {
        "\x80", "\xC0\xAF", "\xC1\xBF", "\xE0\x80\xAF", "\xF0\x80\x80\xAF",  // stray, overlong
        "\xED\xA0\x80", "\xED\xBF\xBF",                                    // encoded surrogates
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xFF",                    // above U+10FFFF
        "\xE5\x86", "a\xC3", ("\xC3" "A"),                                   // cut short
    };
    for (const char* s : invalid) {
        // out starts as "old", so the empty check shows that a failed conversion clears the
        // output.
        std::u16string out = u"old";
        EXPECT_FALSE(Utf8To16(s, out)) << s;
        EXPECT_TRUE(out.empty());
    }
    // A lone surrogate has no UTF-8 form.
    EXPECT_EQ(Utf16To8(u"a\xD800" u"b\xDC00"), "a?b?");
}

TEST(Numbers, Distance2DAndPackRGB) {
    // 3-4-5 triangles keep the exact distance an integer, in either direction between the points.
    EXPECT_EQ(Distance2D(0, 0, 3, 4), 5);
    EXPECT_EQ(Distance2D(1, 1, -2, -3), 5);
    EXPECT_EQ(Distance2D(7, 7, 7, 7), 0);

    EXPECT_EQ(PackRGB(0, 0, 0), 0);
    EXPECT_EQ(PackRGB(255, 255, 255), 0xFFFFFF);
    // Red is taken as is, green times 256 and blue times 65536, with no clamping. So 256 red
    // spills into green, and blue 32768 gives 2^31, which wraps to the lowest int.
    EXPECT_EQ(PackRGB(1, 2, 3), 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(PackRGB(256, 0, 0), 256);          // spills into green
    EXPECT_EQ(PackRGB(-1, 0, 0), -1);
    EXPECT_EQ(PackRGB(0, 0, 256), 1 << 24);
    EXPECT_EQ(PackRGB(0, 0, 32768), -2147483647 - 1);  // wraps like 32-bit arithmetic
}

class FileRoutines : public TScratchFolder {
protected:
    // Writes one byte into the scratch folder and returns the path. The temporary stream closes at
    // the end of the statement, so the file is complete before the test uses it.
    fs::path Touch(const std::string& name) {
        const fs::path p = dir_ / name;  // UTF-8 bytes on POSIX
        std::ofstream(p) << "x";
        return p;
    }
    // The routines under test take UTF-16 names, so the path's narrow string is converted first.
    static std::u16string Name(const fs::path& p) { return U16(p.string()); }
};

TEST_F(FileRoutines, FileExistsSafe) {
    const fs::path file = Touch("\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.txt");  // テスト.txt
    EXPECT_TRUE(FileExistsSafe(Name(file)));
    EXPECT_FALSE(FileExistsSafe(u""));
    EXPECT_FALSE(FileExistsSafe(Name(dir_)));                 // a folder is no file
    EXPECT_FALSE(FileExistsSafe(Name(dir_ / "missing.txt")));
    EXPECT_FALSE(FileExistsSafe(Name(dir_ / "missing" / "a.txt")));
#ifndef _WIN32
    // A link to an existing file must count as a file, while a link whose target was never created
    // must not.
    fs::create_symlink(file, dir_ / "link.txt");
    fs::create_symlink(dir_ / "gone.txt", dir_ / "dangling.txt");
    EXPECT_TRUE(FileExistsSafe(Name(dir_ / "link.txt")));
    EXPECT_FALSE(FileExistsSafe(Name(dir_ / "dangling.txt")));
#endif
}

TEST_F(FileRoutines, DeleteFileSafe) {
    const fs::path file = Touch("a.txt");
    EXPECT_TRUE(DeleteFileSafe(Name(file)));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_FALSE(DeleteFileSafe(Name(file)));  // already gone
    EXPECT_FALSE(DeleteFileSafe(u""));
    EXPECT_FALSE(DeleteFileSafe(Name(dir_ / "missing" / "a.txt")));
    EXPECT_FALSE(DeleteFileSafe(Name(dir_)));  // a folder is not deleted
    EXPECT_TRUE(fs::is_directory(dir_));
    // A 5000-unit name must be refused with false rather than attempted.
    EXPECT_FALSE(DeleteFileSafe(std::u16string(5000, u'a')));  // far too long
}

}  // namespace
