#include "CurveGen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "SegmentGen.h"

void AddCircle(TJGdata& jg, double cx, double cy, double r, const TJwwEntAttr& att) {
    TJwwEntCircle& c = AddEntityRecord(jg, ynCircle, jg.EntCircN, jg.EntCirc);
    c.att = att;
    c.cx = cx;
    c.cy = cy;
    c.cr = r;
}

void AddArc(TJGdata& jg, double cx, double cy, double r, double sa, double ea, double he, double ka,
            const TJwwEntAttr& att) {
    TJwwEntArc& a = AddEntityRecord(jg, ynArc, jg.EntArcN, jg.EntArc);
    a.att = att;
    a.cx = cx;
    a.cy = cy;
    a.cr = r;
    a.sa = sa;
    a.ea = ea;
    a.he = he;
    a.ka = ka;
}

namespace {

constexpr double kDeg = 180 / std::numbers::pi;

struct P {
    double x, y;
};

P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(double s, P a) { return {s * a.x, s * a.y}; }
P Unit(double rad) { return {std::cos(rad), std::sin(rad)}; }
P Left(P a) { return {-a.y, a.x}; }
double Len(P a) { return std::hypot(a.x, a.y); }
P Turned(P a, double rad) {
    return {a.x * std::cos(rad) - a.y * std::sin(rad), a.x * std::sin(rad) + a.y * std::cos(rad)};
}

// An angle as a host writes it: in [0, 360).
double Reduced(double deg) {
    const double a = std::fmod(deg, 360.0);
    return a < 0 ? a + 360 : a;
}

// One entity of a drawing that is put in a random order before it goes in.
struct TItem {
    int yn = ynLine;
    TJwwEntAttr att;
    double v[7] = {};  // a line's x1 y1 x2 y2; a circle's cx cy r; an arc's cx cy r sa ea he ka
};

class TItems {
public:
    void Line(P a, P b, const TJwwEntAttr& att) { items_.push_back({ynLine, att, {a.x, a.y, b.x, b.y}}); }
    void Circle(P c, double r, const TJwwEntAttr& att) { items_.push_back({ynCircle, att, {c.x, c.y, r}}); }
    void Arc(P c, double r, double sa, double ea, double he, double ka, const TJwwEntAttr& att) {
        items_.push_back({ynArc, att, {c.x, c.y, r, sa, ea, he, ka}});
    }
    std::size_t Size() const { return items_.size(); }

    void ShuffleInto(TJGdata& jg, TRng& rng) {
        for (std::size_t k = items_.size(); k > 1; --k)
            std::swap(items_[k - 1], items_[static_cast<std::size_t>(rng.Below(static_cast<int>(k)))]);
        for (const TItem& it : items_) {
            const double* v = it.v;
            if (it.yn == ynLine)
                AddLine(jg, v[0], v[1], v[2], v[3], it.att);
            else if (it.yn == ynCircle)
                AddCircle(jg, v[0], v[1], v[2], it.att);
            else
                AddArc(jg, v[0], v[1], v[2], v[3], v[4], v[5], v[6], it.att);
        }
    }

private:
    std::vector<TItem> items_;
};

TJwwEntAttr LayerAttr(TRng& rng, int layer) {
    TJwwEntAttr a;
    a.Lay = layer;
    a.Col = 1 + rng.Below(9);
    a.Ltp = 1 + rng.Below(3);
    return a;
}

// ---- The floor plan.

class TPlan {
public:
    explicit TPlan(std::uint64_t seed) : rng_(seed) {}

    void Make(int entities, TJGdata& jg) {
        const int columns = std::max(1, static_cast<int>(std::lround(std::sqrt(entities / 35.0))));
        std::vector<double> widths(static_cast<std::size_t>(columns));
        for (double& w : widths) w = rng_.Range(3000, 6000);
        double y = 0;
        while (items_.Size() < static_cast<std::size_t>(entities)) {
            const double h = rng_.Range(3000, 6000);
            double x = 0;
            for (int c = 0; c < columns && items_.Size() < static_cast<std::size_t>(entities); ++c) {
                Room(x, y, widths[static_cast<std::size_t>(c)], h);
                x += widths[static_cast<std::size_t>(c)];
            }
            y += h;
        }
        items_.ShuffleInto(jg, rng_);
    }

private:
    // The room on the grid rectangle (x, y, w, h); its faces lie half a wall
    // (75) inside it, so a neighbour's face is 150 beyond each of them.
    void Room(double x, double y, double w, double h) {
        const P corner[4] = {{x + 75, y + 75}, {x + w - 75, y + 75}, {x + w - 75, y + h - 75}, {x + 75, y + h - 75}};
        const int doorSide = rng_.Chance(0.85) ? rng_.Below(4) : -1;
        for (int s = 0; s < 4; ++s) {
            const P a = corner[s], b = corner[(s + 1) % 4];
            if (s == doorSide)
                Door(a, b, s);
            else
                items_.Line(a, b, LayerAttr(rng_, 1));
        }
        const P lo = corner[0], hi = corner[2];
        if (rng_.Chance(0.6)) Table(lo, hi);
        if (rng_.Chance(0.5)) Counter(corner, rng_.Below(4));
        if (rng_.Chance(0.25)) Rug(lo, hi);
        if (rng_.Chance(0.3)) Hatch(lo, hi);
    }

    // A door in the face from a to b, side s of the room (0 bottom, 1 right,
    // 2 top, 3 left; the room lies to the left of a -> b). The swing is a
    // quarter arc about the hinge from the wall to the leaf's end.
    void Door(P a, P b, int s) {
        const double len = Len(b - a), dw = rng_.Range(700, 900);
        const P u = (1 / len) * (b - a), n = Left(u);
        if (len < dw + 700) return items_.Line(a, b, LayerAttr(rng_, 1));
        const double at = rng_.Range(350, len - dw - 350);
        const P j0 = a + at * u, j1 = a + (at + dw) * u;
        if (rng_.Chance(0.5)) {
            // An opening: the face stops at the jambs, which run across the
            // wall to the neighbour's face.
            items_.Line(a, j0, LayerAttr(rng_, 1));
            items_.Line(j1, b, LayerAttr(rng_, 1));
            items_.Line(j0, j0 - 150 * n, LayerAttr(rng_, 1));
            items_.Line(j1, j1 - 150 * n, LayerAttr(rng_, 1));
        } else {
            items_.Line(a, b, LayerAttr(rng_, 1));
        }
        // The wall's direction is 90 s degrees; the inward normal 90 more.
        const double wall = 90.0 * s;
        if (rng_.Chance(0.5)) {
            // Hinge at j0: from the wall towards j1 (along u) to the leaf.
            items_.Line(j0, j0 + dw * n, LayerAttr(rng_, 2));
            items_.Arc(j0, dw, Reduced(wall), Reduced(wall + 90), 1, 0, LayerAttr(rng_, 2));
        } else {
            // Hinge at j1: from the leaf round to the wall towards j0.
            items_.Line(j1, j1 + dw * n, LayerAttr(rng_, 2));
            items_.Arc(j1, dw, Reduced(wall + 90), Reduced(wall + 180), 1, 0, LayerAttr(rng_, 2));
        }
    }

    // A round table and chairs around it, some pushed under its edge.
    void Table(P lo, P hi) {
        const double r = rng_.Range(400, 700), margin = r + 700;
        if (hi.x - lo.x < 2 * margin || hi.y - lo.y < 2 * margin) return;
        const P c{rng_.Range(lo.x + margin, hi.x - margin), rng_.Range(lo.y + margin, hi.y - margin)};
        items_.Circle(c, r, LayerAttr(rng_, 3));
        const int k = 4 + rng_.Below(5);
        const double first = rng_.Range(0, 2 * std::numbers::pi);
        for (int i = 0; i < k; ++i) {
            const P out = Unit(first + 2 * std::numbers::pi * i / k), side = Left(out);
            const P m = c + (r + rng_.Range(100, 350)) * out;
            const P q[4] = {m - 225 * out - 225 * side, m + 225 * out - 225 * side, m + 225 * out + 225 * side,
                            m - 225 * out + 225 * side};
            for (int e = 0; e < 4; ++e) items_.Line(q[e], q[(e + 1) % 4], LayerAttr(rng_, 3));
        }
    }

    // An L-shaped counter 600 deep in the corner `at`, its inner corner
    // rounded by a fillet. In the corner's frame (u along the wall from the
    // corner, v into the room) the fillet's centre is (d + f, d + f) and it
    // touches the edges at (d + f, d) and (d, d + f).
    void Counter(const P corner[4], int at) {
        const P c = corner[at];
        const P u = (1 / Len(corner[(at + 1) % 4] - c)) * (corner[(at + 1) % 4] - c), v = Left(u);
        const double lu = Len(corner[(at + 1) % 4] - c), lv = Len(corner[(at + 3) % 4] - c);
        const double d = 600, f = rng_.Range(150, 400);
        if (lu < 2 * (d + f) || lv < 2 * (d + f)) return;
        const double eu = rng_.Range(d + f + 300, lu), ev = rng_.Range(d + f + 300, lv);
        // The edges end at the tangent points, or run on to the inner corner.
        const double from = rng_.Chance(0.6) ? d + f : d;
        const TJwwEntAttr att = LayerAttr(rng_, 5);
        items_.Line(c + from * u + d * v, c + eu * u + d * v, att);
        items_.Line(c + d * u + from * v, c + d * u + ev * v, att);
        // Where an edge stops short of the far wall, the counter's end runs
        // back to the wall it stands on.
        if (eu < lu) items_.Line(c + eu * u + d * v, c + eu * u, att);
        if (ev < lv) items_.Line(c + d * u + ev * v, c + ev * v, att);
        const double wall = 90.0 * at;
        items_.Arc(c + (d + f) * u + (d + f) * v, f, Reduced(wall + 180), Reduced(wall + 270), 1, 0, att);
    }

    // An oval rug: a tilted ellipse, whole or an arc of it.
    void Rug(P lo, P hi) {
        const double r = rng_.Range(600, 1200);
        if (hi.x - lo.x < 2 * r || hi.y - lo.y < 2 * r) return;
        const P c{rng_.Range(lo.x + r * 0.7, hi.x - r * 0.7), rng_.Range(lo.y + r * 0.7, hi.y - r * 0.7)};
        const double he = rng_.Range(0.4, 0.8), ka = rng_.Range(0, 180);
        const double sa = rng_.Range(0, 360), ea = rng_.Chance(0.5) ? sa : rng_.Range(0, 360);
        items_.Arc(c, r, sa, ea, he, ka, LayerAttr(rng_, 6));
    }

    // Lines at 45 degrees across the room, ending on its faces.
    void Hatch(P lo, P hi) {
        const double step = rng_.Range(150, 300);
        const TJwwEntAttr att = LayerAttr(rng_, 4);
        // Lines y - lo.y = x - lo.x + c for c across the room.
        for (double c = -(hi.x - lo.x) + step / 2; c < hi.y - lo.y; c += step) {
            const double x0 = std::max(lo.x, lo.x - c), x1 = std::min(hi.x, hi.y - c - lo.y + lo.x);
            if (x1 - x0 < 1) continue;
            items_.Line({x0, lo.y + (x0 - lo.x) + c}, {x1, lo.y + (x1 - lo.x) + c}, att);
        }
    }

    TRng rng_;
    TItems items_;
};

}  // namespace

void MakePlan(TJGdata& jg, int entities, std::uint64_t seed) { TPlan(seed).Make(entities, jg); }

void MakeConcentric(TJGdata& jg, int circles, int radials, std::uint64_t seed) {
    TRng rng(seed);
    TItems items;
    const P c{rng.Range(-1000, 1000), rng.Range(-1000, 1000)};
    const double outer = 100 + 10.0 * circles;
    for (int k = 0; k < circles; ++k) items.Circle(c, 100 + 10.0 * k + rng.Range(-2, 2), LayerAttr(rng, 1));
    const double slot = 2 * std::numbers::pi / radials;
    for (int j = 0; j < radials; ++j) {
        const P d = Unit(slot * (j + rng.Range(-0.3, 0.3)));
        items.Line(c + rng.Range(40, 90) * d, c + (outer + rng.Range(10, 50)) * d, LayerAttr(rng, 2));
    }
    items.ShuffleInto(jg, rng);
}

namespace {

// ---- The tricky curves: feature by feature, each against what is there.

class TTrickyCurves {
public:
    TTrickyCurves(TJGdata& jg, std::uint64_t seed) : jg_(jg), rng_(seed) {
        if (seed % 4 == 3) origin_ = {rng_.Range(1e5, 1e6), rng_.Range(1e5, 1e6)};
    }

    void Feature() {
        switch (rng_.Below(20)) {
            case 0: TangentLine(); break;
            case 1: BigTangent(); break;
            case 2: TangentCircles(); break;
            case 3: Concentric(); break;
            case 4: ArcEndingOnLine(); break;
            case 5: ArcEndingOnCurve(); break;
            case 6: Door(); break;
            case 7: Fillet(); break;
            case 8: Ellipse(); break;
            case 9: NearZero(); break;
            case 10: MetOnceOrTwice(); break;
            case 11: Mirrored(); break;
            case 12: ZeroLength(); break;
            case 13: NoTarget(); break;
            case 14: LineOfCurve(); break;
            case 15: Line(Somewhere(), Somewhere()); break;
            case 16: Circle(Somewhere(), rng_.Range(0.3, 4)); break;
            default: Arc(Somewhere(), rng_.Range(0.3, 4), rng_.Range(0, 360), rng_.Range(0, 360)); break;
        }
    }

private:
    struct TCurve {
        P c;
        double r, sa, ea, he, ka;
        bool whole;
    };

    TJwwEntAttr Attr() {
        TJwwEntAttr a;
        a.Col = 1 + rng_.Below(9);
        a.Lay = rng_.Below(16);
        // Bits other than 4 leave an entity a target.
        const int bits[] = {0, 0, 0, 1, 2, 8, 16};
        a.Attr = bits[rng_.Below(7)];
        return a;
    }

    void Line(P a, P b, int crv = 0, const TJwwEntAttr* att = nullptr) {
        AddLine(jg_, a.x, a.y, b.x, b.y, att ? *att : Attr(), crv);
        lines_.push_back({a, b});
    }
    void Circle(P c, double r, const TJwwEntAttr* att = nullptr) {
        AddCircle(jg_, c.x, c.y, r, att ? *att : Attr());
        curves_.push_back({c, r, 0, 0, 1, 0, true});
    }
    void Arc(P c, double r, double sa, double ea, double he = 1, double ka = 0, const TJwwEntAttr* att = nullptr) {
        AddArc(jg_, c.x, c.y, r, sa, ea, he, ka, att ? *att : Attr());
        curves_.push_back({c, r, sa, ea, he, ka, sa == ea});
    }
    // A circle, or an arc of it that holds the angle `keep` (degrees).
    void CircleHolding(P c, double r, double keep) {
        if (rng_.Chance(0.5)) return Circle(c, r);
        Arc(c, r, Reduced(keep - rng_.Range(10, 170)), Reduced(keep + rng_.Range(10, 170)));
    }

    P Somewhere() {
        // Some coordinates exact in binary, so that meetings coincide.
        if (rng_.Chance(0.3)) return origin_ + P{rng_.Below(81) / 8.0, rng_.Below(81) / 8.0};
        return origin_ + P{rng_.Range(0, 10), rng_.Range(0, 10)};
    }
    double Angle() { return rng_.Chance(0.2) ? 90.0 * rng_.Below(4) : rng_.Range(0, 360); }

    // Off touching by nothing or a hair, either way.
    double Hair() {
        const double v[] = {0, 0, 1e-10, 1e-9, 2e-8};
        const double d = v[rng_.Below(5)];
        return rng_.Chance(0.5) ? d : -d;
    }

    // The point of a curve at angle t (degrees, the curve's own angle).
    static P On(const TCurve& k, double t) {
        const double a = t / kDeg, ka = k.ka / kDeg;
        const P local{k.r * std::cos(a), k.r * k.he * std::sin(a)};
        return k.c + Turned(local, ka);
    }
    // The curve's unit normal at angle t (outwards for he > 0).
    static P NormalAt(const TCurve& k, double t) {
        const double a = t / kDeg, ka = k.ka / kDeg;
        const P local{std::cos(a) / k.r, std::sin(a) / (k.r * k.he)};
        const P n = Turned(local, ka);
        return (1 / Len(n)) * n;
    }

    bool PickLine(P& a, P& b) {
        if (lines_.empty()) return false;
        const auto& l = lines_[static_cast<std::size_t>(rng_.Below(static_cast<int>(lines_.size())))];
        a = l.first;
        b = l.second;
        return true;
    }
    bool PickCurve(TCurve& k) {
        if (curves_.empty()) return false;
        k = curves_[static_cast<std::size_t>(rng_.Below(static_cast<int>(curves_.size())))];
        return true;
    }
    // An angle on the curve: its ends are among the choices.
    double AngleOn(const TCurve& k) {
        if (k.whole) return Angle();
        double sweep = Reduced(k.ea - k.sa);
        if (sweep == 0) sweep = 360;
        switch (rng_.Below(4)) {
            case 0: return k.sa;
            case 1: return k.ea;
            default: return k.sa + rng_.Range(0, sweep);
        }
    }

    // A line touching a circle (or an arc through the touching point), a
    // hair inside or outside; sometimes it ends at the touching point.
    void TangentLine() {
        const P c = Somewhere();
        const double r = rng_.Range(0.5, 4), t = Angle();
        CircleHolding(c, r, t);
        TangentTo({c, r, 0, 0, 1, 0, true}, t);
    }
    void TangentTo(const TCurve& k, double t) {
        const P n = NormalAt(k, t), at = On(k, t) + Hair() * n, along = Left(n);
        const double a = rng_.Chance(0.2) ? 0 : rng_.Range(0.5, 3), b = rng_.Range(0.5, 3);
        Line(at - a * along, at + b * along);
    }

    // A circle of radius 1000 whose rim runs through the square, touched by
    // a line: 1e-10 inside, its two crossings lie about 9e-4 apart.
    void BigTangent() {
        const double t = Angle();
        const P mid = origin_ + P{5, 5};
        const P c = mid - 1000 * Unit(t / kDeg);
        CircleHolding(c, 1000, t);
        TangentTo({c, 1000, 0, 0, 1, 0, true}, t);
    }

    void TangentCircles() {
        const P c = Somewhere();
        const double ra = rng_.Range(1, 4), t = Angle();
        CircleHolding(c, ra, t);
        const double rb = rng_.Range(0.3, 0.9) * ra;
        const bool inside = rng_.Chance(0.5);
        const P cb = c + (inside ? ra - rb + Hair() : ra + rb + Hair()) * Unit(t / kDeg);
        CircleHolding(cb, rb, inside ? t : t + 180);
    }

    // On one circle (the same circle twice, an arc of it) or about one
    // centre (nothing to cut).
    void Concentric() {
        TCurve k;
        if (!PickCurve(k) || k.he != 1) return Circle(Somewhere(), rng_.Range(0.5, 3));
        switch (rng_.Below(3)) {
            case 0: return Circle(k.c, k.r);
            case 1: return Arc(k.c, k.r, rng_.Range(0, 360), rng_.Range(0, 360));
            default: return Circle(k.c, k.r * rng_.Range(0.3, 1.6));
        }
    }

    // An arc whose end lies on a line (at its end, its middle or anywhere),
    // a hair off it.
    void ArcEndingOnLine() {
        P a, b;
        if (!PickLine(a, b)) return Line(Somewhere(), Somewhere());
        const double s = rng_.Below(3) == 0 ? 0.0 : rng_.Chance(0.5) ? 0.5 : rng_.Uniform();
        const P d = b - a;
        const double len = Len(d);
        P q = a + s * d;
        if (len > 0) q = q + (Hair() / len) * Left(d);
        EndArcAt(q);
    }
    // An arc with one end at q: its centre anywhere around it.
    void EndArcAt(P q) {
        const double rho = rng_.Range(0.5, 3), psi = Angle();
        const P c = q + rho * Unit(psi / kDeg);
        const double at = Reduced(psi + 180), sweep = rng_.Range(20, 200);
        if (rng_.Chance(0.5))
            Arc(c, rho, at, Reduced(at + sweep));
        else
            Arc(c, rho, Reduced(at - sweep), at);
    }

    // An arc or a line with an end on a curve (on an arc's end among others).
    void ArcEndingOnCurve() {
        TCurve k;
        if (!PickCurve(k)) return Circle(Somewhere(), rng_.Range(0.5, 3));
        const double t = AngleOn(k);
        const P q = On(k, t) + Hair() * NormalAt(k, t);
        if (rng_.Chance(0.7)) return EndArcAt(q);
        Line(q, q + rng_.Range(0.5, 3) * Unit(Angle() / kDeg));
    }

    // A wall (slanting or not) with a door: the swing from the wall to the
    // leaf's end, the wall whole or open between the jambs.
    void Door() {
        const double dir = Angle(), len = rng_.Range(5, 8), dw = rng_.Range(0.8, 1.5);
        const P a = Somewhere(), u = Unit(dir / kDeg), n = Left(u), b = a + len * u;
        const double at = rng_.Range(0.5, len - dw - 0.5);
        const P j0 = a + at * u, j1 = a + (at + dw) * u;
        if (rng_.Chance(0.5)) {
            Line(a, j0);
            Line(j1, b);
        } else {
            Line(a, b);
        }
        if (rng_.Chance(0.5)) {
            Line(j0, j0 + dw * n);
            Arc(j0, dw, Reduced(dir), Reduced(dir + 90));
        } else {
            Line(j1, j1 + dw * n);
            Arc(j1, dw, Reduced(dir + 90), Reduced(dir + 180));
        }
    }

    // Two lines from a corner at an angle, and a fillet tangent to both that
    // ends at the tangent points; the lines start there or at the corner.
    void Fillet() {
        const P k = Somewhere();
        const double alpha = Angle(), theta = rng_.Chance(0.3) ? 90 : rng_.Range(30, 150);
        const double f = rng_.Range(0.2, 2), half = theta / 2 / kDeg;
        const P u = Unit(alpha / kDeg), v = Unit((alpha + theta) / kDeg);
        const double reach = f / std::tan(half);
        const P c = k + (f / std::sin(half)) * Unit((alpha + theta / 2) / kDeg);
        const double from = rng_.Chance(0.6) ? reach : 0;
        Line(k + from * u, k + (reach + rng_.Range(0.5, 3)) * u);
        Line(k + from * v, k + (reach + rng_.Range(0.5, 3)) * v);
        Arc(c, f, Reduced(alpha + theta + 90), Reduced(alpha + 270));
    }

    // An ellipse or an arc of one, flat, tall or mirrored, tilted or not,
    // with a line across it, a circle across it or a line touching it.
    void Ellipse() {
        const double hes[] = {0.3, 0.5, 1.7, -0.6, 0.8};
        const double kas[] = {0, 30, 90, rng_.Range(0, 360)};
        const P c = Somewhere();
        const double r = rng_.Range(1, 4), he = hes[rng_.Below(5)], ka = kas[rng_.Below(4)];
        const double sa = Angle(), ea = rng_.Chance(0.4) ? sa : Angle();
        Arc(c, r, sa, ea, he, ka);
        const TCurve k{c, r, sa, ea, he, ka, sa == ea};
        switch (rng_.Below(3)) {
            case 0: {
                const P from = c + rng_.Range(0, 1) * Unit(Angle() / kDeg);
                return Line(from, On(k, AngleOn(k)) + rng_.Range(0.5, 2) * Unit(Angle() / kDeg));
            }
            case 1: {
                const P near = On(k, AngleOn(k)) + rng_.Range(-1, 1) * Unit(Angle() / kDeg);
                return Circle(near, rng_.Range(0.5, 2.5));
            }
            default: return TangentTo(k, AngleOn(k));
        }
    }

    // Crossings near 0 and 360 degrees: a curve whose start, end or seam is
    // at or near 0, crossed by a ray from its centre a hair from 0.
    void NearZero() {
        const P c = Somewhere();
        const double r = rng_.Range(0.5, 4);
        const double starts[] = {0, 360, 359.9999999999, 1e-10, 300, 350};
        const double sa = starts[rng_.Below(6)];
        switch (rng_.Below(3)) {
            case 0: Circle(c, r); break;
            case 1: Arc(c, r, sa, rng_.Range(10, 120)); break;  // sa > ea: across 0
            default: Arc(c, r, sa, rng_.Chance(0.5) ? 360 : 0); break;
        }
        const double tiny[] = {0, 1e-7, 1e-9, 1e-12, -1e-12, -1e-9, -1e-7};
        const P d = Unit(tiny[rng_.Below(7)] / kDeg);
        Line(c + 0.5 * r * d, c + 1.5 * r * d);
    }

    // A circle met at one point (a line ending on it from outside) or at two
    // (a chord, or two lines ending on it).
    void MetOnceOrTwice() {
        const P c = Somewhere();
        const double r = rng_.Range(0.5, 4);
        Circle(c, r);
        auto endingOn = [&](double t) {
            const P d = Unit(t / kDeg), q = c + (r + Hair()) * d;
            Line(q + rng_.Range(0.3, 2) * Unit((t + rng_.Range(-60, 60)) / kDeg), q);
        };
        switch (rng_.Below(3)) {
            case 0: return endingOn(Angle());
            case 1: {
                const double t = Angle();
                endingOn(t);
                return endingOn(t + rng_.Range(20, 340));
            }
            default: return Line(c + 1.5 * r * Unit(Angle() / kDeg), c + 1.5 * r * Unit(Angle() / kDeg));
        }
    }

    // Arcs and a whole circle with he = -1: the curve's angle runs clockwise.
    void Mirrored() {
        const P c = Somewhere();
        const double r = rng_.Range(0.5, 4), sa = Angle();
        Arc(c, r, sa, rng_.Chance(0.3) ? sa : Angle(), -1, rng_.Chance(0.5) ? 0 : Angle());
        const P from = c + rng_.Range(0, 0.5 * r) * Unit(Angle() / kDeg);
        Line(from, c + rng_.Range(1.1 * r, 2 * r) * Unit(Angle() / kDeg));
    }

    // A point as a line: on a curve, at a curve's end, or on a line.
    void ZeroLength() {
        TCurve k;
        P a, b, q = Somewhere();
        if (rng_.Chance(0.6) && PickCurve(k))
            q = On(k, AngleOn(k));
        else if (PickLine(a, b))
            q = a + rng_.Uniform() * (b - a);
        Line(q, q);
    }

    // Entities that neither cut nor are cut, across the square.
    void NoTarget() {
        const P c = Somewhere();
        TJwwEntAttr dimension = Attr();
        dimension.Attr |= 4;
        const double inf = std::numeric_limits<double>::infinity();
        switch (rng_.Below(10)) {
            case 0: return Circle(c, rng_.Range(1, 4), &dimension);
            case 1: return Arc(c, rng_.Range(1, 4), Angle(), Angle(), 1, 0, &dimension);
            case 2: return Line(Somewhere(), Somewhere(), 0, &dimension);
            case 3: return Circle(c, rng_.Chance(0.5) ? 0 : 1e-11);
            case 4: return Arc(c, rng_.Range(1, 4), Angle(), Angle(), rng_.Chance(0.5) ? 0 : -1e-11, 0);
            case 5: return Circle({1e101, c.y}, 3);
            case 6: return Arc(c, inf, 0, 90);
            case 7: return Line(c, {c.x, 1e150});
            // So flat that it folds onto itself within the tolerance.
            case 8: return Arc(c, 20, Angle(), Angle(), 1e-9, Angle());
            default: return Arc(c, 2, 10, 100, 1, std::numeric_limits<double>::quiet_NaN());
        }
    }

    // A segment of a host's curve: a target only with the curve switch.
    void LineOfCurve() { Line(Somewhere(), Somewhere(), 1 + rng_.Below(3)); }

    TJGdata& jg_;
    TRng rng_;
    P origin_{0, 0};
    std::vector<std::pair<P, P>> lines_;
    std::vector<TCurve> curves_;
};

}  // namespace

void MakeTrickyCurves(TJGdata& jg, int n, std::uint64_t seed) {
    TTrickyCurves t(jg, seed);
    const int start = jg.EntN;
    while (jg.EntN - start < n) t.Feature();
}
