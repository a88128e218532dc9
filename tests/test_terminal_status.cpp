// The terminal's progress line, fed the texts a real run hands out: the
// cutting's texts "(i／n)" have an n that grows with every piece, and the bar
// must still never move back.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Cutting.h"
#include "CuttingOracle.h"
#include "MyFunc.h"
#include "SegmentGen.h"
#include "StatusDisplay.h"
#include "TerminalStatus.h"

namespace {

// The percentages the terminal showed, one list per display (a display ends
// where the line is blanked).
std::vector<std::vector<int>> ShownPercents(std::FILE* f) {
    std::rewind(f);
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    std::vector<std::vector<int>> displays(1);
    std::size_t at = 0;
    while (at < out.size()) {
        std::size_t next = out.find('\r', at + 1);
        std::string piece = out.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next == std::string::npos ? out.size() : next;
        if (piece.find_first_not_of("\r ") == std::string::npos) {
            if (!displays.back().empty()) displays.emplace_back();
            continue;
        }
        std::size_t bar = piece.find("] ");
        EXPECT_NE(bar, std::string::npos) << piece;
        if (bar == std::string::npos) continue;
        displays.back().push_back(std::stoi(piece.substr(bar + 2)));
    }
    if (displays.back().empty()) displays.pop_back();
    return displays;
}

TEST(TerminalStatus, BarNeverMovesBackWhilePiecesRaiseTheCount) {
    TJGdata jg;
    MakeGridDrawing(jg, 40, 40, 3);  // 80 lines, about 1600 crossings
    TRecordingStatus counting, cutting;
    const int lines = jg.EntLineN;
    CountTargetLines(jg, false, counting);
    const int crossings = CountCrossings(jg, false, counting);
    CutAtCrossings(jg, false, cutting);
    cutting.steps.push_back({TStage::Saving});  // what the run shows last
    // Many pieces: the cutting's n grew far beyond the lines as read.
    ASSERT_GT(jg.EntLineN, 20 * lines);

    for (bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "with the counts" : "without the counts");
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        {
            TTerminalStatus terminal(f);
            for (const auto& t : counting.steps) terminal.Show(t);
            terminal.Clear();
            if (counted) terminal.Expect(lines, crossings);
            for (const auto& t : cutting.steps) terminal.Show(t);
        }
        std::vector<std::vector<int>> displays = ShownPercents(f);
        std::fclose(f);
        ASSERT_EQ(displays.size(), 2u) << "the counting's display and the cutting's";
        for (const auto& shown : displays) {
            ASSERT_FALSE(shown.empty());
            for (std::size_t k = 1; k < shown.size(); ++k)
                ASSERT_GE(shown[k], shown[k - 1]) << "at update " << k;
            EXPECT_LE(shown.front(), 5);
            EXPECT_GE(shown.back(), 90);
        }
        if (counted) {
            // Half way through the texts the bar is near half way, not held
            // back by the lines as read or racing ahead of the pieces.
            const std::vector<int>& cut = displays[1];
            EXPECT_NEAR(cut[cut.size() / 2], 50, 15);
        }
    }
}

// A clock that moves only when the test says so.
struct TFakeClock {
    std::chrono::steady_clock::time_point now{};
    void Advance(double seconds) {
        now += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
    }
    TTerminalStatus::Clock Get() {
        return [this] { return now; };
    }
};

std::string Contents(std::FILE* f) {
    std::rewind(f);
    std::string out;
    for (int c; (c = std::fgetc(f)) != EOF;) out += static_cast<char>(c);
    return out;
}

// The lines drawn, split at carriage returns; a blanked line (the end of a
// display) as one empty entry.
std::vector<std::string> Drawn(const std::string& out) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t next = out.find('\r', at);
        const std::string piece = out.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next == std::string::npos ? out.size() : next + 1;
        if (piece.find_first_not_of(' ') != std::string::npos)
            lines.push_back(piece);
        else if (!piece.empty() && !lines.empty() && !lines.back().empty())
            lines.emplace_back();
    }
    return lines;
}

// The percentage a line shows; -1 for none.
int Percent(const std::string& line) {
    const std::size_t pct = line.rfind('%');
    if (pct == std::string::npos) return -1;
    std::size_t from = pct;
    while (from > 0 && std::isdigit(static_cast<unsigned char>(line[from - 1]))) --from;
    return from == pct ? -1 : std::stoi(line.substr(from, pct - from));
}

int Columns(const std::string& line) {
    std::u16string wide;
    EXPECT_TRUE(Utf8To16(line, wide)) << line;
    return DisplayWidth(wide);
}

// A whole run as jwcut shows it, at three terminal widths: the counts, the
// cutting, its end, the save. No line is wider than the terminal, the bar
// never moves back, and the cutting ends at 100%.
TEST(TerminalStatus, RecordedRunFitsEveryWidthAndEndsFull) {
    TJGdata jg;
    MakeGridDrawing(jg, 40, 40, 3);
    TRecordingStatus counting, cutting;
    const int lines = jg.EntLineN;
    CountTargetLines(jg, false, counting);
    const int crossings = CountCrossings(jg, false, counting);
    CutAtCrossings(jg, false, cutting);
    cutting.steps.push_back({TStage::Saving});

    for (int columns : {40, 80, 200}) {
        SCOPED_TRACE(columns);
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        TFakeClock clock;
        {
            TTerminalStatus terminal(f, columns, clock.Get());
            for (const auto& t : counting.steps) {
                clock.Advance(0.05);
                terminal.Show(t);
            }
            terminal.Clear();
            terminal.Expect(lines, crossings);
            for (const auto& t : cutting.steps) {
                clock.Advance(0.05);
                terminal.Show(t);
            }
            terminal.Complete();
            terminal.Step(u"writing 123456 lines");
        }
        const std::string out = Contents(f);
        std::fclose(f);
        // Cleared at the end: the last thing drawn is blanks.
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), '\r');
        EXPECT_EQ(out.substr(out.find_last_not_of("\r ") + 1).find_first_not_of("\r "), std::string::npos);
        const std::vector<std::string> drawn = Drawn(out);
        ASSERT_GE(drawn.size(), 4u);
        EXPECT_TRUE(drawn.back().empty());
        int last = -1;
        bool cutting100 = false;
        for (const std::string& line : drawn) {
            EXPECT_LE(Columns(line), columns - 1) << line;
            const int pct = Percent(line);
            if (line.empty()) last = -1;  // a new display
            if (pct >= 0) {
                EXPECT_GE(pct, last) << line;
                last = pct;
            }
            if (line.rfind("ファイル生成中です", 0) == 0 && pct == 100) cutting100 = true;
        }
        EXPECT_TRUE(cutting100) << "the cutting's bar ends full";
        const std::string& save = drawn[drawn.size() - 2];
        EXPECT_EQ(save.rfind("writing 123456 lines", 0), 0u) << save;
        EXPECT_EQ(Percent(save), -1) << "the save has no bar";
    }
}

// The time left follows the rate of the last seconds: a slow start (the
// index) does not make it too high later on.
TEST(TerminalStatus, TimeLeftFromTheRecentRate) {
    std::FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    TFakeClock clock;
    {
        TTerminalStatus terminal(f, 200, clock.Get());
        // 10 per second for 5 s, then 500 per second, up to t = 15 s.
        for (int tenth = 0; tenth <= 150; ++tenth) {
            const double t = tenth / 10.0;
            const long long i = t <= 5 ? std::llround(10 * t) : std::llround(50 + 500 * (t - 5));
            terminal.Show({TStage::CrossingCount, static_cast<int>(i), 10000});
            clock.Advance(0.1);
        }
        std::fflush(f);
        const std::string last = Drawn(Contents(f)).back();
        ASSERT_FALSE(last.empty());
        const std::size_t about = last.find("about ");
        ASSERT_NE(about, std::string::npos) << last;
        const int m = std::stoi(last.substr(about + 6));
        const int s = std::stoi(last.substr(last.find(':', about) + 1));
        // 4950 to go at 500 per second: about 10 s (the whole run's rate
        // would say 15 s).
        EXPECT_NEAR(m * 60 + s, 10, 1.5) << last;
    }
    std::fclose(f);
}

// The line's parts give way in order as the width shrinks, and nothing is
// ever wider than asked.
TEST(TerminalStatus, ProgressLineFitsTheWidth) {
    const std::u16string longText = u"線分切断処理中(1234567／2345678)と長い説明" + std::u16string(30, u'x');
    struct Case {
        std::u16string text;
        bool bar;
        int width;
        const char* mustHave;  // a part that still fits
    };
    const Case cases[] = {
        {u"交点数算出中(5／10)", true, 199, "left"},
        {u"交点数算出中(5／10)", true, 79, "[##########----------] 50% 0:12, about 0:34 left"},
        {u"交点数算出中(5／10)", true, 50, "] 50% 0:12"},
        {u"交点数算出中(5／10)", true, 30, " 50% 0:12"},
        {u"交点数算出中(5／10)", true, 12, "..."},
        {longText, true, 79, "説明xxxxxxxxxxxxxxxxxxxxxxxxxxxxxx 50%"},
        {longText, true, 39, "50% 0:12"},
        {longText, false, 39, "0:12"},
        {u"writing 5 lines", false, 79, "writing 5 lines 0:12"},
        {longText, true, 1, ""},
    };
    for (const Case& c : cases) {
        TProgressParts parts;
        parts.text = c.text;
        parts.bar = c.bar;
        parts.fraction = 0.5;
        parts.elapsed = 12;
        parts.left = 34;
        const std::u16string line = ProgressLine(parts, c.width);
        const std::string shown = Utf16To8(line);
        SCOPED_TRACE(shown);
        EXPECT_LE(DisplayWidth(line), c.width);
        EXPECT_NE(shown.find(c.mustHave), std::string::npos) << c.mustHave;
    }
}

}  // namespace
