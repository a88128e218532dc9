// The arc mode's view of a target: a line segment, or an arc of an ellipse
// (circles and whole ellipses are closed arcs), with the mode's tolerance and
// the geometry every rule of the mode is built on: a point at a parameter,
// the parameter of a point, and the nearest point of a target to a point.
//
// A parameter runs along the target from its start: a line's from 0 at
// (x1, y1) to 1 at (x2, y2); a curve's in radians from its start angle, from
// 0 to its sweep (a closed curve's from 0 up to, not including, 2 pi).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "ArcMath.h"
#include "JwwGaibu.h"

namespace cutting::arcs {

// The tolerance of a pair is kArcGrid + kArcTextShare * M, M the largest
// absolute coordinate or radius of the two: the standard grid, and what the
// 15-digit text of coordinates and angles may move a point, so that what the
// mode writes is found again at an end when it is read back.
constexpr double kArcGrid = 1e-8;
constexpr double kArcTextShare = 1e-13;
// Curves with a number beyond this (or not finite) are no targets; nor, in
// this mode, are such lines: the tolerance grows with the coordinates.
constexpr double kArcLimit = 1e100;
// Curves need a radius and a flatness above this.
constexpr double kArcMinSize = 1e-10;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
constexpr double kRadPerDeg = kPi / 180;

enum class TShapeKind : std::uint8_t { Line, Curve };

struct TArcPoint {
    double x = 0, y = 0;
};

struct TShape {
    TShapeKind kind = TShapeKind::Line;
    // A circle or a whole ellipse: no ends, and parameters wrap at 2 pi.
    bool closed = false;
    // |he| = 1: every point of the curve is r from its centre.
    bool round = false;
    // A line: from (x1, y1) to (x2, y2).
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // A curve: the point at angle t is C + R(ka) (r cos t, r he sin t);
    // t runs from sa (radians) over sweep (radians, in (0, 2 pi]).
    double cx = 0, cy = 0, r = 0, he = 1;
    double ca = 1, sn = 0;  // cos and sin of the tilt ka
    double sa = 0, sweep = 0;
    // The same two in degrees as read (an arc's sa, and ea - sa reduced into
    // (0, 360]), for writing pieces without a round trip through radians.
    double saDeg = 0, sweepDeg = 0;
    // The largest absolute coordinate or radius.
    double m = 0;

    bool IsLine() const { return kind == TShapeKind::Line; }
    // The parameter's end: 1 for a line, the sweep for a curve.
    double End() const { return IsLine() ? 1.0 : sweep; }
};

// The tolerance of a pair whose largest coordinate or radius is m.
inline double Tolerance(double m) { return kArcGrid + kArcTextShare * m; }
inline double Tolerance(const TShape& a, const TShape& b) { return Tolerance(std::max(a.m, b.m)); }

// The targets of the model's lists as shapes; false when the entity is no
// target of the mode.
bool ShapeOfLine(const TJwwEntLine& l, bool curves, TShape& out);
// The shape of a line known to be a target.
void LineShape(const TJwwEntLine& l, TShape& out);
// A line's shape from its ends.
inline TShape LineShape(double x1, double y1, double x2, double y2) {
    TShape out;
    out.x1 = x1, out.y1 = y1, out.x2 = x2, out.y2 = y2;
    out.m = std::max(std::max(std::fabs(x1), std::fabs(y1)), std::max(std::fabs(x2), std::fabs(y2)));
    return out;
}
bool ShapeOfCircle(const TJwwEntCircle& c, TShape& out);
bool ShapeOfArc(const TJwwEntArc& a, TShape& out);

// An angle reduced into [0, 2 pi).
inline double ReduceAngle(double x) {
    double r = std::fmod(x, kTwoPi);
    if (r < 0) r += kTwoPi;
    return r >= kTwoPi ? 0.0 : r;
}

// A circle as the arc its pieces are written as: he 1, ka 0, no angles yet.
inline TJwwEntArc CircleAsArc(const TJwwEntCircle& c) {
    TJwwEntArc a;
    a.att = c.att;
    a.cx = c.cx;
    a.cy = c.cy;
    a.cr = c.cr;
    a.he = 1;
    a.ka = 0;
    return a;
}

// The point at parameter s (see above).
TArcPoint PointAt(const TShape& s, double t);
// The curve's own angle (radians, unreduced) of a point near it: the angle t
// whose point lies on the ray from the centre through the point, in the
// curve's unit frame. Not for lines.
double CurveAngleOf(const TShape& s, const TArcPoint& p);
// The parameter of a point near a target: a line's projection (not clamped),
// a curve's angle from its start reduced into [0, 2 pi). For a flat ellipse
// the angle moves far for a small move of the point across the curve: where
// a solver knows a curve's angle, it uses that instead.
double ParamOf(const TShape& s, const TArcPoint& p);
// Whether a parameter from ParamOf lies on the target.
inline bool OnTarget(const TShape& s, double t) { return s.closed || (t >= 0 && t <= s.End()); }

// The target's ends (a closed curve has none): returns how many (0 or 2).
int EndsOf(const TShape& s, TArcPoint ends[2]);

struct TNearest {
    double dist = 0;  // distance from the point to the target
    double t = 0;     // the parameter of the nearest point
    TArcPoint foot;   // the nearest point
};
// The target's point nearest to p (a curve searched over its sweep only).
// Bounded in steps for every shape.
TNearest Nearest(const TShape& s, const TArcPoint& p);

inline double Dist(const TArcPoint& a, const TArcPoint& b) { return math::Hypot(a.x - b.x, a.y - b.y); }

}  // namespace cutting::arcs
