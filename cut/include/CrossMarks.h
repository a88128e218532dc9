// The crossings to mark in a picture: the points of exactly the pairs that
// CountCrossings counts, found by the same walk and rule on the lines as read
// (before any cut).
#pragma once

#include <cstddef>
#include <vector>

#include "JwwGaibu.h"

struct TCrossMark {
    double x = 0, y = 0;
};

struct TCrossMarks {
    std::vector<TCrossMark> points;
    // False when the search stopped at a limit (too many candidate pairs or
    // too many crossings): the picture then says that not all are marked.
    bool complete = true;
};

// maxMarks: crossings kept at most; maxPairs: candidate pairs examined at most.
TCrossMarks FindCrossMarks(const TJGdata& jg, bool curves, std::size_t maxMarks, long long maxPairs);
