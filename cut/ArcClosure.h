// The arc mode's closure over its cut points: every point a target keeps is
// a place of every other target within the tolerance of it (see
// ArcClosure.cpp).
#pragma once

#include <vector>

#include "ArcCuts.h"
#include "CutOptions.h"

namespace cutting::arcs {

// Adds to the lists the cuts that the kept points ask of the targets near
// them, in rounds. `order`: the targets, neighbours in the drawing close
// together.
void CloseCuts(const TArcTargets& targets, std::vector<int> order, const TCutTuning& tuning, unsigned workers,
               TCutLists& lists);

}  // namespace cutting::arcs
