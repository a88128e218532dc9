// When an entity has collapsed, so that the writer leaves its record out:
// the tests of the output primitives, shared with the reader, which reports
// what a rewrite will drop.
#pragma once

#include <string>

#include "JwwTolerance.h"
#include "MyFunc.h"

struct TJwwEntNo;
class TJGdata;

namespace jwdrop {

inline bool NoDirection(double x2, double y2) {
    return jwtol::AbsAtMostEps(x2) && jwtol::AbsAtMostEps(y2);
}

// The common conditions of the circular solids: no radius or no flatness.
inline bool FlatCircle(double r, double h) {
    return jwtol::AtMostEps(r) || jwtol::AbsAtMostEps(h);
}

inline bool RingCollapsed(double r, double h, double ri) {
    return jwtol::AtMostEps(r) || jwtol::AtMostEps(ri) || jwtol::AtLeastMinusEps(ri, r) ||
           jwtol::AbsAtMostEps(h);
}

inline bool TextCollapsed(double x2, double y2, const std::u16string& m) {
    return NoDirection(x2, y2) || StripBlanks(m).empty();
}

inline bool Solid3Collapsed(double x1, double y1, double x2, double y2, double x3, double y3) {
    return jwtol::PointsCoincide(x1, y1, x2, y2) || jwtol::PointsCoincide(x2, y2, x3, y3) ||
           jwtol::PointsCoincide(x3, y3, x1, y1);
}

inline bool SolidCCodeWritten(int cod) { return cod == 0 || cod == 5 || cod == 100 || cod == -1; }
inline bool SolidDCodeWritten(int cod) { return cod == 0 || cod == 100; }

// What a four-corner solid becomes: written whole, as three of its corners
// (the first rule that holds decides), or nothing when two diagonal corners
// coincide.
enum class Solid4Shape { Whole, Corners134, Corners123, Corners124, Nothing };
inline Solid4Shape ShapeOfSolid4(double x1, double y1, double x2, double y2,
                                 double x3, double y3, double x4, double y4) {
    using jwtol::PointsCoincide;
    if (PointsCoincide(x2, y2, x1, y1)) return Solid4Shape::Corners134;
    if (PointsCoincide(x3, y3, x1, y1)) return Solid4Shape::Nothing;
    if (PointsCoincide(x4, y4, x1, y1)) return Solid4Shape::Corners123;
    if (PointsCoincide(x3, y3, x2, y2)) return Solid4Shape::Corners124;
    if (PointsCoincide(x4, y4, x2, y2)) return Solid4Shape::Nothing;
    if (PointsCoincide(x4, y4, x3, y3)) return Solid4Shape::Corners123;
    return Solid4Shape::Whole;
}

// True when writing the entity back gives no record: it has collapsed, or it
// is of a kind that is never written back (block references).
bool DroppedOnOutput(const TJGdata& g, const TJwwEntNo& e);

}  // namespace jwdrop
