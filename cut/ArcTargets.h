// The arc mode's targets, numbered: the target lines in list order, then the
// target circles, then the target arcs. The number breaks ties between cut
// points, so the result depends on no thread or discovery order.
#pragma once

#include <cstddef>
#include <vector>

#include "ArcShape.h"
#include "JwwGaibu.h"

namespace cutting::arcs {

class TArcTargets {
public:
    TArcTargets(const TJGdata& jg, bool curves);

    std::size_t Count() const { return entity_.size(); }
    // The entity of target k: its kind (ynLine, ynCircle, ynArc) and its
    // position in that kind's list.
    TJwwEntNo Entity(std::size_t k) const { return entity_[k]; }
    bool IsLine(std::size_t k) const { return k < lineCount_; }
    // A line's shape is made when asked for (lines are most targets, and
    // their records already hold all of it); a curve's is kept.
    TShape Shape(std::size_t k) const {
        if (k >= lineCount_) return curves_[k - lineCount_];
        TShape s;
        LineShape((*lines_)[static_cast<std::size_t>(entity_[k].no)], s);
        return s;
    }
    const TJwwEntLine& Line(std::size_t k) const { return (*lines_)[static_cast<std::size_t>(entity_[k].no)]; }

private:
    const std::vector<TJwwEntLine>* lines_;
    std::vector<TJwwEntNo> entity_;
    std::size_t lineCount_ = 0;
    std::vector<TShape> curves_;
};

}  // namespace cutting::arcs
