// The arc mode's targets, numbered: the target lines in list order, then the
// target circles, then the target arcs. The number breaks ties between cut
// points, so the result depends on no thread or discovery order.
#pragma once

#include <vector>

#include "ArcShape.h"
#include "JwwGaibu.h"

namespace cutting::arcs {

struct TArcTargets {
    std::vector<TShape> shapes;
    // The entity of each target: its kind (ynLine, ynCircle, ynArc) and its
    // position in that kind's list.
    std::vector<TJwwEntNo> entity;
};

TArcTargets CollectTargets(const TJGdata& jg, bool curves);

}  // namespace cutting::arcs
