/*
 * Decides whether one entry of the entity index would leave no record when the model is written
 * back. It looks the entity up in the list for its kind and applies the collapse tests from the
 * header, which the writer itself also uses. Block references always count as dropped, and unknown
 * kinds never do.
 */
#include "JwwCollapse.h"

#include "JwwGaibu.h"

namespace jwdrop {

namespace {

// Indexes with operator[], so no must lie in [0, list size).
template <class T>
const T& At(const std::vector<T>& list, int no) {
    return list[static_cast<std::size_t>(no)];
}

}  // namespace

bool DroppedOnOutput(const TJGdata& g, const TJwwEntNo& e) {
    using jwtol::PointsCoincide;
    switch (e.yn) {
    case ynLine: {
        const TJwwEntLine& l = At(g.EntLine, e.no);
        return PointsCoincide(l.x1, l.y1, l.x2, l.y2);
    }
    case ynCircle: return jwtol::AtMostEps(At(g.EntCirc, e.no).cr);
    case ynArc: {
        const TJwwEntArc& a = At(g.EntArc, e.no);
        return FlatCircle(a.cr, a.he);
    }
    case ynText: {
        const TJwwEntText& t = At(g.EntText, e.no);
        return TextCollapsed(t.x2, t.y2, t.st);
    }
    case ynDim: {
        const TJwwEntDim& d = At(g.EntDim, e.no);
        // A dimension drops if its line has shrunk to a point or its text has no direction vector.
        return PointsCoincide(d.lin.x1, d.lin.y1, d.lin.x2, d.lin.y2) ||
               NoDirection(d.txt.x2, d.txt.y2);
    }
    case ynBlk: return true;
    case ynSld2: {
        const TJwwEntSld2& s = At(g.EntSld2, e.no);
        return PointsCoincide(s.x1, s.y1, s.x2, s.y2);
    }
    case ynSld3: {
        const TJwwEntSld3& s = At(g.EntSld3, e.no);
        return Solid3Collapsed(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3);
    }
    case ynSld4: {
        const TJwwEntSld4& s = At(g.EntSld4, e.no);
        // The solid is first reduced as the writer reduces it. For example, corner 2 on corner 1
        // leaves the triangle 1,3,4, which is then tested for collapse in turn.
        switch (ShapeOfSolid4(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, s.x4, s.y4)) {
        case Solid4Shape::Whole: return false;
        case Solid4Shape::Corners134: return Solid3Collapsed(s.x1, s.y1, s.x3, s.y3, s.x4, s.y4);
        case Solid4Shape::Corners123: return Solid3Collapsed(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3);
        case Solid4Shape::Corners124: return Solid3Collapsed(s.x1, s.y1, s.x2, s.y2, s.x4, s.y4);
        case Solid4Shape::Nothing: return true;
        }
        return false;
    }
    case ynSldC: {
        const TJwwEntSldC& s = At(g.EntSldC, e.no);
        return FlatCircle(s.cr, s.he) || !SolidCCodeWritten(s.fl);
    }
    case ynSldE: {
        // This kind is stored in the same record type as the circular solids but passes only the
        // stricter set of written codes.
        const TJwwEntSldC& s = At(g.EntSldE, e.no);
        return FlatCircle(s.cr, s.he) || !SolidDCodeWritten(s.fl);
    }
    case ynSldO:
    case ynSldG: {
        // Both kinds share the ring record; the list is chosen by kind.
        const TJwwEntSldD& s = At(e.yn == ynSldO ? g.EntSldO : g.EntSldG, e.no);
        return RingCollapsed(s.cr, s.he, s.ri);
    }
    default: return false;
    }
}

}  // namespace jwdrop
