#include "TerminalStatus.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "Console.h"
#include "MyFunc.h"

namespace {

// The rate of the time left is taken over this many seconds back, so that a
// slow start (the index being built) does not weigh on it to the end.
constexpr double kRateWindow = 8;
// No guess before this much time and work lie behind.
constexpr double kFirstGuessAfter = 2, kFirstGuessFraction = 0.02;

// The pieces one after the other (GCC 12 warns, wrongly, on chains of + that
// begin with a literal).
std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string out;
    for (std::string_view p : pieces) out.append(p);
    return out;
}

// "[#####-----] 50%" for a fraction from 0 to 1; only "50%" without cells.
std::string ProgressBar(double fraction, int cells) {
    fraction = std::clamp(std::isfinite(fraction) ? fraction : 0.0, 0.0, 1.0);
    const std::string percent = std::to_string(static_cast<int>(fraction * 100)) + '%';
    if (cells <= 0) return percent;
    const int filled = static_cast<int>(fraction * cells);
    return Join({"[", std::string(static_cast<std::size_t>(filled), '#'),
                 std::string(static_cast<std::size_t>(cells - filled), '-'), "] ", percent});
}

// "0:42", "12:05", "1:02:03".
std::string Clock(double seconds) {
    long long s = std::llround(std::clamp(std::isfinite(seconds) ? seconds : 0.0, 0.0, 1e9));
    char buf[32];
    if (s >= 3600)
        std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
    else
        std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
    return buf;
}

// The text cut to at most width columns, "..." marking the cut.
std::u16string FitText(const std::u16string& text, int width) {
    if (DisplayWidth(text) <= width) return text;
    const int room = width - 3;
    std::u16string out;
    int used = 0;
    for (std::size_t i = 0; i < text.size() && room > 0;) {
        const bool pair = text[i] >= 0xD800 && text[i] <= 0xDBFF && i + 1 < text.size();
        const std::u16string ch = text.substr(i, pair ? 2 : 1);
        const int w = DisplayWidth(ch);
        if (used + w > room) break;
        out += ch;
        used += w;
        i += ch.size();
    }
    if (width >= 3) out += u"...";
    return out;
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

std::u16string ProgressLine(const TProgressParts& p, int width) {
    width = std::max(width, 1);
    const std::string clock = Join({" ", Clock(p.elapsed)});
    // The tails after the text, most wanted first.
    std::vector<std::string> tails;
    if (p.bar) {
        if (p.left >= 0)
            tails.push_back(Join({" ", ProgressBar(p.fraction, 20), clock, ", about ", Clock(p.left), " left"}));
        for (int cells = 20; cells >= 6; --cells)
            tails.push_back(Join({" ", ProgressBar(p.fraction, cells), clock}));
        tails.push_back(Join({" ", ProgressBar(p.fraction, 0), clock}));
        tails.push_back(Join({" ", ProgressBar(p.fraction, 0)}));
    } else {
        tails.push_back(clock);
    }
    tails.emplace_back();
    const int textWidth = DisplayWidth(p.text);
    auto room = [&](const std::string& tail) { return width - static_cast<int>(tail.size()); };
    auto it = std::find_if(tails.begin(), tails.end(),
                           [&](const std::string& t) { return room(t) >= textWidth; });
    if (it == tails.end()) {
        // The text itself is too wide: a short tail, so that most of the
        // text shows, cut to the room left.
        constexpr int kLeastText = 8;
        it = tails.end() - (p.bar ? 3 : 2);
        while (it + 1 != tails.end() && room(*it) < kLeastText) ++it;
    }
    std::u16string line = FitText(p.text, room(*it));
    line.append(it->begin(), it->end());
    return line;
}

TTerminalStatus::~TTerminalStatus() { Clear(); }

void TTerminalStatus::Begin(TimePoint now) {
    if (started_) return;
    started_ = true;
    start_ = now;
}

// From the rate over the last few seconds, not over the whole display.
double TTerminalStatus::Left(TimePoint now, double fraction) {
    recent_.emplace_back(now, fraction);
    while (recent_.size() > 2 &&
           std::chrono::duration<double>(now - recent_[1].first).count() >= kRateWindow)
        recent_.pop_front();
    const double elapsed = std::chrono::duration<double>(now - start_).count();
    const double span = std::chrono::duration<double>(now - recent_.front().first).count();
    const double done = fraction - recent_.front().second;
    if (elapsed < kFirstGuessAfter || fraction < kFirstGuessFraction || fraction >= 1 ||
        span < 1 || done <= 0)
        return -1;
    return (1 - fraction) * span / done;
}

void TTerminalStatus::Paint(const TStatusStep& step) {
    const TimePoint now = now_();
    if (step_) Clear();
    Begin(now);
    TProgressParts parts;
    parts.text = text_ = StepText(step);
    parts.fraction = estimate_.Update(step);
    parts.elapsed = std::chrono::duration<double>(now - start_).count();
    parts.left = Left(now, parts.fraction);
    Draw(parts);
}

void TTerminalStatus::Complete() {
    if (!started_ || step_) return;
    estimate_.Finish();
    TProgressParts parts;
    parts.text = text_;
    parts.fraction = 1;
    parts.elapsed = std::chrono::duration<double>(now_() - start_).count();
    Draw(parts);
}

void TTerminalStatus::Step(const std::u16string& text) {
    Clear();
    const TimePoint now = now_();
    Begin(now);
    step_ = true;
    TProgressParts parts;
    parts.text = text;
    parts.bar = false;
    Draw(parts);
}

void TTerminalStatus::Draw(const TProgressParts& parts) {
    const int columns = columns_ > 0 ? columns_ : TerminalColumns(stream_);
    // One column short of the edge: a line that fills the last column makes
    // some terminals wrap before the carriage return.
    const std::u16string shown = ProgressLine(parts, columns - 1);
    const int width = DisplayWidth(shown);
    std::string line(1, '\r');
    line += Utf16To8(shown);
    // Overwrite what a longer previous text left behind (no escape codes, so
    // the Windows console shows the same).
    if (width < width_) line += std::string(static_cast<std::size_t>(width_ - width), ' ');
    width_ = width;
    WriteBytes(stream_, line);
}

void TTerminalStatus::Clear() {
    estimate_.Restart();
    started_ = false;
    step_ = false;
    text_.clear();
    recent_.clear();
    if (width_ == 0) return;
    std::string blank(static_cast<std::size_t>(width_) + 2, ' ');
    blank.front() = '\r';
    blank.back() = '\r';
    WriteBytes(stream_, blank);
    width_ = 0;
}
