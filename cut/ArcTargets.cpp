/*
 * Numbers the arc mode's targets from a drawing: accepted lines first, then circles, then arcs.
 * Curve shapes are kept in the same order; lines keep only their numbers and point into jg's line
 * list, so jg must outlive this object.
 */
#include "ArcTargets.h"

namespace cutting::arcs {

TArcTargets::TArcTargets(const TJGdata& jg, bool curves) : lines_(&jg.EntLine) {
    TShape s;
    for (int i = 0; i < jg.EntLineN; ++i)
        if (ShapeOfLine(jg.EntLine[static_cast<std::size_t>(i)], curves, s)) entity_.push_back(TJwwEntNo{ynLine, i});
    // Boundary between lines and curves, used by IsLine and Shape: with 3 lines, target 4 is
    // curves_[1].
    lineCount_ = entity_.size();
    for (int i = 0; i < jg.EntCircN; ++i) {
        if (!ShapeOfCircle(jg.EntCirc[static_cast<std::size_t>(i)], s)) continue;
        entity_.push_back(TJwwEntNo{ynCircle, i});
        curves_.push_back(s);
    }
    for (int i = 0; i < jg.EntArcN; ++i) {
        if (!ShapeOfArc(jg.EntArc[static_cast<std::size_t>(i)], s)) continue;
        entity_.push_back(TJwwEntNo{ynArc, i});
        curves_.push_back(s);
    }
}

}  // namespace cutting::arcs
