// How far a run has got, from the steps the engine reports: a fraction of
// the work that never goes back. The cutting's position "i of n" has an n
// that grows (the cutting appends its pieces to the lines it walks), so the
// position alone would make a bar jump back. Here the cutting's total is
// taken as the lines as read plus the pieces expected from the crossings
// counted, and each stage of a display has its share of the bar.
#pragma once

#include "StatusDisplay.h"

class TProgressEstimate {
public:
    // The counts of the run: the cutting appends about two pieces (one to
    // each line) for each crossing.
    void Expect(long long lines, long long crossings);
    // A new display begins (after the counts were printed): back to 0.
    void Restart() { shown_ = 0; }
    // The work of the display has ended: the fraction is 1 from now on.
    void Finish() { shown_ = 1; }
    // The fraction of the work done after this step, 0 to 1, never less
    // than the one before it since the last Restart.
    double Update(const TStatusStep& step);

private:
    long long lines_ = 0, crossings_ = 0;
    double shown_ = 0;
};
