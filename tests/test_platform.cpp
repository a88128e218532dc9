// The platform layer: reading by byte-order mark, line splitting and encoding,
// the atomic write, and the small file routines.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "Platform.h"
#include "PlatformText.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;
using platform::ReadStatus;
using platform::TextEncoding;

namespace {

// A fresh folder per test, removed afterwards.
class PlatformFiles : public TScratchFolder {
protected:
    // The platform functions take paths as UTF-16, which u16string gives directly.
    static std::u16string U(const std::filesystem::path& p) { return p.u16string(); }
};

// A byte string literal that may hold NUL bytes.
template <std::size_t N>
std::string Lit(const char (&s)[N]) {
    // N - 1 drops only the literal's closing NUL, so NUL bytes inside it stay in the string.
    return std::string(s, N - 1);
}

// Labels an encoding in failure messages; "?" covers a value outside the four cases.
const char* Name(TextEncoding e) {
    switch (e) {
    case TextEncoding::Utf8Bom: return "Utf8Bom";
    case TextEncoding::Utf16LE: return "Utf16LE";
    case TextEncoding::Utf16BE: return "Utf16BE";
    case TextEncoding::Ansi: return "Ansi";
    }
    return "?";
}

}  // namespace

// The same text in the four encodings: the mark picks the decoder and is not
// part of the text.
TEST_F(PlatformFiles, ReadsByByteOrderMark) {
    // The text holds one non-ASCII character that fits in one UTF-16 unit and U+1F600, which takes
    // a surrogate pair. The code page has no form for U+1F600, so the Ansi case expects a shorter
    // text.
    const std::u16string text = u"hq\r\nch \u3042\U0001F600\r\n";
    struct Case { TextEncoding enc; std::string bytes; std::u16string text; };
    const Case cases[] = {
        {TextEncoding::Utf8Bom,
         "\xEF\xBB\xBFhq\r\nch \xE3\x81\x82\xF0\x9F\x98\x80\r\n", text},
        {TextEncoding::Utf16LE,
         Lit("\xFF\xFEh\0q\0\r\0\n\0c\0h\0 \0\x42\x30\x3D\xD8\x00\xDE\r\0\n\0"), text},
        {TextEncoding::Utf16BE,
         Lit("\xFE\xFF\0h\0q\0\r\0\n\0c\0h\0 \x30\x42\xD8\x3D\xDE\x00\0\r\0\n"), text},
        {TextEncoding::Ansi, "hq\r\nch \x82\xA0\r\n", u"hq\r\nch \u3042\r\n"},
        // A mark alone, no mark at all.
        {TextEncoding::Utf8Bom, "\xEF\xBB\xBF", u""},
        {TextEncoding::Utf16LE, "\xFF\xFE", u""},
        {TextEncoding::Ansi, "", u""},
    };
    for (const Case& c : cases) {
        const fs::path p = Path("in.txt");
        WriteBytes(p, c.bytes);
        // got and enc start with values the read must replace, so a read that leaves either alone
        // fails the checks.
        std::u16string got = u"stale";
        TextEncoding enc = TextEncoding::Utf16BE;
        const ReadStatus st = platform::ReadTextFile(U(p), got, enc);
        EXPECT_EQ(st, ReadStatus::Ok) << Name(c.enc);
        EXPECT_EQ(enc, c.enc) << Name(enc);
        EXPECT_EQ(got, c.text) << Name(c.enc);
    }
}

TEST_F(PlatformFiles, InvalidBytesFailTheWholeFile) {
    struct Case { const char* what; std::string bytes; TextEncoding enc; };
    // Any bad sequence fails the whole file. ReadTextFile returns Undecodable, still reports the
    // encoding its mark chose, and leaves got empty rather than holding part of the text.
    const Case cases[] = {
        {"utf8 overlong slash", "\xEF\xBB\xBF" "a\xC0\xAF", TextEncoding::Utf8Bom},
        {"utf8 overlong 3-byte", "\xEF\xBB\xBF\xE0\x80\xAF", TextEncoding::Utf8Bom},
        {"utf8 overlong 4-byte", "\xEF\xBB\xBF\xF0\x8F\xBF\xBF", TextEncoding::Utf8Bom},
        {"utf8 encoded surrogate", "\xEF\xBB\xBF\xED\xA0\x80", TextEncoding::Utf8Bom},
        {"utf8 above U+10FFFF", "\xEF\xBB\xBF\xF4\x90\x80\x80", TextEncoding::Utf8Bom},
        {"utf8 F5 lead", "\xEF\xBB\xBF\xF5\x80\x80\x80", TextEncoding::Utf8Bom},
        {"utf8 stray continuation", "\xEF\xBB\xBF" "abcdefghij\x80", TextEncoding::Utf8Bom},
        {"utf8 cut at the end", "\xEF\xBB\xBF" "abc\xE3\x81", TextEncoding::Utf8Bom},
        {"utf8 cut by ASCII", "\xEF\xBB\xBF\xE3\x81" "abcdefgh", TextEncoding::Utf8Bom},
        {"utf16le odd length", Lit("\xFF\xFE" "a\0b"), TextEncoding::Utf16LE},
        {"utf16le high at end", Lit("\xFF\xFE" "a\0\x3D\xD8"), TextEncoding::Utf16LE},
        {"utf16le lone low", Lit("\xFF\xFE\x00\xDE" "a\0"), TextEncoding::Utf16LE},
        {"utf16le high high", Lit("\xFF\xFE\x3D\xD8\x3D\xD8\x00\xDE"), TextEncoding::Utf16LE},
        {"utf16be high then ASCII", Lit("\xFE\xFF\xD8\x3D\0a"), TextEncoding::Utf16BE},
        {"cp932 lead at end", "ab\x82", TextEncoding::Ansi},
        {"cp932 byte 80", "ab\x80" "cd", TextEncoding::Ansi},
        // Part of a mark is no mark, and not CP932 either.
        {"partial mark", "\xEF\xBB", TextEncoding::Ansi},
        // UTF-8 without its mark is read as CP932 and fails there.
        {"utf8 without mark", "\xE3\x81\x82", TextEncoding::Ansi},
    };
    for (const Case& c : cases) {
        const fs::path p = Path("bad.txt");
        WriteBytes(p, c.bytes);
        std::u16string got = u"stale";
        // enc starts as Ansi, so for the marked cases the read must change it even though decoding
        // fails.
        TextEncoding enc = TextEncoding::Ansi;
        EXPECT_EQ(platform::ReadTextFile(U(p), got, enc), ReadStatus::Undecodable) << c.what;
        EXPECT_EQ(enc, c.enc) << c.what;
        EXPECT_TRUE(got.empty()) << c.what;
    }
}

// What a file without a mark resembles, whether it decoded or not: the
// message that refuses it names this.
TEST_F(PlatformFiles, TellsWhatUnmarkedBytesLookLike) {
    // A long run of bytes, many of them zero, which the check below expects to be classed as
    // Binary, unlike the single zero byte of the second case.
    std::string elf = Lit("\x7F" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0\x3E\0\x01\0\0\0");
    for (int i = 0; i < 200; ++i) elf += Lit("\x10\0\0\0\0\0\0\0\x48\x89\xE5\0\x01\0\0\0");
    struct Case { const char* what; std::string bytes; platform::Unmarked looks; };
    const Case cases[] = {
        {"code page text", "hk 0\r\n0 0 10 10\r\n", platform::Unmarked::Ansi},
        {"one stray zero byte", Lit("hk 0\r\n0 0 10 10\0\r\n0 10 10 0\r\n"), platform::Unmarked::Ansi},
        {"UTF-8", "ch 0 0 1 0 \xE5\x9B\xB3\r\n", platform::Unmarked::Utf8},
        {"UTF-16 LE", Lit("h\0k\0 \0" "0\0\r\0\n\0"), platform::Unmarked::Utf16},
        {"UTF-16 BE", Lit("\0h\0k\0 \0" "0\0\r\0\n"), platform::Unmarked::Utf16},
        {"a program", elf, platform::Unmarked::Binary},
    };
    for (const Case& c : cases) {
        const fs::path p = Path("unmarked.txt");
        WriteBytes(p, c.bytes);
        std::u16string text;
        TextEncoding enc;
        // Only the guess is checked here, so the returned status is not looked at.
        platform::Unmarked looks = platform::Unmarked::Ansi;
        platform::ReadTextFile(U(p), text, enc, &looks);
        // The enum values are compared as int so that a failure prints plain numbers.
        EXPECT_EQ(static_cast<int>(looks), static_cast<int>(c.looks)) << c.what;
    }
}

namespace {

// Writes the mark, then each UTF-16 unit as two bytes in the chosen order, with no check of the
// units, so lone surrogates pass through. U+3042 becomes bytes 42 30 in little-endian order.
std::string Utf16Bytes(std::u16string_view text, bool bigEndian) {
    std::string b = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t c : text) {
        const char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        b += bigEndian ? hi : lo;
        b += bigEndian ? lo : hi;
    }
    return b;
}

// A text of a few MB, read in pieces: short lines of every kind, and one line
// longer than any buffer, so that pieces end inside every kind of sequence.
std::vector<std::u16string> LongFileLines(bool withPairs) {
    // The words mix ASCII with characters outside it and, with withPairs, U+1F600 as a surrogate
    // pair. Without it the last word is U+3042, which the code page has, so the Ansi case can
    // encode every line.
    std::vector<std::u16string> lines;
    const std::u16string words[] = {u"ch 0 0 1 1", u"\u56f3\u9762", u"\uFF71\uFF72", u"x",
                                    u"\u7E8A\u2160", withPairs ? u"\U0001F600" : u"\u3042"};
    // The fixed seed 7 makes the lines the same on every run.
    std::mt19937 rng(7);
    for (int i = 0; i < 60000; ++i) {
        std::u16string line;
        // Each line gets 0 to 7 words, so empty lines can occur among the 60000.
        for (unsigned k = rng() % 8; k > 0; --k) line += words[rng() % std::size(words)];
        lines.push_back(line);
    }
    // The long line reaches at least 1,500,000 units and goes in at index 30000, so the text
    // continues well after it.
    std::u16string longLine;
    while (longLine.size() < 1500000) longLine += words[rng() % std::size(words)];
    lines.insert(lines.begin() + 30000, longLine);
    return lines;
}

// Every line, the last included, ends in CR LF, matching what EncodeLines writes for the UTF-8 and
// Ansi cases.
std::u16string Joined(const std::vector<std::u16string>& lines) {
    std::u16string t;
    for (const auto& l : lines) t += l + u"\r\n";
    return t;
}

}  // namespace

// Files larger than the read buffer decode as a whole, in every encoding,
// and a bad byte far into the file still fails all of it.
TEST_F(PlatformFiles, LargeFilesDecodeAcrossPieces) {
    struct Case { TextEncoding enc; bool pairs; };
    for (const Case c : {Case{TextEncoding::Utf8Bom, true}, Case{TextEncoding::Utf16LE, true},
                         Case{TextEncoding::Utf16BE, true}, Case{TextEncoding::Ansi, false}}) {
        const auto lines = LongFileLines(c.pairs);
        const std::u16string text = Joined(lines);
        std::string bytes;
        switch (c.enc) {
        // UTF-8 and Ansi bytes come from EncodeLines itself, the UTF-16 bytes from Utf16Bytes over
        // the joined text.
        case TextEncoding::Utf8Bom: bytes = platform::EncodeLines(lines, lines.size(), true); break;
        case TextEncoding::Utf16LE: bytes = Utf16Bytes(text, false); break;
        case TextEncoding::Utf16BE: bytes = Utf16Bytes(text, true); break;
        case TextEncoding::Ansi: bytes = platform::EncodeLines(lines, lines.size(), false); break;
        }
        // 2u << 20 is 2 MiB, the least size the test accepts as spanning several pieces.
        ASSERT_GT(bytes.size(), 2u << 20);  // several pieces
        const fs::path p = Path("large.txt");
        WriteBytes(p, bytes);
        std::u16string got;
        TextEncoding enc;
        ASSERT_EQ(platform::ReadTextFile(U(p), got, enc), ReadStatus::Ok) << Name(c.enc);
        EXPECT_EQ(enc, c.enc);
        // got == text is checked as a bool, so a failure prints only the two lengths and not
        // megabytes of text.
        EXPECT_TRUE(got == text) << Name(c.enc) << ": " << got.size() << " units, expected "
                                 << text.size();

        // At the start of a line near the end: an unpaired low surrogate, or
        // byte 80 (a stray continuation byte; no character in CP932).
        std::string bad = bytes;
        if (c.enc == TextEncoding::Utf16LE || c.enc == TextEncoding::Utf16BE) {
            // rfind starting 1000 bytes before the end finds the last line break at or before that
            // point, and + 2 steps past the two-byte LF to the first unit of the next line. The
            // assertion keeps that position on a unit boundary.
            const std::size_t at = bytes.rfind(c.enc == TextEncoding::Utf16LE ? Lit("\n\0") : Lit("\0\n"),
                                               bytes.size() - 1000) + 2;
            ASSERT_EQ(at % 2, 0u);
            // Both bytes 0xDC make the unit 0xDCDC in either byte order, a low surrogate with no
            // high one before it.
            bad[at] = bad[at + 1] = '\xDC';
        } else {
            const std::size_t at = bytes.rfind('\n', bytes.size() - 1000) + 1;
            bad = bytes.substr(0, at) + '\x80' + bytes.substr(at);
        }
        WriteBytes(p, bad);
        EXPECT_EQ(platform::ReadTextFile(U(p), got, enc), ReadStatus::Undecodable) << Name(c.enc);
        // got held the whole text from the previous read and must be emptied by the failure.
        EXPECT_TRUE(got.empty());
    }
}

// Reads that deliver a few bytes at a time: the mark arrives in parts, and
// every sequence is cut somewhere.
TEST(PlatformPieces, ShortReadsGiveTheSameText) {
    // The text mixes CR LF, a lone LF and no break at the end, and includes a surrogate pair, so
    // short reads split marks, multibyte sequences and pairs.
    const std::u16string text = u"hq\r\n\u3042\U0001F600 \uFF71\r\nlast\n\u56f3";
    std::string utf8 = "\xEF\xBB\xBF";
    platform::AppendUtf8(utf8, text);
    // The Ansi bytes below hold the same text without U+1F600, which the code page lacks.
    const std::u16string ansiText = u"hq\r\n\u3042 \uFF71\r\nlast\n\u56f3";
    struct Case { std::string bytes; TextEncoding enc; std::u16string text; };
    // The single byte h is shorter than any mark and reads as Ansi, and a mark alone gives empty
    // text.
    const Case cases[] = {
        {utf8, TextEncoding::Utf8Bom, text},
        {Utf16Bytes(text, false), TextEncoding::Utf16LE, text},
        {Utf16Bytes(text, true), TextEncoding::Utf16BE, text},
        {"hq\r\n\x82\xA0 \xB1\r\nlast\n\x90\x7D", TextEncoding::Ansi, ansiText},
        {"h", TextEncoding::Ansi, u"h"},
        {"\xFF\xFE", TextEncoding::Utf16LE, u""},
    };
    for (const Case& c : cases) {
        for (std::size_t step : {1, 2, 3, 5}) {
            std::size_t pos = 0;
            // Each call hands over at most step bytes, never more than the buffer's size or what
            // remains, and returns 0 once all bytes are given. Step 1 delivers even the mark one
            // byte at a time.
            const platform::detail::ByteSource source = [&](char* buf, std::size_t size) {
                const std::size_t n = std::min({step, size, c.bytes.size() - pos});
                std::copy_n(c.bytes.data() + pos, n, buf);
                pos += n;
                return static_cast<std::ptrdiff_t>(n);
            };
            std::u16string got;
            TextEncoding enc;
            ASSERT_EQ(platform::detail::ReadAndDecode(source, 0, got, enc), ReadStatus::Ok)
                << Name(c.enc) << " step " << step;
            EXPECT_EQ(enc, c.enc);
            EXPECT_EQ(got, c.text) << Name(c.enc) << " step " << step;
        }
    }
    // A failing read is Unreadable, whatever came before.
    int calls = 0;
    std::u16string got = u"x";
    TextEncoding enc;
    // The source first delivers a and a line break, then returns -1 on every later call; the
    // result is still Unreadable, and got, which started as x, is left empty.
    EXPECT_EQ(platform::detail::ReadAndDecode(
                  [&](char* buf, std::size_t) -> std::ptrdiff_t {
                      if (calls++ > 0) return -1;
                      buf[0] = 'a';
                      buf[1] = '\n';
                      return 2;
                  },
                  0, got, enc),
              ReadStatus::Unreadable);
    EXPECT_TRUE(got.empty());
}

TEST_F(PlatformFiles, MissingAndUnreadable) {
    std::u16string text;
    TextEncoding enc;
    // A missing file, a missing folder on the way, a folder and a path below a regular file all
    // read as Missing rather than Unreadable.
    EXPECT_EQ(platform::ReadTextFile(U(Path("none.txt")), text, enc), ReadStatus::Missing);
    EXPECT_EQ(platform::ReadTextFile(U(Path("no/such/dir.txt")), text, enc), ReadStatus::Missing);
    fs::create_directory(Path("folder"));
    EXPECT_EQ(platform::ReadTextFile(U(Path("folder")), text, enc), ReadStatus::Missing);
    WriteBytes(Path("file"), "x");
    EXPECT_EQ(platform::ReadTextFile(U(Path("file/below")), text, enc), ReadStatus::Missing);

    // Root ignores the permission bits, so the Unreadable case below only holds for another user.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads files without read permission";
    WriteBytes(Path("locked.txt"), "hq\r\n");
    fs::permissions(Path("locked.txt"), fs::perms::none);
    EXPECT_EQ(platform::ReadTextFile(U(Path("locked.txt")), text, enc), ReadStatus::Unreadable);
}

TEST(PlatformLines, SplitLines) {
    struct Case { std::u16string text; std::vector<std::u16string> lines; };
    // CR, LF and CR LF each end a line. A break at the very end adds no empty last line, and
    // spaces and tabs stay in the line.
    const Case cases[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\r\n", {u"a"}},
        {u"a\r\nb", {u"a", u"b"}},
        {u"a\rb\nc\r\nd", {u"a", u"b", u"c", u"d"}},
        {u"\r\n", {u""}},
        {u"\n\n", {u"", u""}},
        {u"\r\r\n", {u"", u""}},          // CR, then CR LF
        {u"\n\r", {u"", u""}},            // LF CR is two breaks
        {u"a\r\n\r\nb\r\n", {u"a", u"", u"b"}},
        {u"a\r", {u"a"}},
        {u"  x \t", {u"  x \t"}},
    };
    for (const Case& c : cases) {
        const auto got = platform::SplitLines(c.text);
        // The text is narrowed unit by unit for the message, which is readable because these cases
        // are ASCII.
        ASSERT_EQ(got.size(), c.lines.size()) << std::string(c.text.begin(), c.text.end());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(std::u16string(got[i]), c.lines[i]);
    }
}

TEST(PlatformLines, EncodeLines) {
    // Only the first count lines are written, so "unused" never appears. Each line ends in CR LF,
    // and the UTF-8 form alone starts with the mark, even when no line is written.
    const std::vector<std::u16string> lines = {u"hq", u"", u"\u3042 \u00A5 \U0001F600", u"unused"};
    EXPECT_EQ(platform::EncodeLines(lines, 3, true),
              "\xEF\xBB\xBFhq\r\n\r\n\xE3\x81\x82 \xC2\xA5 \xF0\x9F\x98\x80\r\n");
    // In the code page U+00A5 and U+1F600 have no form, and each becomes one question mark.
    EXPECT_EQ(platform::EncodeLines(lines, 3, false), "hq\r\n\r\n\x82\xA0 ? ?\r\n");
    EXPECT_EQ(platform::EncodeLines(lines, 0, true), "\xEF\xBB\xBF");
    EXPECT_EQ(platform::EncodeLines(lines, 0, false), "");
    // A lone surrogate has no UTF-8 form either.
    EXPECT_EQ(platform::EncodeLines({u"a\xD800" u"b"}, 1, true), "\xEF\xBB\xBF" "a?b\r\n");
}

// What is written is read back as the same text, in both encodings.
TEST_F(PlatformFiles, WriteThenReadBack) {
    // Lines with non-ASCII characters are written under a non-ASCII file name, first in UTF-8 and
    // then in the code page. Each must read back with the matching encoding and the same lines.
    const std::vector<std::u16string> lines = {u"hq", u"lg0 \u30EC\u30A4\u30E4", u"ch 0 0 1 1 1 0 \uFF71"};
    for (bool utf8 : {true, false}) {
        const fs::path p = Path("出力.txt");  // a name that is not ASCII
        ASSERT_TRUE(platform::WriteFileAtomic(U(p), platform::EncodeLines(lines, lines.size(), utf8)));
        std::u16string text;
        TextEncoding enc;
        ASSERT_EQ(platform::ReadTextFile(U(p), text, enc), ReadStatus::Ok);
        EXPECT_EQ(enc, utf8 ? TextEncoding::Utf8Bom : TextEncoding::Ansi);
        const auto got = platform::SplitLines(text);
        ASSERT_EQ(got.size(), lines.size());
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(std::u16string(got[i]), lines[i]);
    }
    // Only the written file remains, so neither write leaves a temporary file behind.
    EXPECT_EQ(Entries(), std::set<std::string>{"出力.txt"});
}

TEST_F(PlatformFiles, AtomicWriteReplacesTheFile) {
    const fs::path p = Path("JWC_TEMP.TXT");
    WriteBytes(p, "old contents that are longer than the new ones\r\n");
    // Each write replaces the whole file: shorter content leaves no tail of the old bytes, and
    // empty content gives an empty file.
    ASSERT_TRUE(platform::WriteFileAtomic(U(p), "hq\r\n"));
    EXPECT_EQ(ReadBytes(p), "hq\r\n");
    ASSERT_TRUE(platform::WriteFileAtomic(U(p), ""));
    EXPECT_EQ(ReadBytes(p), "");
    ASSERT_TRUE(platform::WriteFileAtomic(U(Path("new.txt")), "x"));
    EXPECT_EQ(ReadBytes(Path("new.txt")), "x");
    // A name at the file system's length limit still leaves room for the
    // temporary name.
    const std::string longName = std::string(251, 'n') + ".txt";
    // 251 + 4 makes a 255-byte name, the usual per-name limit of Linux file systems.
    ASSERT_TRUE(platform::WriteFileAtomic(U(Path(longName)), "y"));
    EXPECT_EQ(ReadBytes(Path(longName)), "y");
    // The folder holds exactly the three written files and nothing else.
    EXPECT_EQ(Entries(), (std::set<std::string>{"JWC_TEMP.TXT", "new.txt", longName}));
}

TEST_F(PlatformFiles, FailedAtomicWriteLeavesEverythingAsItWas) {
    // The target is a folder: the replace step fails.
    fs::create_directory(Path("target"));
    WriteBytes(Path("target/inside.txt"), "keep");
    WriteBytes(Path("other.txt"), "old bytes\r\n");
    // Entries is taken before any failing write, so each failure can be checked to leave the
    // folder listing unchanged.
    const auto before = Entries();
    EXPECT_FALSE(platform::WriteFileAtomic(U(Path("target")), "hq\r\n"));
    EXPECT_TRUE(fs::is_directory(Path("target")));
    EXPECT_EQ(ReadBytes(Path("target/inside.txt")), "keep");
    EXPECT_EQ(Entries(), before);

    // The folder does not exist: nothing can be created.
    EXPECT_FALSE(platform::WriteFileAtomic(U(Path("nowhere/file.txt")), "hq\r\n"));
    EXPECT_FALSE(fs::exists(Path("nowhere")));
    EXPECT_EQ(Entries(), before);

    // The write itself fails half-way (file size limit; holds for root too):
    // the old file keeps its bytes and the half-written temporary file goes.
    struct rlimit old;
    // The limit of 4096 bytes is far below the 100000 written. SIGXFSZ is ignored so the write
    // fails with an error instead of ending the process, and the limit and handler are restored
    // before any check.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 4096;
    auto* prev = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool ok = platform::WriteFileAtomic(U(Path("other.txt")), std::string(100000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, prev);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadBytes(Path("other.txt")), "old bytes\r\n");
    EXPECT_EQ(Entries(), before);
}

TEST_F(PlatformFiles, ExistsAndRemove) {
    WriteBytes(Path("file.txt"), "x");
    fs::create_directory(Path("folder"));
    fs::create_symlink(Path("file.txt"), Path("link-to-file"));
    fs::create_symlink(Path("folder"), Path("link-to-folder"));
    fs::create_symlink(Path("gone.txt"), Path("dangling"));
    struct Case { const char* name; bool exists; };
    const Case cases[] = {
        {"file.txt", true}, {"folder", false}, {"none.txt", false},
        {"link-to-file", true}, {"link-to-folder", false}, {"dangling", false},
        {"file.txt/below", false},
    };
    // In these cases IsExistingFile is true for a regular file, whether named directly or reached
    // through a link. Folders, links to folders, dangling links and paths below a file give false.
    for (const Case& c : cases) EXPECT_EQ(platform::IsExistingFile(U(Path(c.name))), c.exists) << c.name;

    // RemoveFile reports false for a missing name and for a folder, and the folder stays in place.
    EXPECT_FALSE(platform::RemoveFile(U(Path("none.txt"))));
    EXPECT_FALSE(platform::RemoveFile(U(Path("folder"))));
    EXPECT_TRUE(fs::is_directory(Path("folder")));
    EXPECT_TRUE(platform::RemoveFile(U(Path("file.txt"))));
    EXPECT_FALSE(fs::exists(Path("file.txt")));
}

TEST(PlatformProcess, ExecutablePathIsThisTest) {
    // ExecutablePath names the running test binary itself, by an absolute path to an existing
    // file.
    const std::u16string exe = platform::ExecutablePath();
    EXPECT_TRUE(platform::IsExistingFile(exe));
    EXPECT_EQ(fs::path(exe).filename().string(), "test_platform");
    EXPECT_TRUE(fs::path(exe).is_absolute());
}
