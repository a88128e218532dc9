// The counts and the cutting pass written as the plain quadratic loops, every
// pair of lines tested in turn. The differential tests hold the real
// operations to exactly these results; the benchmark times them for scale.
#pragma once

#include <string>
#include <vector>

#include "JwwGaibu.h"
#include "StatusDisplay.h"

// A status display that always wants a step and keeps the text of every one
// it is shown.
class TRecordingStatus : public TStatusDisplay {
public:
    bool Due() override { return true; }
    void Show(const TStatusStep& step) override {
        steps.push_back(step);
        texts.push_back(StepText(step));
    }
    std::vector<TStatusStep> steps;
    std::vector<std::u16string> texts;
};

struct TOracleOptions {
    // The three memories that make the pass end (original lines, the first
    // crossing point of a pair, the points where a line was cut). Off gives
    // the bare loop, which need not end: see pieceLimit.
    bool mend = true;
    // Stop once this many pieces have been appended (negative: no limit).
    long long pieceLimit = -1;
};

// Each shows every text of its loop (it never asks whether one is due).
int OracleCountTargetLines(const TJGdata& jg, bool curves, TStatusDisplay& status);
int OracleCountCrossings(const TJGdata& jg, bool curves, TStatusDisplay& status);
// False when it stopped at the piece limit.
bool OracleCutAtCrossings(TJGdata& jg, bool curves, TStatusDisplay& status,
                          const TOracleOptions& options = {});
