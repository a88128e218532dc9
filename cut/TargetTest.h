// Which lines of the model's line list the pair index takes: the target
// lines (IsTargetLine, the facade's rule). Kept apart from PairWalk.h, whose
// index takes any test and so needs no facade.
#pragma once

#include <cstddef>
#include <vector>

#include "Cutting.h"

namespace cutting {

// The target lines of a line list take part (a piece keeps its line's
// status, so the test holds for the pieces the pass appends too).
struct TTargetTest {
    const std::vector<TJwwEntLine>* lines;
    bool curves;
    bool operator()(int j) const { return IsTargetLine((*lines)[static_cast<std::size_t>(j)], curves); }
};

}  // namespace cutting
