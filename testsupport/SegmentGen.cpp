/*
 * Generates seeded line sets for tests and benchmarks, so the same seed repeats the same lines.
 * Most makers append lines through AddLine with PlainAttr attributes, building sparse random
 * strokes, jittered grids, clusters of small grids, hatching, multi-scale sheets, far strays, and
 * lines drawn from a few repeated values. TTricky builds near-degenerate cases against the lines
 * already present. ShuffleLines and SortLinesSpatially reorder the existing lines in place, so the
 * order of calls changes the result.
 */
#include "SegmentGen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

std::uint64_t TRng::Next() {
    // Adds a fixed odd step to the state, then mixes it with xor-shifts and multiplies; the state
    // alone decides the sequence.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// Takes the top 53 bits scaled by 2^-53, giving a double in [0, 1) that is a multiple of 2^-53.
double TRng::Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

// lo plus a fraction of the span (hi - lo).
double TRng::Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

// n must be positive; the result lies in 0..n-1.
int TRng::Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

void AddLine(TJGdata& jg, double x1, double y1, double x2, double y2, const TJwwEntAttr& att,
             int crvNo) {
    // AddEntityRecord supplies the new record and keeps its count; only the fields below are set
    // here.
    TJwwEntLine& l = AddEntityRecord(jg, ynLine, jg.EntLineN, jg.EntLine);
    l.att = att;
    l.CrvNo = crvNo;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
}

namespace {

// Side of the square that the full-size makers fill.
constexpr double kSide = 100000.0;

// Attribute flags keep their defaults. Only layer group and layer (0..15), colour (1..9) and line
// type (1..9) vary.
TJwwEntAttr PlainAttr(TRng& rng) {
    TJwwEntAttr a;
    a.LGrp = rng.Below(16);
    a.Lay = rng.Below(16);
    a.Col = 1 + rng.Below(9);
    a.Ltp = 1 + rng.Below(9);
    return a;
}

}  // namespace

namespace {

void SparseIn(TJGdata& jg, int n, double side, std::uint64_t seed, double crossings) {
    TRng rng(seed);
    // The chance that two random strokes cross is about 2·len²/(π·side²), so n strokes cross about
    // n·crossings/2 times, or about crossings per line, away from the edges. For example, n = 1000
    // and crossings = 3 give len ≈ 6865 on side 100000, with about 1500 crossings.
    const double len = side * std::sqrt(crossings * std::numbers::pi / (2.0 * n));
    for (int k = 0; k < n; ++k) {
        const double cx = rng.Range(0, side), cy = rng.Range(0, side);
        // Angles in [0, π) cover every direction, since a stroke and its reverse are the same
        // line.
        const double t = rng.Range(0, std::numbers::pi);
        const double dx = 0.5 * len * std::cos(t), dy = 0.5 * len * std::sin(t);
        AddLine(jg, cx - dx, cy - dy, cx + dx, cy + dy, PlainAttr(rng));
    }
}

}  // namespace

void MakeSparse(TJGdata& jg, int n, std::uint64_t seed, double crossings) {
    SparseIn(jg, n, kSide, seed, crossings);
}

void MakeGridDrawing(TJGdata& jg, int h, int v, std::uint64_t seed) {
    TRng rng(seed);
    struct L { double x1, y1, x2, y2; };
    std::vector<L> lines;
    // Each line sits in its own slot, jittered by up to 0.3 of the slot, and overhangs the square
    // by 10 to 50 at both ends. Every horizontal line therefore crosses every vertical one, giving
    // h·v crossings.
    const double sh = kSide / h, sv = kSide / v;
    for (int k = 0; k < h; ++k) {
        const double y = (k + 0.5 + rng.Range(-0.3, 0.3)) * sh;
        lines.push_back({rng.Range(-50, -10), y, kSide + rng.Range(10, 50), y});
    }
    for (int k = 0; k < v; ++k) {
        const double x = (k + 0.5 + rng.Range(-0.3, 0.3)) * sv;
        lines.push_back({x, rng.Range(-50, -10), x, kSide + rng.Range(10, 50)});
    }
    // A Fisher–Yates shuffle, so horizontal and vertical lines are interleaved in the model.
    for (std::size_t k = lines.size(); k > 1; --k)
        std::swap(lines[k - 1], lines[static_cast<std::size_t>(rng.Below(static_cast<int>(k)))]);
    for (const L& l : lines) AddLine(jg, l.x1, l.y1, l.x2, l.y2, PlainAttr(rng));
}

void MakeDetail(TJGdata& jg, int h, int v, double side, std::uint64_t seed) {
    TRng rng(seed);
    // The square lies wholly inside the full one when side is at most kSide.
    const double ox = rng.Range(0, kSide - side), oy = rng.Range(0, kSide - side);
    struct L { double x1, y1, x2, y2; };
    std::vector<L> lines;
    for (int k = 0; k < h; ++k) {
        const double y = oy + (k + 0.5 + rng.Range(-0.3, 0.3)) * side / h;
        // Overhangs of 1% to 5% of side keep every horizontal line crossing every vertical one in
        // this square.
        lines.push_back({ox - rng.Range(0.01, 0.05) * side, y, ox + side * rng.Range(1.01, 1.05), y});
    }
    for (int k = 0; k < v; ++k) {
        const double x = ox + (k + 0.5 + rng.Range(-0.3, 0.3)) * side / v;
        lines.push_back({x, oy - rng.Range(0.01, 0.05) * side, x, oy + side * rng.Range(1.01, 1.05)});
    }
    for (std::size_t k = lines.size(); k > 1; --k)
        std::swap(lines[k - 1], lines[static_cast<std::size_t>(rng.Below(static_cast<int>(k)))]);
    for (const L& l : lines) AddLine(jg, l.x1, l.y1, l.x2, l.y2, PlainAttr(rng));
}

void MakeTiles(TJGdata& jg, int parts, std::uint64_t seed) {
    TRng rng(seed);
    for (int p = 0; p < parts; ++p) {
        // Sides run from 10^-4 to 10^-2 of kSide (10 to 1000), so the tiles differ in scale by up
        // to a hundredfold.
        const double side = kSide * std::pow(10.0, rng.Range(-4, -2));
        const int k = 5 + rng.Below(20);
        // Each tile takes its own seed from this generator, so tiles differ while the whole set
        // still repeats for one seed.
        MakeDetail(jg, k, k + rng.Below(5), side, rng.Next());
    }
}

void ShuffleLines(TJGdata& jg, std::uint64_t seed) {
    TRng rng(seed);
    // Shuffles only the line records, in place.
    for (int k = jg.EntLineN; k > 1; --k)
        std::swap(jg.EntLine[static_cast<std::size_t>(k - 1)], jg.EntLine[static_cast<std::size_t>(rng.Below(k))]);
}

namespace {

// The distance along the Hilbert curve of order 16 of the cell (x, y).
std::uint64_t HilbertKey(std::uint32_t x, std::uint32_t y) {
    std::uint64_t d = 0;
    // One step per bit, from the top down. Each step adds s² times the quadrant's place on the
    // curve: (rx, ry) = (0,0), (0,1), (1,1), (1,0) give 0, 1, 2, 3. For example, (65535, 0) adds
    // 3·2^30 in the first step.
    for (std::uint32_t s = 1u << 15; s > 0; s >>= 1) {
        const std::uint32_t rx = (x & s) ? 1 : 0, ry = (y & s) ? 1 : 0;
        d += static_cast<std::uint64_t>(s) * s * ((3 * rx) ^ ry);
        // Turn the quadrant so that the curve inside it starts where it
        // enters; the bits above s no longer matter.
        if (ry == 0) {
            if (rx == 1) {
                x = s - 1 - (x & (s - 1));
                y = s - 1 - (y & (s - 1));
            }
            std::swap(x, y);
        }
    }
    return d;
}

}  // namespace

void SortLinesSpatially(TJGdata& jg) {
    // Orders the lines by the Hilbert key of their midpoints, so lines near each other in the
    // drawing tend to lie near each other in the array.
    const std::size_t n = static_cast<std::size_t>(jg.EntLineN);
    std::vector<double> mx(n), my(n);
    double lox = HUGE_VAL, loy = HUGE_VAL, hix = -HUGE_VAL, hiy = -HUGE_VAL;
    for (std::size_t k = 0; k < n; ++k) {
        const TJwwEntLine& l = jg.EntLine[k];
        // Each end is halved before adding, so two ends near the largest double do not sum to
        // infinity.
        mx[k] = 0.5 * l.x1 + 0.5 * l.x2;
        my[k] = 0.5 * l.y1 + 0.5 * l.y2;
        // The extent comes from finite midpoints only. With none, lo stays above hi and every cell
        // is 0.
        if (std::isfinite(mx[k])) {
            lox = std::min(lox, mx[k]);
            hix = std::max(hix, mx[k]);
        }
        if (std::isfinite(my[k])) {
            loy = std::min(loy, my[k]);
            hiy = std::max(hiy, my[k]);
        }
    }
    // A coordinate to its cell; not a number and beyond the extent clamp to
    // the first or last cell.
    auto cell = [](double v, double lo, double hi) -> std::uint32_t {
        // For example, with extent 0..100, v = 50 gives u = 32768, and v = 100 gives 65536, which
        // clamps to 65535.
        const double u = hi > lo ? (v - lo) / (hi - lo) * 65536.0 : 0.0;
        if (!(u > 0)) return 0;
        return u >= 65535.0 ? 65535u : static_cast<std::uint32_t>(u);
    };
    std::vector<std::pair<std::uint64_t, std::uint32_t>> order(n);
    for (std::size_t k = 0; k < n; ++k)
        order[k] = {HilbertKey(cell(mx[k], lox, hix), cell(my[k], loy, hiy)), static_cast<std::uint32_t>(k)};
    std::sort(order.begin(), order.end());
    std::vector<TJwwEntLine> sorted(n);
    // The records go into a separate vector first, so no source record is overwritten before it is
    // read.
    for (std::size_t k = 0; k < n; ++k) sorted[k] = jg.EntLine[order[k].second];
    std::copy(sorted.begin(), sorted.end(), jg.EntLine.begin());
}

void MakeHatching(TJGdata& jg, int k, std::uint64_t seed) {
    TRng rng(seed);
    // Lines y = x + c clipped to a square area somewhere in the drawing,
    // mirrored (falling) for odd seeds, so that the areas of two consecutive
    // seeds cross each other where they overlap.
    const double side = kSide * rng.Range(0.3, 0.9);
    const double ox = rng.Range(0, kSide - side), oy = rng.Range(0, kSide - side);
    const bool falling = seed % 2 == 1;
    for (int i = 1; i < k; ++i) {
        // c runs over (-side, side) in steps of 2·side/k, giving k-1 lines; u0..u1 is where y = u
        // + c stays within 0..side. For example, k = 4 and i = 1 give c = -side/2, with u from
        // side/2 to side and y from 0 to side/2.
        const double c = side * (2.0 * i / k - 1);
        const double u0 = std::max(0.0, -c), u1 = std::min(side, side - c);
        const double y0 = u0 + c, y1 = u1 + c;
        if (falling)
            AddLine(jg, ox + u0, oy + side - y0, ox + u1, oy + side - y1, PlainAttr(rng));
        else
            AddLine(jg, ox + u0, oy + y0, ox + u1, oy + y1, PlainAttr(rng));
    }
}

namespace {

// Builds the tricky selection feature by feature, each feature placed
// against lines already made.
class TTricky {
public:
    TTricky(TJGdata& jg, std::uint64_t seed, bool wild, double side, double origin)
        : jg_(jg), rng_(seed), wild_(wild), side_(side), origin_(origin) {}

    void Feature() {
        // Of the 13 cases, two go to Random, so it comes up twice as often as each other feature;
        // Wild also falls back to it.
        switch (rng_.Below(13)) {
            case 0: Random(); break;
            case 1: Lattice(); break;
            case 2: NearVertical(); break;
            case 3: NearParallel(); break;
            case 4: TJunction(); break;
            case 5: SharedEnd(); break;
            case 6: Fan(); break;
            case 7: ZeroLength(); break;
            case 8: JustOutside(); break;
            case 9: Collinear(); break;
            case 10: Copy(); break;
            case 11: Random(); break;
            default: Wild(); break;
        }
    }

private:
    struct P { double x, y; };

    // Lengths below are for a square of side 10.
    double Unit() const { return side_ / 10; }

    // Picks either one of 81 steps of 1/8 unit across the 0..10 square, or a uniform value within
    // it.
    double Coord() {
        // Some coordinates exact in binary, so that crossings coincide.
        if (rng_.Chance(0.3)) return origin_ + rng_.Below(81) / 8.0 * Unit();
        return origin_ + rng_.Range(0, 10) * Unit();
    }

    void Add(double x1, double y1, double x2, double y2) {
        TJwwEntAttr a;
        a.Col = 1 + rng_.Below(9);
        a.Lay = rng_.Below(16);
        // Three of the nine entries are 0. The 4 and 4|1 entries set the bit that the cutting
        // oracle's Target rejects, so some lines are not targets.
        const int bits[] = {0, 0, 0, 1, 2, 8, 16, 4, 4 | 1};
        a.Attr = bits[rng_.Below(9)];
        // About 15% of lines get a curve number from 1 to 3.
        const int crv = rng_.Chance(0.15) ? 1 + rng_.Below(3) : 0;
        AddLine(jg_, x1, y1, x2, y2, a, crv);
    }

    bool Pick(P& a, P& b) {
        // With no lines yet, the callers fall back to Random, except ZeroLength, which uses a
        // random point.
        if (jg_.EntLineN == 0) return false;
        const TJwwEntLine& l = jg_.EntLine[static_cast<std::size_t>(rng_.Below(jg_.EntLineN))];
        a = {l.x1, l.y1};
        b = {l.x2, l.y2};
        return true;
    }

    P On(P a, P b, double t) { return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; }

    // Offsets around the two tolerances, both signs.
    double Tiny() {
        const double v[] = {0, 1e-12, 5e-11, 1e-10, 1.0001e-10, 3e-10, 2e-9, 5e-9, 9.9e-9, 1e-8, 1.01e-8, 2e-8};
        const double d = v[rng_.Below(12)];
        return rng_.Chance(0.5) ? d : -d;
    }

    void Random() { Add(Coord(), Coord(), Coord(), Coord()); }

    void Lattice() {
        const double u = Unit();
        // Axis-parallel on the whole-unit grid; a and b may be equal, which gives a zero-length
        // line.
        const double c = origin_ + rng_.Below(11) * u, a = origin_ + rng_.Below(11) * u,
                     b = origin_ + rng_.Below(11) * u;
        if (rng_.Chance(0.5))
            Add(a, c, b, c);
        else
            Add(c, a, c, b);
    }

    // x1 - x2 at the edges of the band that counts as vertical.
    void NearVertical() {
        const double edges[] = {-1.5e-8, 0.5e-8, -1e-8, 1e-8, 0.0, -2e-8, 1.5e-8};
        const double x1 = Coord();
        double x2 = x1 - edges[rng_.Below(7)];
        // Moves x2 by |k| ulps for k in -3..3, upward when k is positive and downward when it is
        // negative. For example, k = 2 steps up twice, and k = 0 does not move it.
        for (int k = rng_.Below(7) - 3; k != 0; k += k > 0 ? -1 : 1)
            x2 = std::nextafter(x2, k > 0 ? HUGE_VAL : -HUGE_VAL);
        Add(x1, Coord(), x2, Coord());
    }

    // A line whose slope differs from an existing one's near the band edges.
    void NearParallel() {
        P a, b;
        // Near-vertical picks are refused because their slope would be huge, and the feature
        // becomes Random.
        if (!Pick(a, b) || std::fabs(b.x - a.x) < 1e-7 * Unit()) return Random();
        const double m = (b.y - a.y) / (b.x - a.x);
        const double deltas[] = {0.5e-8, -1.5e-8, 0.4999e-8, 0.5001e-8, -1.4999e-8, -1.5001e-8, 0.0};
        const double mn = m + deltas[rng_.Below(7)];
        // The centre may lie beyond the picked line's ends (t runs from -0.2 to 1.2), so only the
        // carrying lines need to cross. The left end gets a Tiny offset.
        const P c = On(a, b, rng_.Range(-0.2, 1.2));
        const double w = rng_.Range(0.5, 6) * Unit();
        Add(c.x - w, c.y - mn * w + Tiny(), c.x + w, c.y + mn * w);
    }

    // The end of a new line on (or near) an existing one.
    void TJunction() {
        P a, b;
        if (!Pick(a, b)) return Random();
        // A fifth of the time this is the exact midpoint. The end is then moved by Tiny along the
        // new line's direction, so it lands on, short of or past the picked line.
        const P q = On(a, b, rng_.Chance(0.2) ? 0.5 : rng_.Uniform());
        const double t = rng_.Range(0, 2 * std::numbers::pi), len = rng_.Range(0.1, 5) * Unit();
        const double ux = std::cos(t), uy = std::sin(t), e = Tiny();
        const P end{q.x + e * ux, q.y + e * uy};
        // Either end of the new line may be the touching one.
        if (rng_.Chance(0.5))
            Add(end.x + len * ux, end.y + len * uy, end.x, end.y);
        else
            Add(end.x, end.y, end.x + len * ux, end.y + len * uy);
    }

    void SharedEnd() {
        P a, b;
        if (!Pick(a, b)) return Random();
        // The shared end is copied exactly from the picked line.
        const P s = rng_.Chance(0.5) ? a : b;
        if (rng_.Chance(0.5))
            Add(s.x, s.y, Coord(), Coord());
        else
            Add(Coord(), Coord(), s.x, s.y);
    }

    // Three to six lines through nearly one point at shallow angles.
    void Fan() {
        const P c{Coord(), Coord()};
        const double base = rng_.Range(0, std::numbers::pi);
        const double steps[] = {1e-3, 1e-5, 1e-7, 1e-9};
        const double step = steps[rng_.Below(4)];
        const int k = 3 + rng_.Below(4);
        for (int i = 0; i < k; ++i) {
            const double t = base + i * step;
            const double r1 = rng_.Range(0.2, 4) * Unit(), r2 = rng_.Range(0.2, 4) * Unit();
            // Each line is shifted off the common point by at most a tenth of Tiny, up to 2e-9.
            const double jx = Tiny() * 0.1, jy = Tiny() * 0.1;
            Add(c.x + jx - r1 * std::cos(t), c.y + jy - r1 * std::sin(t),
                c.x + jx + r2 * std::cos(t), c.y + jy + r2 * std::sin(t));
        }
    }

    void ZeroLength() {
        P a, b;
        P q{Coord(), Coord()};
        if (Pick(a, b)) {
            const int k = rng_.Below(3);
            // The point lies on the picked line at random, at its start, or at its midpoint.
            q = k == 0 ? On(a, b, rng_.Uniform()) : k == 1 ? a : On(a, b, 0.5);
        }
        Add(q.x, q.y, q.x, q.y);
    }

    // A line crossing the carrying line of an existing one just beyond its end.
    void JustOutside() {
        P a, b;
        if (!Pick(a, b)) return Random();
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len < 1e-7 * Unit()) return Random();
        const double e = std::fabs(Tiny());
        // q lies e beyond end b along the line's direction; with e = 0 it is that end itself.
        const P q{b.x + e * dx / len, b.y + e * dy / len};
        const double t = rng_.Range(0, std::numbers::pi), r = rng_.Range(0.2, 3) * Unit();
        Add(q.x - r * std::cos(t), q.y - r * std::sin(t), q.x + r * std::cos(t), q.y + r * std::sin(t));
    }

    void Collinear() {
        P a, b;
        if (!Pick(a, b)) return Random();
        // Runs from s to s + u along the picked line's parameter, so the new line may overlap it,
        // extend past it, or lie apart from it.
        const double s = rng_.Range(-0.6, 0.6), u = rng_.Range(0.3, 1.4);
        const P c = On(a, b, s), d = On(a, b, s + u);
        Add(c.x, c.y, d.x, d.y);
    }

    void Copy() {
        P a, b;
        if (!Pick(a, b)) return Random();
        // Half the copies run the other way.
        if (rng_.Chance(0.5))
            Add(a.x, a.y, b.x, b.y);
        else
            Add(b.x, b.y, a.x, a.y);
    }

    void Wild() {
        // Only with wild set, and then one time in five; otherwise the feature is Random.
        if (!wild_ || !rng_.Chance(0.2)) return Random();
        const double far[] = {1e150, -1e150, std::numeric_limits<double>::infinity(), 1e300};
        const double w = far[rng_.Below(4)];
        switch (rng_.Below(3)) {
            case 0: Add(Coord(), Coord(), w, Coord()); break;
            case 1: Add(Coord(), w, Coord(), Coord()); break;
            // Spans -w to w, so with infinity both ends are infinite.
            default: Add(-w, Coord(), w, Coord()); break;
        }
    }

    TJGdata& jg_;
    TRng rng_;
    bool wild_;
    double side_, origin_;
};

}  // namespace

void MakeTricky(TJGdata& jg, int n, std::uint64_t seed, bool wild, double side, double origin) {
    TTricky t(jg, seed, wild, side, origin);
    const int start = jg.EntLineN;
    while (jg.EntLineN - start < n) t.Feature();
}

void MakeScaledDetail(TJGdata& jg, int n, double side, double ox, double oy, std::uint64_t seed) {
    TRng rng(seed);
    // Hatch lines at one angle, evenly spaced across the square, each clipped
    // to it: the line through c + d * normal along (ux, uy).
    const int hatch = n / 2;
    // Angles from 0.2 to 1.4 radians stay below π/2, so ux and uy are both positive.
    const double t = rng.Range(0.2, 1.4);
    const double ux = std::cos(t), uy = std::sin(t);
    const double cx = ox + side / 2, cy = oy + side / 2, reach = side * std::numbers::sqrt2 / 2;
    for (int k = 0; k < hatch; ++k) {
        // The offsets spread evenly over ±reach, the half diagonal, so the lines cover the square
        // from corner to corner. For example, hatch = 4 gives d = reach·(-0.75, -0.25, 0.25,
        // 0.75).
        const double d = reach * (2.0 * (k + 0.5) / hatch - 1);
        const double px = cx - d * uy, py = cy + d * ux;
        // The stretch of the line inside the square (ux and uy are both
        // positive at these angles).
        const double lo = std::max((ox - px) / ux, (oy - py) / uy);
        const double hi = std::min((ox + side - px) / ux, (oy + side - py) / uy);
        // A line that passes beside the square has an empty stretch and is skipped, so fewer than
        // hatch lines may be added.
        if (!(lo < hi)) continue;
        AddLine(jg, px + lo * ux, py + lo * uy, px + hi * ux, py + hi * uy, PlainAttr(rng));
    }
    // The remaining lines are short strokes of 6% of side, centred in the square, which may stick
    // out of it.
    const double len = 0.06 * side;
    for (int k = hatch; k < n; ++k) {
        const double mx = ox + rng.Range(0, side), my = oy + rng.Range(0, side);
        const double a = rng.Range(0, std::numbers::pi);
        const double dx = 0.5 * len * std::cos(a), dy = 0.5 * len * std::sin(a);
        AddLine(jg, mx - dx, my - dy, mx + dx, my + dy, PlainAttr(rng));
    }
}

void MakeMultiScale(TJGdata& jg, int sparse, int perDetail, const std::vector<double>& sides, bool nested,
                    std::uint64_t seed) {
    constexpr double kSheet = 1000;
    // Sparse lines over a sheet of side 1000, at about three crossings per line.
    SparseIn(jg, sparse, kSheet, seed, 3.0);
    // Seeding with seed + 1 keeps the detail placement from repeating SparseIn's draws.
    TRng rng(seed + 1);
    double ox = 0, oy = 0, room = kSheet;  // where the next detail may go
    for (const double side : sides) {
        const double x = ox + rng.Range(0, room - side), y = oy + rng.Range(0, room - side);
        MakeScaledDetail(jg, perDetail, side, x, y, rng.Next());
        // When nested, the next detail is placed inside this one.
        if (nested) {
            ox = x;
            oy = y;
            room = side;
        }
    }
    // Mixes the detail lines with the sparse ones, so no scale sits in one run of the array.
    ShuffleLines(jg, seed);
}

void AddStrays(TJGdata& jg, int k, std::uint64_t seed) {
    // Around the middle of the lines' extent.
    double lo = HUGE_VAL, hi = -HUGE_VAL, loy = HUGE_VAL, hiy = -HUGE_VAL;
    for (int j = 0; j < jg.EntLineN; ++j) {
        const TJwwEntLine& l = jg.EntLine[static_cast<std::size_t>(j)];
        lo = std::min({lo, l.x1, l.x2});
        hi = std::max({hi, l.x1, l.x2});
        loy = std::min({loy, l.y1, l.y2});
        hiy = std::max({hiy, l.y1, l.y2});
    }
    // With no lines, the centre is the origin.
    struct { double cx, cy; } e{jg.EntLineN > 0 ? 0.5 * lo + 0.5 * hi : 0, jg.EntLineN > 0 ? 0.5 * loy + 0.5 * hiy : 0};
    TRng rng(seed);
    for (int s = 0; s < k; ++s) {
        // Each stray lies 10^6 to 10^15 from the centre at any angle and is 1 to 100 long: small
        // lines far from everything else.
        const double d = std::pow(10.0, rng.Range(6, 15)), a = rng.Range(0, 2 * std::numbers::pi);
        const double len = rng.Range(1, 100), b = rng.Range(0, std::numbers::pi);
        const double x = e.cx + d * std::cos(a), y = e.cy + d * std::sin(a);
        AddLine(jg, x, y, x + len * std::cos(b), y + len * std::sin(b), PlainAttr(rng));
    }
}

void MakeFewValues(TJGdata& jg, int n, std::uint64_t seed) {
    TRng rng(seed);
    double values[8];
    // Eight values of magnitude 10^-10 to 10^15, about three in ten negative; the first is then
    // set to 0.
    for (double& v : values) v = (rng.Chance(0.3) ? -1 : 1) * std::pow(10.0, rng.Range(-10, 15));
    values[0] = 0;
    for (int k = 0; k < n; ++k) {
        double c[4];
        // Every coordinate is one of the eight values, so ends often coincide and lines repeat. A
        // line has zero length when both x and both y match, about 1 time in 64.
        for (double& v : c) v = values[rng.Below(8)];
        AddLine(jg, c[0], c[1], c[2], c[3], PlainAttr(rng));
    }
}
