// The crossings to mark in the picture: the points that CountCrossings
// counts, found on the lines as read (before any cut). A sweep over the lines
// sorted by x keeps this quick for sparse drawings; pairs are still tested in
// the counting's own order and rule, so the marks are exactly what is counted.
#pragma once

#include <cstddef>
#include <vector>

#include "JwwGaibu.h"

struct TCrossMark {
    double x = 0, y = 0;
};

struct TCrossMarks {
    std::vector<TCrossMark> points;
    // False when the search stopped at its limit (too many candidate pairs or
    // too many crossings): the picture then says that not all are marked.
    bool complete = true;
};

// maxMarks: crossings kept at most; maxPairs: candidate pairs examined at most.
TCrossMarks FindCrossMarks(const TJGdata& jg, bool curves, std::size_t maxMarks,
                           long long maxPairs);
