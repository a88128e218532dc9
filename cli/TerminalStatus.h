// Progress on a terminal: the status text on one line of stderr, redrawn in
// place, with a bar that only moves forward, the time since the display
// began and an estimate of the time left.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "ProgressEstimate.h"
#include "StatusDisplay.h"

class TTerminalStatus : public TThrottledStatus {
public:
    explicit TTerminalStatus(std::FILE* stream) : stream_(stream) {}
    ~TTerminalStatus() override;
    // The counts, for the cutting's estimate of the pieces it will make.
    void Expect(long long lines, long long crossings) { estimate_.Expect(lines, crossings); }
    // Blanks the progress line so later messages start on a clean line; the
    // next text begins a new display (bar and clock from zero).
    void Clear();

protected:
    void Paint(const std::u16string& text) override;

private:
    std::FILE* stream_;
    int width_ = 0;  // terminal columns of the line now shown
    TProgressEstimate estimate_;
    bool started_ = false;
    std::chrono::steady_clock::time_point start_{};
};

// Terminal columns a text takes: wide characters count two.
int DisplayWidth(const std::u16string& text);
