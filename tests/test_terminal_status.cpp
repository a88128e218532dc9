// The terminal's progress line, fed the texts a real run hands out: the
// cutting's texts "(i／n)" have an n that grows with every piece, and the bar
// must still never move back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Cutting.h"
#include "SegmentGen.h"
#include "StatusDisplay.h"
#include "TerminalStatus.h"

namespace {

// Keeps every text, as the dialog's label would have shown it.
class TRecording : public TStatusDisplay {
public:
    bool Due() override { return true; }
    void Show(const std::u16string& text) override { texts.push_back(text); }
    std::vector<std::u16string> texts;
};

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
    TRecording counting, cutting;
    const int lines = jg.EntLineN;
    CountTargetLines(jg, false, counting);
    const int crossings = CountCrossings(jg, false, counting);
    CutAtCrossings(jg, false, cutting);
    cutting.texts.push_back(u"ファイル生成中です");  // what the run shows last
    // Many pieces: the cutting's n grew far beyond the lines as read.
    ASSERT_GT(jg.EntLineN, 20 * lines);

    for (bool counted : {true, false}) {
        SCOPED_TRACE(counted ? "with the counts" : "without the counts");
        std::FILE* f = std::tmpfile();
        ASSERT_NE(f, nullptr);
        {
            TTerminalStatus terminal(f);
            for (const auto& t : counting.texts) terminal.Show(t);
            terminal.Clear();
            if (counted) terminal.Expect(lines, crossings);
            for (const auto& t : cutting.texts) terminal.Show(t);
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

}  // namespace
