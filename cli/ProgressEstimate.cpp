#include "ProgressEstimate.h"

#include <algorithm>

namespace {

// The stages that report a position, and their share of their display. The
// target count is one quick pass; the crossing count is the long one. The
// cutting has a display of its own.
struct TStage {
    const char16_t* head;
    double from, to;
    bool cutting;
};
constexpr TStage kStages[] = {
    {u"対象線分数算出中(", 0.00, 0.05, false},
    {u"交点数算出中(", 0.05, 1.00, false},
    {u"線分切断処理中(", 0.00, 1.00, true},
};

// Reads the digits of s from pos; -1 when there are none.
long long DigitsAt(const std::u16string& s, std::size_t& pos) {
    long long v = 0;
    std::size_t start = pos;
    while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9' && pos - start < 15)
        v = v * 10 + (s[pos++] - u'0');
    return pos == start ? -1 : v;
}

// The position "(i／n)" that ends a text, with the text before it.
bool Position(const std::u16string& text, std::u16string& head, long long& i, long long& n) {
    std::size_t open = text.rfind(u'(');
    if (open == std::u16string::npos) return false;
    std::size_t pos = open + 1;
    i = DigitsAt(text, pos);
    if (i < 0 || pos >= text.size() || text[pos] != u'／') return false;
    ++pos;
    n = DigitsAt(text, pos);
    if (n <= 0 || pos + 1 != text.size() || text[pos] != u')') return false;
    head = text.substr(0, open + 1);
    return true;
}

}  // namespace

void TProgressEstimate::Expect(long long lines, long long crossings) {
    lines_ = std::max(0ll, lines);
    crossings_ = std::max(0ll, crossings);
}

double TProgressEstimate::Update(const std::u16string& text) {
    std::u16string head;
    long long i = 0, n = 0;
    // A text without a position (a stage beginning or ending) keeps the bar.
    if (!Position(text, head, i, n)) return shown_;
    double from = 0, to = 1;
    double total = static_cast<double>(n);
    const double done = static_cast<double>(std::min(i, n));
    for (const TStage& s : kStages) {
        if (head != s.head) continue;
        from = s.from, to = s.to;
        // The walk ends at the last line, pieces included. The pieces still
        // to come are two for each crossing less those made; a crossing at
        // the end of a line makes only one, so the guess fades out as the
        // walk nears the lines there are, and the bar ends full either way.
        if (s.cutting) {
            const double made = static_cast<double>(std::max(0ll, n - lines_));
            const double toCome = std::max(0.0, 2.0 * static_cast<double>(crossings_) - made);
            total += toCome * (1 - done / total);
        }
    }
    const double part = done / total;
    shown_ = std::max(shown_, from + (to - from) * part);
    return shown_;
}
