#include "ArcShape.h"

#include <algorithm>
#include <cmath>

namespace cutting::arcs {

namespace {

bool Small(double v) { return std::isfinite(v) && std::fabs(v) < kArcLimit; }

// The curve's point at its own angle t (radians).
TArcPoint CurvePoint(const TShape& s, double t) {
    double st, ct;
    math::SinCos(t, st, ct);
    const double u = s.r * ct, v = s.r * s.he * st;
    return TArcPoint{s.cx + s.ca * u - s.sn * v, s.cy + s.sn * u + s.ca * v};
}

void SetCurve(TShape& s, double cx, double cy, double r, double he, double kaDeg) {
    s.kind = TShapeKind::Curve;
    s.cx = cx;
    s.cy = cy;
    s.r = r;
    s.he = he;
    s.round = std::fabs(he) == 1;
    // The tilt reduced to a turn first (exactly), as every angle handed to
    // the mode's sine and cosine is.
    const double ka = std::fmod(kaDeg, 360.0) * kRadPerDeg;
    s.ca = math::Cos(ka);
    s.sn = math::Sin(ka);
    s.m = std::max(std::max(std::fabs(cx), std::fabs(cy)) + r * std::max(1.0, std::fabs(he)), r);
}

// The distance from p to the curve's point at t, squared, in the curve's
// frame: q is p turned back by the tilt, relative to the centre.
double Dist2(const TShape& s, double qx, double qy, double t) {
    double st, ct;
    math::SinCos(t, st, ct);
    const double dx = s.r * ct - qx, dy = s.r * s.he * st - qy;
    return dx * dx + dy * dy;
}

// Samples of an ellipse's sweep in the nearest-point search: the distance
// along an ellipse has at most four extremes, so a few dozen samples bracket
// each least one; its slope's zero in that bracket is then found by halving
// the bracket a fixed number of times, to the doubles' resolution. (A search
// on the distance itself would stop at about the square root of it: on an
// ellipse 1000 long, microns off.) An open sweep's ends are samples.
constexpr int kNearestSamples = 64;
constexpr int kNearestHalvings = 100;

TNearest NearestOnEllipse(const TShape& s, const TArcPoint& p) {
    const double dx = p.x - s.cx, dy = p.y - s.cy;
    const double qx = s.ca * dx + s.sn * dy, qy = -s.sn * dx + s.ca * dy;
    const double span = s.closed ? kTwoPi : s.sweep;
    const int n = kNearestSamples;
    double d2[kNearestSamples + 1];
    for (int k = 0; k <= n; ++k) d2[k] = Dist2(s, qx, qy, s.sa + span * k / n);
    // Half the slope of the squared distance at t.
    auto slope = [&](double t) {
        double sn, c;
        math::SinCos(s.sa + t, sn, c);
        return (s.r * c - qx) * (-s.r * sn) + (s.r * s.he * sn - qy) * (s.r * s.he * c);
    };
    TNearest out{HUGE_VAL, 0, {}};
    auto consider = [&](double t) {
        if (s.closed) t = ReduceAngle(t);
        t = std::clamp(t, 0.0, span);
        const double d = std::sqrt(Dist2(s, qx, qy, s.sa + t));
        if (d < out.dist) out = TNearest{d, t, CurvePoint(s, s.sa + t)};
    };
    // Every sampled local least one is refined: a flat ellipse's two sides
    // lie close, and the better sample may be on the far side.
    for (int k = 0; k <= n; ++k) {
        const double before = k > 0 ? d2[k - 1] : s.closed ? d2[n - 1] : HUGE_VAL;
        const double after = k < n ? d2[k + 1] : s.closed ? d2[1] : HUGE_VAL;
        if (d2[k] > before || d2[k] > after) continue;
        double lo = span * (k - 1) / n, hi = span * (k + 1) / n;
        if (!s.closed) lo = std::max(lo, 0.0), hi = std::min(hi, span);
        if (slope(lo) < 0 && slope(hi) > 0) {
            for (int h = 0; h < kNearestHalvings; ++h) {
                const double mid = 0.5 * (lo + hi);
                if (mid <= lo || mid >= hi) break;
                (slope(mid) < 0 ? lo : hi) = mid;
            }
            consider(0.5 * (lo + hi));
        } else {
            consider(span * k / n);
        }
    }
    return out;
}

TNearest NearestOnRound(const TShape& s, const TArcPoint& p) {
    const double dx = p.x - s.cx, dy = p.y - s.cy;
    const double d = math::Hypot(dx, dy);
    // The centre is r from every point: any will do, the start is one.
    const double t = d == 0 ? 0.0 : ParamOf(s, p);
    if (OnTarget(s, t)) return TNearest{std::fabs(d - s.r), t, PointAt(s, t)};
    const TArcPoint a = PointAt(s, 0), b = PointAt(s, s.sweep);
    const double da = Dist(a, p), db = Dist(b, p);
    return da <= db ? TNearest{da, 0.0, a} : TNearest{db, s.sweep, b};
}

// A curve that bends more sharply than its own tolerance (the radius of
// curvature at the ends of the major axis, b^2 / a, or the width 2b) folds
// back on itself at the mode's resolution: near those ends its two sides lie
// within the tolerance of each other far apart along it, so its pieces would
// meet each other there and be cut again on every run. Such a curve (an
// ellipse of flatness 1e-9, say) is left alone, as a zero-length line is.
bool TooThin(const TShape& s) {
    const double a = s.r * std::max(1.0, std::fabs(s.he)), b = s.r * std::min(1.0, std::fabs(s.he));
    const double tol = Tolerance(s.m);
    return 2 * b <= tol || b * b / a <= tol;
}

}  // namespace

bool ShapeOfLine(const TJwwEntLine& l, bool curves, TShape& out) {
    if ((l.att.Attr & 4) != 0 || (l.CrvNo > 0 && !curves)) return false;
    if (!Small(l.x1) || !Small(l.y1) || !Small(l.x2) || !Small(l.y2)) return false;
    // A zero-length line is a point: it cuts nothing and is not written back.
    if (l.x1 == l.x2 && l.y1 == l.y2) return false;
    LineShape(l, out);
    return true;
}

void LineShape(const TJwwEntLine& l, TShape& out) { out = LineShape(l.x1, l.y1, l.x2, l.y2); }

bool ShapeOfCircle(const TJwwEntCircle& c, TShape& out) {
    if ((c.att.Attr & 4) != 0) return false;
    if (!Small(c.cx) || !Small(c.cy) || !Small(c.cr) || c.cr <= kArcMinSize) return false;
    out = TShape{};
    SetCurve(out, c.cx, c.cy, c.cr, 1.0, 0.0);
    out.closed = true;
    out.sa = 0;
    out.sweep = kTwoPi;
    out.sweepDeg = 360;
    return !TooThin(out);
}

bool ShapeOfArc(const TJwwEntArc& a, TShape& out) {
    if ((a.att.Attr & 4) != 0) return false;
    for (const double v : {a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka})
        if (!Small(v)) return false;
    if (a.cr <= kArcMinSize || std::fabs(a.he) <= kArcMinSize) return false;
    out = TShape{};
    SetCurve(out, a.cx, a.cy, a.cr, a.he, a.ka);
    // The sweep is ea - sa reduced into (0, 360]: equal angles make a whole
    // ellipse.
    double sweep = std::fmod(a.ea - a.sa, 360.0);
    if (sweep <= 0) sweep += 360;
    out.sa = std::fmod(a.sa, 360.0) * kRadPerDeg;
    out.saDeg = a.sa;
    out.closed = sweep >= 360;
    out.sweepDeg = out.closed ? 360 : sweep;
    out.sweep = out.closed ? kTwoPi : sweep * kRadPerDeg;
    return !TooThin(out);
}

TArcPoint PointAt(const TShape& s, double t) {
    if (s.IsLine()) return TArcPoint{s.x1 + t * (s.x2 - s.x1), s.y1 + t * (s.y2 - s.y1)};
    return CurvePoint(s, s.sa + t);
}

double CurveAngleOf(const TShape& s, const TArcPoint& p) {
    const double dx = p.x - s.cx, dy = p.y - s.cy;
    const double qx = s.ca * dx + s.sn * dy, qy = -s.sn * dx + s.ca * dy;
    return math::Atan2(qy / s.he, qx);
}

double ParamOf(const TShape& s, const TArcPoint& p) {
    if (s.IsLine()) {
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
        return ((p.x - s.x1) * dx + (p.y - s.y1) * dy) / (dx * dx + dy * dy);
    }
    return ReduceAngle(CurveAngleOf(s, p) - s.sa);
}

int EndsOf(const TShape& s, TArcPoint ends[2]) {
    if (s.closed) return 0;
    ends[0] = PointAt(s, 0);
    ends[1] = PointAt(s, s.End());
    return 2;
}

TNearest Nearest(const TShape& s, const TArcPoint& p) {
    if (s.IsLine()) {
        const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
        const double t = std::clamp(((p.x - s.x1) * dx + (p.y - s.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        // The ends exactly, not as the sum makes them.
        const TArcPoint f = t == 0 ? TArcPoint{s.x1, s.y1} : t == 1 ? TArcPoint{s.x2, s.y2} : PointAt(s, t);
        return TNearest{Dist(f, p), t, f};
    }
    return s.round ? NearestOnRound(s, p) : NearestOnEllipse(s, p);
}

}  // namespace cutting::arcs
