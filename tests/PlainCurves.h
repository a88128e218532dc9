// Plain geometry of segments and arcs of ellipses for the arc mode's
// property checks, written apart from the engine's solvers: a segment
// against a curve by the quadratic in the curve's unit frame, two circles
// by the radical line, anything with an ellipse by dense sampling of one
// curve in the other's implicit function and bisection; distances by the
// closed forms or by sampling and a golden-section search.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "JwwGaibu.h"

namespace plain {

constexpr double kPi = 3.14159265358979323846;

struct Pt {
    double x = 0, y = 0;
};
inline Pt operator+(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt operator-(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt operator*(double s, Pt a) { return {s * a.x, s * a.y}; }
inline double Dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
inline double Cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }
inline double Norm(Pt a) { return std::hypot(a.x, a.y); }
inline double Dist(Pt a, Pt b) { return Norm(a - b); }

// The mode's tolerance for a largest coordinate or radius m.
inline double Tol(double m) { return 1e-8 + 1e-13 * m; }

// A segment, or an arc of an ellipse: the point at angle t (degrees) is
// c + R(ka) (r cos t, r he sin t), t from sa over sweep (360: closed).
struct Figure {
    bool line = true;
    Pt a, b;
    Pt c;
    double r = 0, he = 1, ka = 0, sa = 0, sweep = 360;
    bool closed = false;
    double m = 0;  // the largest absolute coordinate or radius
    double lo[2] = {0, 0}, hi[2] = {0, 0};  // a box that holds it
};

inline double SweepOf(double sa, double ea) {
    const double d = std::fmod(ea - sa, 360.0);
    return d > 0 ? d : d + 360;
}

inline Pt Turn(Pt p, double deg) {
    const double a = deg * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

inline Pt At(const Figure& f, double deg) {
    const double t = deg * kPi / 180;
    return f.c + Turn({f.r * std::cos(t), f.r * f.he * std::sin(t)}, f.ka);
}

// p in the curve's unit frame: on the curve when its length is 1.
inline Pt UnitFrame(const Figure& f, Pt p) {
    const Pt q = Turn(p - f.c, -f.ka);
    return {q.x / f.r, q.y / (f.r * f.he)};
}

// The curve's own angle of p, in degrees.
inline double OwnAngle(const Figure& f, Pt p) {
    const Pt u = UnitFrame(f, p);
    return std::atan2(u.y, u.x) * 180 / kPi;
}

// Whether the curve's own angle deg lies on its sweep.
inline bool Within(const Figure& f, double deg) {
    if (f.closed) return true;
    double d = std::fmod(deg - f.sa, 360.0);
    if (d < 0) d += 360;
    return d <= f.sweep;
}

inline Pt TangentAt(const Figure& f, double deg) {
    const double t = deg * kPi / 180;
    return Turn({-f.r * std::sin(t), f.r * f.he * std::cos(t)}, f.ka);
}

inline void SetBox(Figure& f) {
    if (f.line) {
        f.lo[0] = std::min(f.a.x, f.b.x), f.hi[0] = std::max(f.a.x, f.b.x);
        f.lo[1] = std::min(f.a.y, f.b.y), f.hi[1] = std::max(f.a.y, f.b.y);
        f.m = std::max({std::fabs(f.a.x), std::fabs(f.a.y), std::fabs(f.b.x), std::fabs(f.b.y)});
        return;
    }
    const double big = f.r * std::max(1.0, std::fabs(f.he));
    f.m = std::max({std::fabs(f.c.x), std::fabs(f.c.y), big});
    // Samples of the sweep, widened by what a chord of 1/64 of it may miss.
    f.lo[0] = f.lo[1] = HUGE_VAL;
    f.hi[0] = f.hi[1] = -HUGE_VAL;
    for (int k = 0; k <= 64; ++k) {
        const Pt p = At(f, f.sa + f.sweep * k / 64);
        f.lo[0] = std::min(f.lo[0], p.x), f.hi[0] = std::max(f.hi[0], p.x);
        f.lo[1] = std::min(f.lo[1], p.y), f.hi[1] = std::max(f.hi[1], p.y);
    }
    const double e = big * (1 - std::cos(f.sweep / 64 * kPi / 180)) + 1e-12 * big;
    f.lo[0] -= e, f.lo[1] -= e, f.hi[0] += e, f.hi[1] += e;
}

inline Figure OfLine(const TJwwEntLine& l) {
    Figure f;
    f.a = {l.x1, l.y1};
    f.b = {l.x2, l.y2};
    SetBox(f);
    return f;
}

inline Figure OfCurve(double cx, double cy, double r, double sa, double sweep, double he, double ka) {
    Figure f;
    f.line = false;
    f.c = {cx, cy};
    f.r = r, f.he = he, f.ka = ka, f.sa = sa, f.sweep = sweep;
    f.closed = sweep >= 360;
    SetBox(f);
    return f;
}

inline Figure OfCircle(const TJwwEntCircle& c) { return OfCurve(c.cx, c.cy, c.cr, 0, 360, 1, 0); }
inline Figure OfArc(const TJwwEntArc& a) { return OfCurve(a.cx, a.cy, a.cr, a.sa, SweepOf(a.sa, a.ea), a.he, a.ka); }

inline bool BoxesMeet(const Figure& f, const Figure& g, double margin) {
    return f.lo[0] <= g.hi[0] + margin && g.lo[0] <= f.hi[0] + margin && f.lo[1] <= g.hi[1] + margin &&
           g.lo[1] <= f.hi[1] + margin;
}

// The ends of an open figure (none for a closed one).
inline std::vector<Pt> Ends(const Figure& f) {
    if (f.line) return {f.a, f.b};
    if (f.closed) return {};
    return {At(f, f.sa), At(f, f.sa + f.sweep)};
}

// The distance from p to the figure.
inline double DistTo(const Figure& f, Pt p) {
    if (f.line) {
        const Pt d = f.b - f.a;
        const double l2 = Dot(d, d);
        const double s = l2 > 0 ? std::clamp(Dot(p - f.a, d) / l2, 0.0, 1.0) : 0.0;
        return Dist(f.a + s * d, p);
    }
    double best = HUGE_VAL;
    for (const Pt& e : Ends(f)) best = std::min(best, Dist(e, p));
    if (std::fabs(f.he) == 1) {
        if (Within(f, OwnAngle(f, p))) best = std::min(best, std::fabs(Dist(p, f.c) - f.r));
        return best;
    }
    // An ellipse: the best of 720 samples, then a golden-section search
    // around it.
    const int n = 720;
    int bk = 0;
    double bd = HUGE_VAL;
    for (int k = 0; k <= n; ++k) {
        const double d = Dist(At(f, f.sa + f.sweep * k / n), p);
        if (d < bd) bd = d, bk = k;
    }
    double lo = f.sa + f.sweep * std::max(0, bk - 1) / n, hi = f.sa + f.sweep * std::min(n, bk + 1) / n;
    if (f.closed) lo = f.sa + f.sweep * (bk - 1) / n, hi = f.sa + f.sweep * (bk + 1) / n;
    const double g = (std::sqrt(5.0) - 1) / 2;
    for (int k = 0; k < 100; ++k) {
        const double u = hi - g * (hi - lo), v = lo + g * (hi - lo);
        if (Dist(At(f, u), p) < Dist(At(f, v), p))
            hi = v;
        else
            lo = u;
    }
    return std::min({best, bd, Dist(At(f, 0.5 * (lo + hi)), p)});
}

// A place where two figures cross (the sign of the one's side changes along
// the other), and the sine of the angle between them there.
struct Crossing {
    Pt p;
    double sine = 0;
};

inline double Sine(Pt u, Pt v) { return std::fabs(Cross(u, v)) / (Norm(u) * Norm(v)); }

inline Pt DirectionAt(const Figure& f, Pt p) { return f.line ? f.b - f.a : TangentAt(f, OwnAngle(f, p)); }

inline void Keep(const Figure& f, const Figure& g, Pt p, std::vector<Crossing>& out) {
    if (!f.line && !Within(f, OwnAngle(f, p))) return;
    if (!g.line && !Within(g, OwnAngle(g, p))) return;
    out.push_back({p, Sine(DirectionAt(f, p), DirectionAt(g, p))});
}

inline void SegmentSegment(const Figure& f, const Figure& g, std::vector<Crossing>& out) {
    const Pt d = f.b - f.a, e = g.b - g.a;
    const double den = Cross(d, e);
    if (den == 0) return;
    const double s = Cross(g.a - f.a, e) / den, u = Cross(g.a - f.a, d) / den;
    if (s >= 0 && s <= 1 && u >= 0 && u <= 1) out.push_back({f.a + s * d, Sine(d, e)});
}

// |u0 + s du|^2 = 1 in the curve's unit frame: two roots when the segment's
// carrier goes through the curve.
inline void SegmentCurve(const Figure& seg, const Figure& cur, std::vector<Crossing>& out) {
    const Pt u0 = UnitFrame(cur, seg.a), u1 = UnitFrame(cur, seg.b), du = u1 - u0;
    const double a = Dot(du, du), b = Dot(u0, du), c = Dot(u0, u0) - 1;
    const double disc = b * b - a * c;
    if (!(a > 0) || !(disc > 0)) return;
    const double q = -(b + std::copysign(std::sqrt(disc), b));
    for (const double s : {q / a, c / q})
        if (s >= 0 && s <= 1) Keep(seg, cur, seg.a + s * (seg.b - seg.a), out);
}

inline void CircleCircle(const Figure& f, const Figure& g, std::vector<Crossing>& out) {
    const Pt d = g.c - f.c;
    const double dist = Norm(d);
    if (dist == 0 || dist >= f.r + g.r || dist <= std::fabs(f.r - g.r)) return;
    const double x = (dist * dist + f.r * f.r - g.r * g.r) / (2 * dist);
    const double h2 = f.r * f.r - x * x;
    if (!(h2 > 0)) return;
    const Pt u = (1 / dist) * d, n{-u.y, u.x};
    const double h = std::sqrt(h2);
    Keep(f, g, f.c + x * u + h * n, out);
    Keep(f, g, f.c + x * u - h * n, out);
}

// g sampled along its sweep in f's implicit function |unit frame|^2 - 1.
inline void CurveCurve(const Figure& f, const Figure& g, std::vector<Crossing>& out) {
    auto F = [&](double t) {
        const Pt u = UnitFrame(f, At(g, t));
        return Dot(u, u) - 1;
    };
    const int n = std::max(256, static_cast<int>(4096 * g.sweep / 360));
    double t0 = g.sa, f0 = F(t0);
    for (int k = 1; k <= n; ++k) {
        const double t1 = g.sa + g.sweep * k / n, f1 = F(t1);
        if ((f0 < 0) != (f1 < 0)) {
            double lo = t0, hi = t1;
            const bool loNeg = f0 < 0;
            for (int it = 0; it < 100; ++it) {
                const double mid = 0.5 * (lo + hi);
                if ((F(mid) < 0) == loNeg)
                    lo = mid;
                else
                    hi = mid;
            }
            Keep(f, g, At(g, 0.5 * (lo + hi)), out);
        }
        t0 = t1, f0 = f1;
    }
}

inline std::vector<Crossing> Crossings(const Figure& f, const Figure& g) {
    std::vector<Crossing> out;
    if (f.line && g.line)
        SegmentSegment(f, g, out);
    else if (f.line)
        SegmentCurve(f, g, out);
    else if (g.line)
        SegmentCurve(g, f, out);
    else if (std::fabs(f.he) == 1 && std::fabs(g.he) == 1)
        CircleCircle(f, g, out);
    else
        CurveCurve(f, g, out);
    return out;
}

// Two lines the standard crossing holds parallel: both vertical, or slopes
// equal, where a difference d counts as zero for -1.5e-8 < d < 0.5e-8.
inline bool HeldParallel(const Figure& f, const Figure& g) {
    auto zero = [](double d) { return d > -1.5e-8 && d < 0.5e-8; };
    const bool fv = zero(f.a.x - f.b.x), gv = zero(g.a.x - g.b.x);
    if (fv || gv) return fv && gv;
    return zero((f.b.y - f.a.y) / (f.b.x - f.a.x) - (g.b.y - g.a.y) / (g.b.x - g.a.x));
}

// Two curves on one ellipse, within the tolerance.
inline bool OneEllipse(const Figure& f, const Figure& g, double tol) {
    if (Dist(f.c, g.c) > tol) return false;
    auto axes = [](const Figure& k, double& big, double& small, double& dir) {
        const double rx = k.r, ry = k.r * std::fabs(k.he);
        big = std::max(rx, ry), small = std::min(rx, ry);
        dir = k.ka + (rx >= ry ? 0 : 90);
    };
    double fb, fs, fd, gb, gs, gd;
    axes(f, fb, fs, fd);
    axes(g, gb, gs, gd);
    if (std::fabs(fb - gb) > tol || std::fabs(fs - gs) > tol) return false;
    if (fb - fs <= tol) return true;
    return std::fabs(std::sin((fd - gd) * kPi / 180)) * fb <= tol;
}

}  // namespace plain
