#include "ArcTargets.h"

#include <cstddef>

namespace cutting::arcs {

TArcTargets CollectTargets(const TJGdata& jg, bool curves) {
    TArcTargets t;
    TShape s;
    auto add = [&](int yn, int no) {
        t.shapes.push_back(s);
        t.entity.push_back(TJwwEntNo{yn, no});
    };
    for (int i = 0; i < jg.EntLineN; ++i)
        if (ShapeOfLine(jg.EntLine[static_cast<std::size_t>(i)], curves, s)) add(ynLine, i);
    for (int i = 0; i < jg.EntCircN; ++i)
        if (ShapeOfCircle(jg.EntCirc[static_cast<std::size_t>(i)], s)) add(ynCircle, i);
    for (int i = 0; i < jg.EntArcN; ++i)
        if (ShapeOfArc(jg.EntArc[static_cast<std::size_t>(i)], s)) add(ynArc, i);
    return t;
}

}  // namespace cutting::arcs
