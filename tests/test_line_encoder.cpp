// The line encoder (text encoded in pieces gives the bytes of EncodeLines)
// and the atomic write fed chunk by chunk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "LineEncoder.h"
#include "Platform.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;
using platform::TLineEncoder;

namespace {

// ASCII; characters the code page holds, lacks, or maps one way only;
// half-width katakana; surrogate pairs (one character each) and lone halves;
// NUL and DEL.
std::vector<std::u16string> SampleLines() {
    return {u"hd",
            u"",
            u"ch 0 0 1 0 \"日本語 ",
            u"cn\"$<ＭＳ ゴシック>",
            u"a\U0001F600b\U0001F600",
            u"\U0001F600\U0001F600\U0001F600",
            u"x\xD800y\xDC00z",
            u"\xDBFF",
            u"\u00A5\u00AC\u2212\uFF5E\u7E8A\u2460",
            u"ｱｲｳ half-width",
            std::u16string(u"nul\0del\x7F", 8)};
}

// Each line and its CR LF; the mark begins a UTF-8 file only.
TEST(LineEncoder, LinesInBothEncodings) {
    const struct {
        std::u16string line;
        std::string ansi, utf8;
    } cases[] = {
        {u"", "\r\n", "\r\n"},
        {u"0 0 1 1", "0 0 1 1\r\n", "0 0 1 1\r\n"},
        {u"ch 0 0 1 0 \"日本語 ", "ch 0 0 1 0 \"\x93\xFA\x96\x7B\x8C\xEA \r\n",
         "ch 0 0 1 0 \"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \r\n"},
        {u"a\U0001F600b", "a?b\r\n", "a\xF0\x9F\x98\x80" "b\r\n"},  // a pair is one character
        {u"x\xD800y", "x?y\r\n", "x?y\r\n"},
        {u"\u00A5\uFF71", "?\xB1\r\n", "\xC2\xA5\xEF\xBD\xB1\r\n"},
    };
    for (const auto& c : cases) {
        std::string ansi, utf8;
        TLineEncoder(false).AppendLine(ansi, c.line);
        TLineEncoder(true).AppendLine(utf8, c.line);
        EXPECT_EQ(ansi, c.ansi) << c.ansi;
        EXPECT_EQ(utf8, c.utf8) << c.utf8;
    }
    std::string start;
    TLineEncoder(false).AppendStart(start);
    EXPECT_EQ(start, "");
    TLineEncoder(true).AppendStart(start);
    EXPECT_EQ(start, "\xEF\xBB\xBF");
}

TEST(LineEncoder, PieceLengthNeverEndsInsideAPair) {
    const std::u16string pair = u"\U0001F600";  // D83D DE00
    const struct {
        std::u16string text;
        std::size_t max, expected;
    } cases[] = {
        {u"abcdef", 4, 4},
        {u"abc", 10, 3},
        {u"abc", 3, 3},
        {u"abc", 0, 1},           // always some progress
        {u"", 5, 0},
        {u"a" + pair + u"b", 2, 1},  // would end after the high half
        {u"a" + pair + u"b", 3, 3},
        {u"a" + pair + u"b", 1, 1},
        {pair + u"b", 1, 2},      // the pair alone does not fit: taken whole
        {pair + pair, 3, 2},
        {u"a\xD800" u"b", 2, 2},  // a lone high half is one character
        {u"a\xDC00\xD800", 2, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TLineEncoder::PieceLength(c.text, c.max), c.expected)
            << "max " << c.max << " size " << c.text.size();
}

// Cut by PieceLength at every size, a text gives the bytes it gives whole:
// characters of two to four bytes and pairs straddle every cut.
TEST(LineEncoder, TextInPiecesEncodesAsAWhole) {
    for (bool utf8 : {false, true}) {
        const TLineEncoder enc(utf8);
        for (const auto& line : SampleLines()) {
            std::string whole;
            enc.AppendText(whole, line);
            for (std::size_t max = 1; max <= 6; ++max) {
                std::string pieces;
                std::u16string_view rest = line;
                while (!rest.empty()) {
                    const std::size_t n = TLineEncoder::PieceLength(rest, max);
                    ASSERT_GT(n, 0u);
                    enc.AppendText(pieces, rest.substr(0, n));
                    rest.remove_prefix(n);
                }
                EXPECT_EQ(pieces, whole) << "utf8 " << utf8 << " max " << max;
            }
        }
    }
}

// ---- The atomic write fed by a producer.

class ChunkedWrite : public TScratchFolder {
protected:
    void SetUp() override {
        TScratchFolder::SetUp();
        WriteBytes(target_ = Path("JWC_TEMP.TXT"), kOld);
    }
    // The host's file as it was, and nothing beside it.
    void ExpectUntouched() const {
        EXPECT_EQ(ReadBytes(target_), kOld);
        EXPECT_EQ(Entries(), std::set<std::string>{"JWC_TEMP.TXT"});
    }

    static inline const std::string kOld = "hq\r\n0 0 10 10\r\n";
    fs::path target_;
};

TEST_F(ChunkedWrite, ChunksJoinedReplaceTheFile) {
    const std::vector<std::string> parts = {"hd\r\n", "", "0 0 1 1\r\n", "\x82\xA0\r\n"};
    std::size_t k = 0;
    ASSERT_TRUE(platform::WriteFileAtomic(target_.u16string(), [&](std::string& chunk) {
        EXPECT_TRUE(chunk.empty());
        chunk += parts[k++];
        return k < parts.size();
    }));
    EXPECT_EQ(k, parts.size());
    EXPECT_EQ(ReadBytes(target_), "hd\r\n0 0 1 1\r\n\x82\xA0\r\n");
    // Nothing at all to write: an empty file.
    ASSERT_TRUE(platform::WriteFileAtomic(target_.u16string(), [](std::string&) { return false; }));
    EXPECT_EQ(ReadBytes(target_), "");
    EXPECT_EQ(Entries(), std::set<std::string>{"JWC_TEMP.TXT"});
}

TEST_F(ChunkedWrite, AProducerThatFailsLeavesTheOldFile) {
    int calls = 0;
    EXPECT_FALSE(platform::WriteFileAtomic(target_.u16string(), [&](std::string& chunk) {
        if (++calls == 3) throw std::runtime_error("out of room");
        chunk.assign(1000, 'x');
        return true;
    }));
    EXPECT_EQ(calls, 3);
    ExpectUntouched();
}

// The disk fills part-way: the write stops at the first failure, the host's
// file keeps its bytes and the half-written temporary file goes.
TEST_F(ChunkedWrite, AWriteFailingPartWayLeavesTheOldFile) {
    constexpr std::size_t kChunk = 16 << 10;
    int calls = 0;
    bool ok = true;
    {
        const TFileSizeLimit limit(4 * kChunk + 100);
        ASSERT_TRUE(limit.Active());
        ok = platform::WriteFileAtomic(target_.u16string(), [&](std::string& chunk) {
            ++calls;
            chunk.assign(kChunk, 'x');
            return calls < 10;
        });
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(calls, 5);  // nothing more is made once a write has failed
    ExpectUntouched();
}

TEST_F(ChunkedWrite, NoPlaceForTheFileLeavesNothingBehind) {
    int calls = 0;
    auto produce = [&](std::string& chunk) {
        ++calls;
        chunk += 'x';
        return false;
    };
    fs::create_directory(dir_ / "folder");
    EXPECT_FALSE(platform::WriteFileAtomic((dir_ / "folder").u16string(), produce));
    EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
    EXPECT_FALSE(platform::WriteFileAtomic((dir_ / "none" / "x.txt").u16string(), produce));
    EXPECT_EQ(calls, 0);  // a folder is refused before anything is made
    EXPECT_EQ(Entries(), (std::set<std::string>{"JWC_TEMP.TXT", "folder"}));
}

}  // namespace
