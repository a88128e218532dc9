#include "TerminalStatus.h"

#include "Console.h"
#include "MyFunc.h"

namespace {

// Reads the digits of s from pos; -1 when there are none.
long long DigitsAt(const std::u16string& s, std::size_t& pos) {
    long long v = 0;
    std::size_t start = pos;
    while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9' && pos - start < 12)
        v = v * 10 + (s[pos++] - u'0');
    return pos == start ? -1 : v;
}

}  // namespace

std::string ProgressBar(const std::u16string& text, int cells) {
    std::size_t open = text.rfind(u'(');
    if (open == std::u16string::npos || cells <= 0) return {};
    std::size_t pos = open + 1;
    long long i = DigitsAt(text, pos);
    if (i < 0 || pos >= text.size() || text[pos] != u'／') return {};
    ++pos;
    long long n = DigitsAt(text, pos);
    if (n <= 0 || pos >= text.size() || text[pos] != u')') return {};
    if (i > n) i = n;
    int filled = static_cast<int>(i * cells / n);
    int percent = static_cast<int>(i * 100 / n);
    std::string bar = "[";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(cells - filled), '-');
    bar += "] ";
    bar += std::to_string(percent);
    bar += '%';
    return bar;
}

int DisplayWidth(const std::u16string& text) {
    int w = 0;
    for (char16_t c : text) {
        if (c >= 0xDC00 && c <= 0xDFFF) continue;  // second half of a pair
        bool wide = c >= 0x1100 && !(c >= 0xFF61 && c <= 0xFF9F);
        w += wide ? 2 : 1;
    }
    return w;
}

TTerminalStatus::~TTerminalStatus() { Clear(); }

void TTerminalStatus::Paint(const std::u16string& text) {
    std::string bar = ProgressBar(text, 20);
    std::string line = "\r";
    line += Utf16To8(text);
    int width = DisplayWidth(text);
    if (!bar.empty()) {
        line += " " + bar;
        width += 1 + static_cast<int>(bar.size());
    }
    // Overwrite what a longer previous text left behind (no escape codes, so
    // the Windows console shows the same).
    if (width < width_) line += std::string(width_ - width, ' ');
    width_ = width;
    WriteBytes(stream_, line);
}

void TTerminalStatus::Clear() {
    if (width_ == 0) return;
    std::string blank(static_cast<std::size_t>(width_) + 2, ' ');
    blank.front() = '\r';
    blank.back() = '\r';
    WriteBytes(stream_, blank);
    width_ = 0;
}
