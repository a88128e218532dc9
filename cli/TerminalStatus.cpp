#include "TerminalStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Console.h"
#include "MyFunc.h"

namespace {

// "[#####-----] 50%" for a fraction from 0 to 1.
std::string ProgressBar(double fraction, int cells) {
    if (cells <= 0) return {};
    fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
    int filled = static_cast<int>(fraction * cells);
    std::string bar = "[";
    bar.append(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(cells - filled), '-');
    bar += "] ";
    bar += std::to_string(static_cast<int>(fraction * 100));
    bar += '%';
    return bar;
}

// "0:42", "12:05", "1:02:03".
std::string Clock(double seconds) {
    long long s = std::llround(std::clamp(seconds, 0.0, 1e9));
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    return buf;
}

}  // namespace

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
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
        started_ = true;
        start_ = now;
    }
    const double fraction = estimate_.Update(text);
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    std::string tail(1, ' ');
    tail += ProgressBar(fraction, 20);
    tail += ' ';
    tail += Clock(elapsed);
    // Time left once there is enough behind to judge by.
    if (fraction >= 0.02 && fraction < 1 && elapsed >= 1) {
        tail += ", about ";
        tail += Clock(elapsed * (1 - fraction) / fraction);
        tail += " left";
    }
    std::string line(1, '\r');
    line += Utf16To8(text);
    line += tail;
    int width = DisplayWidth(text) + static_cast<int>(tail.size());
    // Overwrite what a longer previous text left behind (no escape codes, so
    // the Windows console shows the same).
    if (width < width_) line += std::string(static_cast<std::size_t>(width_ - width), ' ');
    width_ = width;
    WriteBytes(stream_, line);
}

void TTerminalStatus::Clear() {
    estimate_.Restart();
    started_ = false;
    if (width_ == 0) return;
    std::string blank(static_cast<std::size_t>(width_) + 2, ' ');
    blank.front() = '\r';
    blank.back() = '\r';
    WriteBytes(stream_, blank);
    width_ = 0;
}
