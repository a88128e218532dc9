// How two targets of the arc mode meet: where each is cut, by the mode's
// rules, on the targets as read. The step asks this once per pair whose
// boxes meet; the tests' all-pairs reference asks it for every pair.
//
// Ends first: an end of one within the tolerance of the other is a joint or
// a T-junction; that end's target is not cut there, the other is cut at the
// end's foot unless the foot lies within the tolerance of one of its own
// ends. Then the crossings and touches of the two, each at one point, cut
// both, unless the point lies within the tolerance of an end of either.
#pragma once

#include "ArcShape.h"

namespace cutting::arcs {

// One cut point on a target: its parameter, the point, and the tolerance of
// the pair that made it.
struct TArcCut {
    double t = 0;
    TArcPoint p;
    double tol = 0;
};

struct TMeeting {
    // Ends (2 each way), and at most four crossings or touches.
    static constexpr int kMax = 8;
    TArcCut onA[kMax];
    TArcCut onB[kMax];
    int nA = 0, nB = 0;

    // The meeting cuts at least one of the two: it counts as a crossing.
    bool Counts() const { return nA + nB > 0; }
};

// Two target lines, a's and b's end points, stay farther apart than their
// tolerance: they neither cross, touch nor end on each other. The step's
// cheap test before it makes their shapes; Meet begins with it too.
bool LinesFarApart(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2, double by2);

// The meeting of targets a and b; a is the one numbered first (TArcTargets),
// since the same pair in the other order may round differently.
void Meet(const TShape& a, const TShape& b, TMeeting& out);

}  // namespace cutting::arcs
