// Progress on a terminal: the status text on one line of stderr, redrawn in
// place and never wider than the terminal, with a bar that only moves
// forward, the time since the display began and, once there is a rate to go
// by, the time left at the rate of the last few seconds.
#pragma once

#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <utility>

#include "ProgressEstimate.h"
#include "StatusDisplay.h"

// One state of the progress line.
struct TProgressParts {
    std::u16string text;
    bool bar = true;        // false: a step without a position (the text and the clock)
    double fraction = 0;    // 0 to 1
    double elapsed = 0;     // seconds since the display began
    double left = -1;       // seconds still to go; negative when not known
};

// The line for parts in at most width terminal columns (no carriage return,
// no padding). What does not fit goes first: the time left, then bar cells,
// then the bar but its percentage, then the clock, then the end of the text.
std::u16string ProgressLine(const TProgressParts& parts, int width);

class TTerminalStatus : public TThrottledStatus {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // columns: the terminal's width; 0 asks the terminal at every paint (80
    // where it cannot tell). now: the clock (a test's own).
    explicit TTerminalStatus(std::FILE* stream, int columns = 0,
                             Clock now = &std::chrono::steady_clock::now)
        : stream_(stream), columns_(columns), now_(std::move(now)) {}
    ~TTerminalStatus() override;
    // The counts, for the cutting's estimate of the pieces it will make.
    void Expect(long long lines, long long crossings) { estimate_.Expect(lines, crossings); }
    // The work of the display has ended: the bar is drawn full.
    void Complete();
    // A step of its own without a position (the save): its text and the
    // time since it began.
    void Step(const std::u16string& text);
    // Blanks the progress line so later messages start on a clean line; the
    // next text begins a new display (bar and clock from zero).
    void Clear();

protected:
    void Paint(const TStatusStep& step) override;

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    void Begin(TimePoint now);
    double Left(TimePoint now, double fraction);
    void Draw(const TProgressParts& parts);

    std::FILE* stream_;
    int columns_;
    Clock now_;
    int width_ = 0;  // terminal columns of the line now shown
    TProgressEstimate estimate_;
    bool started_ = false;
    bool step_ = false;  // the display is a step without a bar
    TimePoint start_{};
    std::u16string text_;  // the text of the last step painted
    std::deque<std::pair<TimePoint, double>> recent_;  // the rate's samples
};

// Terminal columns a text takes: wide characters count two.
int DisplayWidth(const std::u16string& text);
