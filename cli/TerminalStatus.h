// Progress on a terminal: the status text on one line of stderr, redrawn in
// place, with a bar when the text carries a position "(i／n)".
#pragma once

#include <cstdio>
#include <string>

#include "StatusDisplay.h"

class TTerminalStatus : public TThrottledStatus {
public:
    explicit TTerminalStatus(std::FILE* stream) : stream_(stream) {}
    ~TTerminalStatus() override;
    // Blanks the progress line so later messages start on a clean line.
    void Clear();

protected:
    void Paint(const std::u16string& text) override;

private:
    std::FILE* stream_;
    int width_ = 0;  // terminal columns of the line now shown
};

// The bar for a status text: "[#####-----] 50%" when the text ends in a
// position "(i／n)" with 0 < n, otherwise empty. Exposed for the tests.
std::string ProgressBar(const std::u16string& text, int cells);
// Terminal columns a text takes: wide characters count two.
int DisplayWidth(const std::u16string& text);
