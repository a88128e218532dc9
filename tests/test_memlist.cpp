// The output queue's storage: the block rule, lines and records read back as
// the text that was queued, and the saved bytes, chunk by chunk, equal to
// EncodeLines of that text; a save that fails part-way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "FileSizeLimit.h"
#include "JwwGaibu.h"
#include "JwwMemChunks.h"
#include "JwwMemList.h"
#include "JwwRecordText.h"
#include "MyFunc.h"
#include "Platform.h"
#include "ScratchFolder.h"

namespace fs = std::filesystem;
using jwrec::RecordText;

namespace {

std::string AllChunks(const TMemList& list, std::size_t n, bool utf8, std::size_t chunkBytes);

// As SendMem queues: the count first, then the block rule, then the line.
void Send(TMemList& list, int& count, std::u16string_view line) {
    ++count;
    GrowByBlock(list, count);
    list.Put(static_cast<std::size_t>(count) - 1, line);
}

TEST(MemList, LengthFollowsTheBlockRule) {
    const struct {
        int count;
        std::size_t size;
    } steps[] = {{1, 1000}, {999, 1000}, {1000, 1000}, {1001, 2000}, {2000, 2000}, {2001, 3000}};
    TMemList list;
    EXPECT_TRUE(list.empty());
    int count = 0;
    for (const auto& s : steps) {
        while (count < s.count) Send(list, count, IntText(count + 1));
        EXPECT_EQ(list.size(), s.size) << "count " << s.count;
        EXPECT_EQ(list.Stored(), static_cast<std::size_t>(count));
    }
    EXPECT_EQ(list[0], u"1");
    EXPECT_EQ(list[2000], u"2001");
    EXPECT_EQ(list[2001], u"");  // within the length, never put

    Release(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.PoolBytes(), 0u);
    EXPECT_EQ(list[0], u"");
}

TEST(MemList, StopJwwGaibuEmptiesTheQueueAndItStartsAgain) {
    TJGdata g;
    g.SendMem(u"hd");
    g.S_Line(1, 2, 3, 4);
    g.StopJwwGaibu();
    EXPECT_EQ(g.t_MemN, 0);
    EXPECT_TRUE(g.t_Mem.empty());
    EXPECT_EQ(g.t_Mem.PoolBytes(), 0u);
    g.S_Line(5, 6, 7, 8);
    EXPECT_EQ(g.t_MemN, 1);
    EXPECT_EQ(g.t_Mem.size(), 1000u);
    EXPECT_EQ(g.t_Mem[0], u"5 6 7 8");
}

// Lines of every kind, some longer than a block of the pool, read back as
// they were put, also after the pool has grown past them.
TEST(MemList, LinesReadBackAsPut) {
    const std::vector<std::u16string> lines = {
        u"",
        u"0 0 1 1",
        u"ch 0 0 1 0 \"日本語 ",
        u"日本語 then ASCII",
        u"a\U0001F600b",
        u"x\xD800y\xDC00",
        std::u16string(u"nul\0\x7F\x80\xFF", 7),
        std::u16string(100000, u'a'),
        u"cn\"$" + std::u16string(70000, u'ゴ'),
        u"end",
    };
    TMemList list;
    for (std::size_t i = 0; i < lines.size(); ++i) list.Put(i, lines[i]);
    ASSERT_EQ(list.Stored(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(list[i], lines[i]) << "line " << i;
    for (int k = 0; k < 20000; ++k) list.Put(list.Stored(), IntText(k));
    for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(list[i], lines[i]) << "line " << i;
    EXPECT_EQ(list[lines.size() + 12345], u"12345");
}

// Real numbers are kept as values: read back, they are the text FloatText
// gives, whatever the value; integers are text from the start.
TEST(MemList, RecordsReadBackAsTheirText) {
    const double nums[] = {0.0, -0.0, 1.0, -123.456, 0.1, 1e21, 1e-7, 5e-324, 2.2250738585072014e-308,
                           1.7976931348623157e308, 204719.256790233, -50000.125,
                           std::numeric_limits<double>::infinity(), std::nan("")};
    const int ints[] = {0, 7, -1, 2147483647, -2147483647 - 1};
    TMemList list;
    std::vector<std::u16string> expected;
    for (double x : nums) {
        for (int v : ints) {
            RecordText r;
            r.Lit("sc ").Num(x).SNum(-x).Ch(' ').Int(v);
            list.Put(list.Stored(), r.Str());
            expected.push_back(u"sc " + FloatText(x) + u" " + FloatText(-x) + u" " + IntText(v));
        }
    }
    const struct {
        int v;
        std::u16string hex;
    } hexes[] = {{0, u"0"}, {10, u"A"}, {255, u"FF"}, {-1, u"FFFFFFFF"}, {-2147483647 - 1, u"80000000"}};
    for (const auto& h : hexes) {
        RecordText r;
        list.Put(list.Stored(), r.Lit("lg").Hex(h.v).Str());
        expected.push_back(u"lg" + h.hex);
    }
    for (const std::u16string tail : {u"", u"plain", u"日本語 ", u"\U0001F600"}) {
        RecordText r;
        list.Put(list.Stored(), r.Lit("ch").SNum(1.5).SNum(-2).Lit(" \"").Str(tail));
        expected.push_back(u"ch " + FloatText(1.5) + u" " + FloatText(-2) + u" \"" + tail);
    }
    ASSERT_EQ(list.Stored(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(list[i], expected[i]) << "line " << i;
}

// Setting a line inside the list drops the lines after it (the queue is
// written from its start); a gap before a line reads as empty lines.
TEST(MemList, PutInsideGapsResizeAssignShrink) {
    TMemList list;
    for (int i = 0; i < 5; ++i) list.Put(static_cast<std::size_t>(i), IntText(i));
    list.Put(2, u"x");
    EXPECT_EQ(list.Stored(), 3u);
    EXPECT_EQ(list.size(), 5u);
    EXPECT_EQ(list[1], u"1");
    EXPECT_EQ(list[2], u"x");
    EXPECT_EQ(list[3], u"");
    list.Put(6, u"y");
    EXPECT_EQ(list.size(), 7u);
    EXPECT_EQ(list[3], u"");
    EXPECT_EQ(list[5], u"");
    EXPECT_EQ(list[6], u"y");
    list.resize(2);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.Stored(), 2u);
    list.shrink_to_fit();
    list.Put(2, u"z");
    EXPECT_EQ(list[0], u"0");
    EXPECT_EQ(list[2], u"z");
    list.assign(3, u"ゴ");
    EXPECT_EQ(list.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(list[i], u"ゴ");

    // The same far into the list, past marks and blocks: lines of growing
    // length, cut back at a line in the middle of a block.
    TMemList big;
    std::vector<std::u16string> lines;
    for (int i = 0; i < 6000; ++i) {
        lines.push_back(std::u16string(static_cast<std::size_t>(i % 300), static_cast<char16_t>(u'a' + i % 26)));
        big.Put(big.Stored(), lines.back());
    }
    for (std::size_t cut : {std::size_t{5999}, std::size_t{4321}, std::size_t{64}, std::size_t{0}}) {
        big.Put(cut, u"cut");
        lines.resize(cut);
        lines.push_back(u"cut");
        ASSERT_EQ(big.Stored(), lines.size());
        for (std::size_t i = 0; i < lines.size(); i += 7) ASSERT_EQ(big[i], lines[i]) << cut << " " << i;
        EXPECT_EQ(big[cut], u"cut");
    }
}

// A cut where a block of the pool begins, then a line too long for that
// block: every line reads back, wherever the blocks lie.
TEST(MemList, CutThenALongLineAtEveryPlace) {
    const std::u16string line(1000, u'x'), longLine(200000, u'y');
    for (std::size_t cut = 0; cut < 300; ++cut) {
        TMemList list;
        for (std::size_t i = 0; i < 300; ++i) list.Put(i, line);
        list.Put(cut, longLine);
        list.Put(cut + 1, u"after");
        ASSERT_EQ(list.Stored(), cut + 2);
        if (cut > 0) {
            ASSERT_EQ(list[cut - 1], line) << cut;
        }
        ASSERT_EQ(list[cut], longLine) << cut;
        ASSERT_EQ(list[cut + 1], u"after") << cut;
        std::vector<std::u16string> text(cut, line);
        text.push_back(longLine);
        text.push_back(u"after");
        ASSERT_EQ(AllChunks(list, text.size(), false, 1 << 16), platform::EncodeLines(text, text.size(), false))
            << cut;
    }
}

// A queue made in two lists and joined reads back, and saves, as the queue
// made in one: at cuts on and off the 64-line marks, in and beyond the first
// block, and with lines put after the join.
TEST(MemList, AppendedListIsTheQueueMadeInOne) {
    std::vector<std::u16string> text;
    auto put = [](TMemList& list, std::size_t i) {
        if (i % 97 == 5) {
            list.Put(list.Stored(), u"cn\"$<ＭＳ ゴシック>");
            return;
        }
        RecordText r;
        r.Lit("ci ").Num(i * 0.37).SNum(-1.0 * i).SNum(1e300 / (i + 1));
        list.Put(list.Stored(), r.Str());
    };
    const std::size_t n = 6000;  // some 270 KB: several blocks
    TMemList whole;
    for (std::size_t i = 0; i < n; ++i) put(whole, i);
    for (std::size_t i = 0; i < n; ++i) text.push_back(whole[i]);
    text.push_back(u"after");
    for (std::size_t cut : {std::size_t{0}, std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65},
                            std::size_t{1999}, std::size_t{4096}, n - 1, n}) {
        TMemList head, tail;
        for (std::size_t i = 0; i < cut; ++i) put(head, i);
        head.reserve(n);  // a reserve that the join must not carry on
        for (std::size_t i = cut; i < n; ++i) put(tail, i);
        head.Append(std::move(tail));
        EXPECT_EQ(tail.Stored(), 0u);
        head.Put(n, u"after");
        ASSERT_EQ(head.Stored(), n + 1) << cut;
        EXPECT_EQ(head.size(), n + 1) << cut;
        for (std::size_t i = 0; i <= n; ++i) ASSERT_EQ(head[i], text[i]) << "cut " << cut << " line " << i;
        ASSERT_EQ(AllChunks(head, n + 1, true, 4096), platform::EncodeLines(text, n + 1, true)) << cut;
        // The save's parts, which start at marks, give the same bytes.
        const std::vector<std::size_t> parts = head.Parts(n + 1, 8192);
        std::string joined;
        for (std::size_t p = 0; p + 1 < parts.size(); ++p) {
            TMemChunks part(head, parts[p], parts[p + 1], true, 1 << 20);
            std::string chunk;
            while (part.Next(chunk)) {
            }
            joined += chunk;
        }
        EXPECT_GT(parts.size(), 3u);
        EXPECT_EQ(joined, platform::EncodeLines(text, n + 1, true)) << cut;
    }
}

// ---- The saved bytes.

std::string AllChunks(const TMemList& list, std::size_t n, bool utf8, std::size_t chunkBytes) {
    TMemChunks chunks(list, n, utf8, chunkBytes);
    std::string all, chunk;
    for (bool more = true; more;) {
        chunk.clear();
        more = chunks.Next(chunk);
        // A chunk is about chunkBytes: a number or a character may run over.
        EXPECT_LE(chunk.size(), chunkBytes + 70);
        if (more) {
            EXPECT_FALSE(chunk.empty());
        }
        all += chunk;
    }
    return all;
}

// A queue of text lines and records, and the text each line must have.
void SampleQueue(TMemList& list, std::vector<std::u16string>& text) {
    auto put = [&](std::u16string_view line) {
        list.Put(list.Stored(), line);
        text.emplace_back(line);
    };
    put(u"hd");
    put(u"ch 0 0 1 0 \"日本語 ");
    put(u"");
    put(u"cn\"$<ＭＳ ゴシック>");
    put(u"a\U0001F600\U0001F600b\xD800");
    put(u"\u00A5\u2212\uFF5E\u7E8A ｱｲｳ");
    for (int i = 0; i < 40; ++i) {
        const double x = i * 1234.5678 - 3e4, y = 1.0 / (i + 3);
        RecordText r;
        r.Num(x).SNum(y).SNum(-y).SNum(x / 7);
        list.Put(list.Stored(), r.Str());
        text.push_back(FloatText(x) + u" " + FloatText(y) + u" " + FloatText(-y) + u" " + FloatText(x / 7));
        if (i % 9 == 0) {
            RecordText t;
            t.Lit("cs").SNum(x).SNum(y).SNum(1).SNum(0).Lit(" \"");
            const std::u16string words = i % 2 ? u"寸法 \U0001F600" : u"dim";
            list.Put(list.Stored(), t.Str(words));
            text.push_back(u"cs " + FloatText(x) + u" " + FloatText(y) + u" " + FloatText(1) + u" " +
                           FloatText(0) + u" \"" + words);
        }
    }
    put(std::u16string(3000, u'漢') + u"x");
}

// Chunks of every small size cut through every item: numbers, ASCII runs,
// two- and three-byte characters and surrogate pairs.
TEST(MemChunks, JoinedChunksAreTheBytesOfEncodeLines) {
    TMemList list;
    std::vector<std::u16string> text;
    SampleQueue(list, text);
    for (bool utf8 : {false, true}) {
        const std::string expected = platform::EncodeLines(text, text.size(), utf8);
        for (std::size_t chunk : {1, 2, 3, 4, 5, 6, 7, 13, 64, 1000, 1 << 20})
            ASSERT_EQ(AllChunks(list, text.size(), utf8, chunk), expected) << "utf8 " << utf8 << " chunk " << chunk;
        // Fewer lines than held; more, as empty lines.
        EXPECT_EQ(AllChunks(list, 3, utf8, 5), platform::EncodeLines(text, 3, utf8));
        std::vector<std::u16string> longer = text;
        longer.resize(text.size() + 3);
        EXPECT_EQ(AllChunks(list, longer.size(), utf8, 5), platform::EncodeLines(longer, longer.size(), utf8));
        EXPECT_EQ(AllChunks(list, 0, utf8, 5), platform::EncodeLines(text, 0, utf8));
    }
}

// A queue of many blocks, as a large run makes it.
TEST(MemChunks, ManyBlocksGiveTheBytesOfEncodeLines) {
    TMemList list;
    std::vector<std::u16string> text;
    for (int i = 0; i < 200000; ++i) {
        const double x = (i * 7919 % 100003) / 8.0, y = i / 3.0;
        RecordText r;
        if (i % 1000 == 999) {
            r.Lit("ch").SNum(x).SNum(y).SNum(1).SNum(0).Lit(" \"");
            list.Put(list.Stored(), r.Str(u"部屋"));
            text.push_back(u"ch " + FloatText(x) + u" " + FloatText(y) + u" " + FloatText(1) + u" " +
                           FloatText(0) + u" \"部屋");
        } else {
            r.Num(x).SNum(y).SNum(x + 1).SNum(-y);
            list.Put(list.Stored(), r.Str());
            text.push_back(FloatText(x) + u" " + FloatText(y) + u" " + FloatText(x + 1) + u" " + FloatText(-y));
        }
    }
    for (bool utf8 : {false, true})
        EXPECT_EQ(AllChunks(list, text.size(), utf8, 1 << 20), platform::EncodeLines(text, text.size(), utf8));
    EXPECT_EQ(list[123456], text[123456]);
}

// Parts made by worker threads come out in order: many small parts, chunks
// of any size, any number of workers.
TEST(MemChunksParallel, GiveTheBytesOfEncodeLines) {
    TMemList list;
    std::vector<std::u16string> text;
    SampleQueue(list, text);
    for (int i = 0; i < 3000; ++i) {
        list.Put(list.Stored(), IntText(i) + (i % 100 == 0 ? u" 日本" : u""));
        text.push_back(IntText(i) + (i % 100 == 0 ? u" 日本" : u""));
    }
    for (bool utf8 : {false, true}) {
        const std::string expected = platform::EncodeLines(text, text.size(), utf8);
        for (unsigned workers : {0u, 1u, 2u, 3u}) {
            for (std::size_t chunkBytes : {std::size_t{1}, std::size_t{7}, std::size_t{1} << 20}) {
                TMemChunksParallel chunks(list, text.size(), utf8, chunkBytes, workers, 256);
                EXPECT_EQ(chunks.Workers(), workers);
                std::string all, chunk;
                for (bool more = true; more;) {
                    chunk.clear();
                    more = chunks.Next(chunk);
                    all += chunk;
                }
                ASSERT_EQ(all, expected) << "utf8 " << utf8 << " workers " << workers << " chunk " << chunkBytes;
            }
        }
    }
    // One part: no worker is started.
    TMemChunksParallel one(list, 10, false, 1 << 20, 4);
    EXPECT_EQ(one.Workers(), 0u);
}

// A save that stops early (a write failed) stops the workers too.
TEST(MemChunksParallel, StopsWhenNotEveryChunkIsTaken) {
    TMemList list;
    std::vector<std::u16string> text;
    for (int i = 0; i < 50000; ++i) {
        RecordText r;
        r.Num(i * 0.5).SNum(-i / 3.0);
        list.Put(list.Stored(), r.Str());
        text.push_back(FloatText(i * 0.5) + u" " + FloatText(-i / 3.0));
    }
    const std::string expected = platform::EncodeLines(text, text.size(), false);
    for (int taken : {0, 1, 5}) {
        TMemChunksParallel chunks(list, text.size(), false, 1000, 2, 4096);
        ASSERT_EQ(chunks.Workers(), 2u);
        std::string got;
        for (int k = 0; k < taken; ++k) ASSERT_TRUE(chunks.Next(got));
        EXPECT_EQ(got, expected.substr(0, got.size()));
    }
}

// ---- Saving, when the disk fills part-way.

class MemSave : public TScratchFolder {};

TEST_F(MemSave, AFailurePartWayLeavesTheHostsFileAndNoTemporaryFile) {
    const fs::path file = Path("JWC_TEMP.TXT");
    const std::string host = "hq\r\n0 0 10 10\r\n";
    WriteBytes(file, host);

    // Several chunks of output; the limit lets the first through.
    TJGdata g;
    std::vector<std::u16string> text = {u"hd"};
    g.SendMem(u"hd");
    for (int i = 0; i < 100000; ++i) {
        const double x = i * 0.125, y = i / 7.0;
        g.S_Line(x, y, x + 10, y - 10);
        text.push_back(FloatText(x) + u" " + FloatText(y) + u" " + FloatText(x + 10) + u" " + FloatText(y - 10));
    }
    ASSERT_GT(platform::EncodeLines(text, text.size(), false).size(), std::size_t{3} << 20);
    bool ok = true;
    {
        const TFileSizeLimit limit(std::size_t{3} << 19);
        ASSERT_TRUE(limit.Active());
        ok = g.SaveTempFile(file.u16string());
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadBytes(file), host);
    EXPECT_EQ(Entries().size(), 1u);

    // The queue is as it was, and a save that can finish writes all of it.
    EXPECT_EQ(g.t_MemN, 100001);
    for (bool utf8 : {false, true}) {
        g.MojiCode = utf8;
        ASSERT_TRUE(g.SaveTempFile(file.u16string()));
        EXPECT_EQ(ReadBytes(file), platform::EncodeLines(text, text.size(), utf8));
    }
}

}  // namespace
