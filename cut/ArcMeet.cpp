// The meeting of two targets: ends first, then the crossings and touches of
// the pair's solver, each point computed once and handed to both.
#include "ArcMeet.h"

#include <algorithm>
#include <cmath>

#include "MyFunc.h"

namespace cutting::arcs {

namespace {

// A place where the two meet: the parameters on each, the point, and
// whether it is a touch (the least distance of two that come within the
// tolerance) rather than a crossing. For a touch, pa and pb are each one's
// own point of least distance.
struct TPlace {
    double ta, tb;
    TArcPoint pa, pb;
};

struct TPlaces {
    static constexpr int kMax = 4;
    TPlace at[kMax];
    int n = 0;
    void Add(const TPlace& p) {
        if (n < kMax) at[n++] = p;
    }
};

// Keeps a place when both parameters lie on their targets.
void AddIfOn(const TShape& a, double ta, const TArcPoint& pa, const TShape& b, double tb, const TArcPoint& pb,
             TPlaces& out) {
    if (OnTarget(a, ta) && OnTarget(b, tb)) out.Add(TPlace{ta, tb, pa, pb});
}
// The same with the parameters of the points (lines and round curves,
// whose parameters the points give well).
void AddIfOn(const TShape& a, const TShape& b, const TArcPoint& pa, const TArcPoint& pb, TPlaces& out) {
    AddIfOn(a, ParamOf(a, pa), pa, b, ParamOf(b, pb), pb, out);
}

// ---- Two lines: lines the standard crossing holds parallel are parallel
// here too; otherwise the point is computed along a and must lie on both.
// (The standard's slopes and intercepts lose digits on steep lines: its
// point lay 7.6e-8 off a line 2e-8 off vertical, and its bounds test then
// missed crossings that a piece of the same line met on a second run.)
void LineLine(const TShape& a, const TShape& b, TPlaces& out) {
    double px, py;
    if (CrossPoint(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, px, py) == 0) return;
    const double ax = a.x2 - a.x1, ay = a.y2 - a.y1, bx = b.x2 - b.x1, by = b.y2 - b.y1;
    const double den = ax * by - ay * bx;
    if (den == 0) return;
    const double t = ((b.x1 - a.x1) * by - (b.y1 - a.y1) * bx) / den;
    const TArcPoint p{a.x1 + t * ax, a.y1 + t * ay};
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    AddIfOn(a, b, p, p, out);
}

// ---- A line and a curve. The signed distance of the curve's point at
// angle t from the line's carrier is g(t) = c + P cos t + Q sin t
// = c + G cos(t - phi): its zeros are the crossings, and its extremes
// c +- G, in world units, tell a touch exactly.
void LineCurve(const TShape& line, const TShape& curve, bool lineFirst, TPlaces& out) {
    const double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
    const double len = math::Hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    const double c = nx * (curve.cx - line.x1) + ny * (curve.cy - line.y1);
    const double P = curve.r * (nx * curve.ca + ny * curve.sn);
    const double Q = curve.r * curve.he * (-nx * curve.sn + ny * curve.ca);
    const double G = math::Hypot(P, Q);
    const double phi = math::Atan2(Q, P);
    const double tol = Tolerance(line, curve);
    auto g = [&](double t) {
        double st, ct;
        math::SinCos(t, st, ct);
        return c + P * ct + Q * st;
    };
    auto curvePoint = [&](double t) {
        double st, ct;
        math::SinCos(t, st, ct);
        const double u = curve.r * ct, v = curve.r * curve.he * st;
        return TArcPoint{curve.cx + curve.ca * u - curve.sn * v, curve.cy + curve.sn * u + curve.ca * v};
    };
    // The curve's parameter from its angle t, not from the point.
    auto add = [&](const TArcPoint& onLine, double t, const TArcPoint& onCurve) {
        const double tl = ParamOf(line, onLine), tc = ReduceAngle(t - curve.sa);
        if (lineFirst)
            AddIfOn(line, tl, onLine, curve, tc, onCurve, out);
        else
            AddIfOn(curve, tc, onCurve, line, tl, onLine, out);
    };
    // The point of the line nearest to the curve's point at t, as a point
    // of the line (so that an axis-parallel line keeps its exact
    // coordinate).
    auto onLine = [&](const TArcPoint& pc) {
        const double l = ((pc.x - line.x1) * dx + (pc.y - line.y1) * dy) / (len * len);
        return TArcPoint{line.x1 + l * dx, line.y1 + l * dy};
    };
    auto touch = [&](double t) {
        const TArcPoint pc = curvePoint(t);
        add(onLine(pc), t, pc);
    };
    const double gmax = c + G, gmin = c - G;
    const bool touchMax = std::fabs(gmax) <= tol, touchMin = std::fabs(gmin) <= tol;
    if (touchMax && touchMin) {
        // A curve smaller than the tolerance: one touch, the nearer extreme.
        touch(std::fabs(gmax) <= std::fabs(gmin) ? phi : phi + kPi);
        return;
    }
    if (touchMax) return touch(phi);
    if (touchMin) return touch(phi + kPi);
    if (!(gmin < 0 && gmax > 0)) return;
    const double w = math::Acos(std::clamp(-c / G, -1.0, 1.0));
    for (const double t0 : {phi - w, phi + w}) {
        // Two Newton steps on g, kept only while they bring g nearer zero.
        double t = t0;
        for (int k = 0; k < 2; ++k) {
            const double d1 = -P * math::Sin(t) + Q * math::Cos(t);
            if (d1 == 0) break;
            const double next = t - g(t) / d1;
            if (!(std::fabs(g(next)) < std::fabs(g(t)))) break;
            t = next;
        }
        const TArcPoint p = onLine(curvePoint(t));
        add(p, t, p);
    }
}

// ---- Two circles (or circle arcs): the radical line.
void RoundRound(const TShape& a, const TShape& b, TPlaces& out) {
    const double tol = Tolerance(a, b);
    const double dx = b.cx - a.cx, dy = b.cy - a.cy;
    const double d = math::Hypot(dx, dy);
    if (d <= tol) return;  // concentric: one circle twice, or none met
    const double ux = dx / d, uy = dy / d;
    auto onA = [&](double s) { return TArcPoint{a.cx + s * ux * a.r, a.cy + s * uy * a.r}; };
    auto onB = [&](double s) { return TArcPoint{b.cx + s * ux * b.r, b.cy + s * uy * b.r}; };
    if (std::fabs(d - (a.r + b.r)) <= tol) {
        AddIfOn(a, b, onA(1), onB(-1), out);  // touching from outside
        return;
    }
    if (std::fabs(d - std::fabs(a.r - b.r)) <= tol) {
        // Touching from inside: on the ray from the larger's centre through
        // the smaller's.
        const double s = a.r >= b.r ? 1 : -1;
        AddIfOn(a, b, onA(s), onB(s), out);
        return;
    }
    if (d > a.r + b.r || d < std::fabs(a.r - b.r)) return;
    const double x = (d * d + a.r * a.r - b.r * b.r) / (2 * d);
    const double h = std::sqrt(std::max(0.0, a.r * a.r - x * x));
    for (const double s : {-1.0, 1.0}) {
        const TArcPoint p{a.cx + x * ux - s * h * uy, a.cy + x * uy + s * h * ux};
        AddIfOn(a, b, p, p, out);
    }
}

// Two curves on one ellipse: centres, semi-axes and axis directions the
// same within the tolerance.
bool SameEllipse(const TShape& a, const TShape& b, double tol) {
    if (math::Hypot(a.cx - b.cx, a.cy - b.cy) > tol) return false;
    // Semi-axes and the direction of the first (the larger).
    auto axes = [](const TShape& s, double& major, double& minor, double& ux, double& uy) {
        const double rx = s.r, ry = s.r * std::fabs(s.he);
        if (rx >= ry) {
            major = rx, minor = ry, ux = s.ca, uy = s.sn;
        } else {
            major = ry, minor = rx, ux = -s.sn, uy = s.ca;
        }
    };
    double am, an, aux, auy, bm, bn, bux, buy;
    axes(a, am, an, aux, auy);
    axes(b, bm, bn, bux, buy);
    if (std::fabs(am - bm) > tol || std::fabs(an - bn) > tol) return false;
    if (am - an <= tol) return true;  // both round
    // The axis may point either way: the sine of the angle between them.
    return std::fabs(aux * buy - auy * bux) * am <= tol;
}

// ---- Any two curves. In A's unit frame B is u(t) = c' + M (cos t, sin t),
// and f(t) = |u(t)|^2 - 1 is zero where B crosses A. f' is a trigonometric
// polynomial of degree 2 with at most four zeros: they split B's sweep into
// runs where f is monotone, each with at most one zero, found by bisection.
// A critical point of f whose point lies within the tolerance of A, with no
// zero beside it or with zeros on both sides of it, is one touch.
class TCurveCurve {
public:
    TCurveCurve(const TShape& a, const TShape& b) : a_(a), b_(b) {
        const double dx = b.cx - a.cx, dy = b.cy - a.cy;
        // B's centre in A's unit frame.
        cx_ = (a.ca * dx + a.sn * dy) / a.r;
        cy_ = (-a.sn * dx + a.ca * dy) / (a.r * a.he);
        const double cr = a.ca * b.ca + a.sn * b.sn, sr = a.ca * b.sn - a.sn * b.ca;
        m00_ = b.r * cr / a.r;
        m01_ = -b.r * b.he * sr / a.r;
        m10_ = b.r * sr / (a.r * a.he);
        m11_ = b.r * b.he * cr / (a.r * a.he);
        fullA_ = a;
        fullA_.closed = true;
        fullA_.sa = 0;
        fullA_.sweep = kTwoPi;
    }

    void Places(TPlaces& out) {
        const double tol = Tolerance(a_, b_);
        // A closed B is scanned from an odd angle, so that no critical point
        // of a symmetric pair falls on the scan's seam.
        const double t0 = b_.sa + (b_.closed ? kSeamShift : 0), span = b_.closed ? kTwoPi : b_.sweep;
        // Breaks: the sweep's ends and the critical points inside.
        double br[kMaxBreaks];
        int nb = 0;
        br[nb++] = t0;
        const int samples = std::max(kMinSamples, static_cast<int>(std::ceil(kSamples * span / kTwoPi)));
        double prevT = t0, prevD = Df(t0);
        for (int k = 1; k <= samples && nb < kMaxBreaks - 1; ++k) {
            const double t = t0 + span * k / samples;
            const double d = Df(t);
            if ((prevD < 0 && d > 0) || (prevD > 0 && d < 0)) br[nb++] = Bisect([&](double x) { return Df(x); }, prevT, t, prevD);
            else if (d == 0 && k < samples) br[nb++] = t;
            prevT = t, prevD = d;
        }
        br[nb++] = t0 + span;
        // The zeros of f, one at most per monotone run, and beside each
        // critical point whether f changes sign there.
        struct TZero {
            double t;
            int run;
        };
        TZero zeros[kMaxBreaks];
        int nz = 0;
        for (int k = 0; k + 1 < nb; ++k) {
            const double fa = F(br[k]), fb = F(br[k + 1]);
            if ((fa < 0 && fb > 0) || (fa > 0 && fb < 0)) zeros[nz++] = TZero{Bisect([&](double x) { return F(x); }, br[k], br[k + 1], fa), k};
        }
        // Each inner break is a critical point; a closed B's sweep ends are
        // one more, at the seam.
        auto nearA = [&](double t) { return Nearest(fullA_, B(t)).dist <= tol; };
        bool used[kMaxBreaks] = {};
        // Zeros on both sides of one critical point, less than the tolerance
        // deep there: one touch at the critical point.
        for (int k = 0; k + 1 < nz; ++k) {
            if (used[k] || zeros[k + 1].run != zeros[k].run + 1) continue;
            const double c = br[zeros[k].run + 1];
            if (nearA(c)) {
                used[k] = used[k + 1] = true;
                Touch(c, out);
            }
        }
        for (int k = 0; k < nz; ++k)
            if (!used[k]) Cross(zeros[k].t, tol, out);
        // Critical points that come within the tolerance without a zero on
        // either side: touches.
        auto zeroIn = [&](int run) {
            for (int k = 0; k < nz; ++k)
                if (zeros[k].run == run) return true;
            return false;
        };
        for (int k = 1; k + 1 < nb; ++k) {
            if (zeroIn(k - 1) || zeroIn(k)) continue;
            if (nearA(br[k])) Touch(br[k], out);
        }
    }

private:
    // Samples of f' over a whole turn, and at least this many for any
    // sweep: f' has at most four zeros a turn, and two closer than a
    // sample's width mark only a wiggle far too shallow to matter.
    static constexpr int kSamples = 720;
    static constexpr int kMinSamples = 16;
    // Halvings of a bracket: enough to reach the doubles' resolution.
    static constexpr int kBisections = 80;
    static constexpr int kMaxBreaks = 12;
    static constexpr double kSeamShift = 0.3819660112501051;  // (3 - sqrt 5) / 2

    void UV(double t, double& ux, double& uy) const {
        double s, c;
        math::SinCos(t, s, c);
        ux = cx_ + m00_ * c + m01_ * s;
        uy = cy_ + m10_ * c + m11_ * s;
    }
    double F(double t) const {
        double ux, uy;
        UV(t, ux, uy);
        return ux * ux + uy * uy - 1;
    }
    double Df(double t) const {
        double ux, uy;
        UV(t, ux, uy);
        double s, c;
        math::SinCos(t, s, c);
        return 2 * (ux * (-m00_ * s + m01_ * c) + uy * (-m10_ * s + m11_ * c));
    }
    TArcPoint B(double t) const {
        double st, ct;
        math::SinCos(t, st, ct);
        const double u = b_.r * ct, v = b_.r * b_.he * st;
        return TArcPoint{b_.cx + b_.ca * u - b_.sn * v, b_.cy + b_.sn * u + b_.ca * v};
    }

    template <class Fn>
    static double Bisect(Fn f, double lo, double hi, double flo) {
        for (int k = 0; k < kBisections; ++k) {
            const double mid = 0.5 * (lo + hi);
            if (mid <= lo || mid >= hi) break;
            const double fm = f(mid);
            if (fm == 0) return mid;
            if ((fm < 0) == (flo < 0))
                lo = mid, flo = fm;
            else
                hi = mid;
        }
        return 0.5 * (lo + hi);
    }

    // B's parameter from its angle; A's from the nearest point of A, which
    // is well conditioned however flat A is. A zero of f whose point is not
    // within the tolerance of A is rounding, not a crossing: in a flat
    // ellipse's frame f of a distant curve is a difference of large terms.
    void Cross(double t, double tol, TPlaces& out) const {
        const TArcPoint p = B(t);
        const TNearest f = Nearest(fullA_, p);
        if (f.dist > tol) return;
        AddIfOn(a_, ReduceAngle(f.t - a_.sa), p, b_, ReduceAngle(t - b_.sa), p, out);
    }
    void Touch(double t, TPlaces& out) const {
        const TArcPoint pb = B(t);
        const TNearest f = Nearest(fullA_, pb);
        AddIfOn(a_, ReduceAngle(f.t - a_.sa), f.foot, b_, ReduceAngle(t - b_.sa), pb, out);
    }

    const TShape& a_;
    const TShape& b_;
    TShape fullA_;
    double cx_, cy_, m00_, m01_, m10_, m11_;
};

void Places(const TShape& a, const TShape& b, TPlaces& out) {
    if (a.IsLine() && b.IsLine()) return LineLine(a, b, out);
    if (a.IsLine()) return LineCurve(a, b, true, out);
    if (b.IsLine()) return LineCurve(b, a, false, out);
    if (SameEllipse(a, b, Tolerance(a, b))) return;
    if (a.round && b.round) return RoundRound(a, b, out);
    TCurveCurve(a, b).Places(out);
}

bool NearAny(const TArcPoint& p, const TArcPoint* pts, int n, double tol) {
    for (int k = 0; k < n; ++k)
        if (Dist(p, pts[k]) <= tol) return true;
    return false;
}

// Points of B between a place and a joint that are tested against A.
constexpr int kContactSamples = 8;

// The place p (a point of B) and the joint e are one contact: B stays within
// the tolerance of A all the way from one to the other. Where two curves
// touch, they stay that close over a stretch far longer than the tolerance
// (about sqrt(tolerance * radius)), and a touch or a shallow crossing found
// anywhere on it is the joint itself, found again.
bool OneContact(const TShape& a, const TShape& b, const TArcPoint& p, const TArcPoint& e, double tol) {
    const double tp = ParamOf(b, p);
    double span = ParamOf(b, e) - tp;
    // A curve: the shorter way round, since a joint just before an arc's
    // start has a parameter just below 2 pi.
    if (!b.IsLine()) span = std::remainder(span, kTwoPi);
    for (int k = 1; k < kContactSamples; ++k)
        if (Nearest(a, PointAt(b, tp + span * k / kContactSamples)).dist > tol) return false;
    return true;
}

bool AtAJoint(const TShape& a, const TShape& b, const TArcPoint& p, const TArcPoint* joints, int n, double tol) {
    for (int k = 0; k < n; ++k)
        if (Dist(p, joints[k]) <= tol || OneContact(a, b, p, joints[k], tol)) return true;
    return false;
}

// A point beyond the tolerance from a line's carrier is so from the line:
// a product and a comparison, before the nearest point's division and root.
bool FarFromCarrier(const TShape& l, const TArcPoint& p, double tol) {
    if (!l.IsLine()) return false;
    const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    const double c = (p.x - l.x1) * dy - (p.y - l.y1) * dx;
    return std::fabs(c) > 1.01 * tol * std::sqrt(dx * dx + dy * dy);
}

// The bounds of a curve's distance from its centre.
double Outer(const TShape& s) { return s.r * std::max(1.0, std::fabs(s.he)); }
double Inner(const TShape& s) { return s.r * std::min(1.0, std::fabs(s.he)); }

// The distance from (px, py) to the segment.
double SegmentDistance(const TShape& l, double px, double py) {
    const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
    const double t = std::clamp(((px - l.x1) * dx + (py - l.y1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return math::Hypot(l.x1 + t * dx - px, l.y1 + t * dy - py);
}

// Cheap tests that the two stay farther apart than the tolerance (and so
// neither crosses, touches nor ends on the other), for most pairs whose boxes
// meet. The margin covers the rounding of the tests themselves.
bool FarApart(const TShape& a, const TShape& b, double tol) {
    const double far = 1.01 * tol;
    if (a.IsLine() && b.IsLine()) return LinesFarApart(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2);
    if (a.IsLine() || b.IsLine()) {
        // The segment wholly outside the curve's outer circle, or wholly
        // inside its inner one.
        const TShape& l = a.IsLine() ? a : b;
        const TShape& c = a.IsLine() ? b : a;
        if (SegmentDistance(l, c.cx, c.cy) > Outer(c) + far) return true;
        const double d = std::max(math::Hypot(l.x1 - c.cx, l.y1 - c.cy), math::Hypot(l.x2 - c.cx, l.y2 - c.cy));
        return d < Inner(c) - far;
    }
    const double d = math::Hypot(a.cx - b.cx, a.cy - b.cy);
    return d > Outer(a) + Outer(b) + far || d + Outer(b) < Inner(a) - far || d + Outer(a) < Inner(b) - far;
}

}  // namespace

bool LinesFarApart(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2, double by2) {
    const double m = std::max(std::max(std::max(std::fabs(ax1), std::fabs(ay1)), std::max(std::fabs(ax2), std::fabs(ay2))),
                              std::max(std::max(std::fabs(bx1), std::fabs(by1)), std::max(std::fabs(bx2), std::fabs(by2))));
    const double far = 1.01 * Tolerance(m);
    // Both ends of b on one side of a's carrier, beyond the tolerance.
    const double dx = ax2 - ax1, dy = ay2 - ay1;
    const double far2 = far * std::sqrt(dx * dx + dy * dy);
    const double c1 = (bx1 - ax1) * dy - (by1 - ay1) * dx;
    const double c2 = (bx2 - ax1) * dy - (by2 - ay1) * dx;
    return (c1 > far2 && c2 > far2) || (c1 < -far2 && c2 < -far2);
}

void Meet(const TShape& a, const TShape& b, TMeeting& out) {
    out.nA = out.nB = 0;
    const double tol = Tolerance(a, b);
    if (FarApart(a, b, tol)) return;
    TArcPoint endsA[2], endsB[2];
    const int na = EndsOf(a, endsA), nb = EndsOf(b, endsB);
    // Ends first: the ends that lie on the other target, and the cuts they
    // make on it.
    TArcPoint joined[4];
    int nj = 0;
    auto ends = [&](const TArcPoint* from, int n, const TShape& other, const TArcPoint* otherEnds, int no,
                    TArcCut* cuts, int& nc) {
        for (int k = 0; k < n; ++k) {
            if (FarFromCarrier(other, from[k], tol)) continue;
            const TNearest f = Nearest(other, from[k]);
            if (f.dist > tol) continue;
            joined[nj++] = from[k];
            if (NearAny(f.foot, otherEnds, no, tol)) continue;
            cuts[nc++] = TArcCut{f.t, f.foot, tol};
        }
    };
    ends(endsA, na, b, endsB, nb, out.onB, out.nB);
    ends(endsB, nb, a, endsA, na, out.onA, out.nA);
    // Then the crossings and touches away from those ends.
    TPlaces places;
    Places(a, b, places);
    for (int k = 0; k < places.n; ++k) {
        const TPlace& p = places.at[k];
        if (NearAny(p.pa, joined, nj, tol) || AtAJoint(a, b, p.pb, joined, nj, tol)) continue;
        if (!NearAny(p.pa, endsA, na, tol)) out.onA[out.nA++] = TArcCut{p.ta, p.pa, tol};
        if (!NearAny(p.pb, endsB, nb, tol)) out.onB[out.nB++] = TArcCut{p.tb, p.pb, tol};
    }
}

}  // namespace cutting::arcs
