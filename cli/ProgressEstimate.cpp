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
    long long total = n;
    for (const TStage& s : kStages) {
        if (head != s.head) continue;
        from = s.from, to = s.to;
        // The walk ends at the last line, pieces included: the lines as read
        // plus two pieces for each crossing, or more once more are there.
        if (s.cutting) total = std::max(n, lines_ + 2 * crossings_);
    }
    const double part = static_cast<double>(std::min(i, total)) / static_cast<double>(total);
    shown_ = std::max(shown_, from + (to - from) * part);
    return shown_;
}
