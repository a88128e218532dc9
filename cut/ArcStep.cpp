// The arc mode's step: every meeting of two targets found once, on the
// drawing as read and on all cores; then each target's cut points sorted
// along it, thinned so that no piece is shorter than the tolerance, and the
// target split once. Nothing is tested twice, so the step always ends and
// keeps no memories; the order of the cut points is fixed by their
// parameters and partners, so no result depends on the threads.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "ArcCutting.h"
#include "ArcMeet.h"
#include "ArcTargets.h"
#include "BigBuffer.h"
#include "CutGrid.h"
#include "LayoutExtent.h"
#include "LoopStatus.h"
#include "MyFunc.h"
#include "OnCores.h"
#include "PairWalk.h"

using namespace cutting;
using namespace cutting::arcs;

namespace {

// ---- The index: a line is one box; a curve is up to five, one for each
// run between the angles where x or y turns back, so that a large circle
// around a dense floor meets only the cells along its rim. A box is held as
// the diagonal of a segment, which the pair index widens by kCrossGrid; the
// rest of the tolerance is added here, with room for the rounding of the
// curve's points.
constexpr double kBoxShare = 3 * kArcTextShare;

TSeg DiagonalOf(double x0, double y0, double x1, double y1, double m) {
    const double e = kBoxShare * m;
    return TSeg{std::min(x0, x1) - e, std::min(y0, y1) - e, std::max(x0, x1) + e, std::max(y0, y1) + e};
}

// Adds the boxes of a target: a line's, or one for each run of a curve
// between the angles where x or y turns back. With more `pieces`, a line
// is cut into that many and each run into its share of them (at least
// one): a run's x and y only rise or fall, so the box of its two end
// points holds it.
void AddBoxes(const TShape& s, std::vector<TSeg>& out, int pieces = 1) {
    if (s.IsLine()) {
        TArcPoint prev{s.x1, s.y1};
        for (int k = 1; k <= pieces; ++k) {
            const TArcPoint p = k == pieces ? TArcPoint{s.x2, s.y2} : PointAt(s, static_cast<double>(k) / pieces);
            out.push_back(DiagonalOf(prev.x, prev.y, p.x, p.y, s.m));
            prev = p;
        }
        return;
    }
    // The curve's own angles where dx/dt or dy/dt is zero, as parameters.
    const double turns[2] = {math::Atan2(-s.sn * s.he, s.ca), math::Atan2(s.ca * s.he, s.sn)};
    double at[6];
    int n = 0;
    at[n++] = 0;
    for (const double base : turns) {
        for (const double t : {base, base + kPi}) {
            const double p = std::fmod(std::fmod(t - s.sa, kTwoPi) + kTwoPi, kTwoPi);
            if (p > 0 && p < s.sweep) at[n++] = p;
        }
    }
    for (int k = 2; k < n; ++k)  // at most four: an insertion sort
        for (int m = k; m > 1 && at[m - 1] > at[m]; --m) std::swap(at[m - 1], at[m]);
    at[n++] = s.sweep;
    TArcPoint prev = PointAt(s, at[0]);
    for (int k = 1; k < n; ++k) {
        const double span = at[k] - at[k - 1];
        const int sub = pieces == 1 ? 1 : std::max(1, static_cast<int>(std::ceil(pieces * span / s.sweep)));
        for (int q = 1; q <= sub; ++q) {
            const TArcPoint p = PointAt(s, q == sub ? at[k] : at[k - 1] + span * q / sub);
            out.push_back(DiagonalOf(prev.x, prev.y, p.x, p.y, s.m));
            prev = p;
        }
    }
}

// The items of the index, in the order of the first grid cell of their
// boxes, so that the walks of neighbouring items read neighbouring memory:
// each item's box (as a diagonal), a line item's segment, and its target
// (the target's number times two, plus one when the target has several
// items); and each target's items.
class TItems {
public:
    explicit TItems(const TArcTargets& t) {
        std::vector<TSeg> boxes;
        std::vector<int> of;
        std::vector<int> count(t.Count() + 1, 0);
        for (std::size_t k = 0; k < t.Count(); ++k) {
            const std::size_t before = boxes.size();
            AddBoxes(t.Shape(k), boxes);
            of.resize(boxes.size(), static_cast<int>(k));
            count[k + 1] = static_cast<int>(boxes.size() - before);
        }
        const std::size_t n = boxes.size();
        TLayoutExtent extent;
        for (const TSeg& b : boxes) extent.Add(Widened(b));
        TCutGrid cells;
        cells.Reset(extent.Box(), n / 2 + 1);
        std::vector<int> cell(n);
        std::vector<std::size_t> start(cells.CellCount() + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            cell[i] = cells.FirstCell(cells.FineCells(Widened(boxes[i])));
            ++start[static_cast<std::size_t>(cell[i]) + 1];
        }
        for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        box_.resize(n);
        line_.resize(n);
        owner_.resize(n);
        for (std::size_t k = 1; k < count.size(); ++k) count[k] += count[k - 1];
        first_ = count;
        at_.resize(n);
        std::vector<int> next(count.begin(), count.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t p = start[static_cast<std::size_t>(cell[i])]++;
            const std::size_t k = static_cast<std::size_t>(of[i]);
            box_[p] = boxes[i];
            if (t.IsLine(k)) {
                const TJwwEntLine& l = t.Line(k);
                line_[p] = TSeg{l.x1, l.y1, l.x2, l.y2};
            }
            owner_[p] = 2 * of[i] + (first_[k + 1] - first_[k] > 1 ? 1 : 0);
            at_[static_cast<std::size_t>(next[k]++)] = static_cast<int>(p);
        }
    }

    const std::vector<TSeg>& Boxes() const { return box_; }
    int Size() const { return static_cast<int>(box_.size()); }
    int Target(int i) const { return owner_[static_cast<std::size_t>(i)] >> 1; }
    const TSeg& LineOf(int i) const { return line_[static_cast<std::size_t>(i)]; }

    // Calls f(i) for each item i of target k.
    template <class F>
    void ForItemsOf(int k, F f) const {
        for (int p = first_[static_cast<std::size_t>(k)]; p < first_[static_cast<std::size_t>(k) + 1]; ++p)
            f(at_[static_cast<std::size_t>(p)]);
    }

    // The targets in the order of their first items: neighbours in the
    // drawing come close together.
    std::vector<int> TargetsInPlace() const {
        std::vector<int> order;
        std::vector<char> seen(first_.size() - 1, 0);
        for (const int o : owner_) {
            const std::size_t k = static_cast<std::size_t>(o >> 1);
            if (!seen[k]) order.push_back(static_cast<int>(k));
            seen[k] = 1;
        }
        return order;
    }

    // Items i of target a and j of target b are the first pair of the two
    // targets' items whose boxes meet, so each pair of targets is met once.
    bool FirstMeeting(int i, int j, int a, int b) const {
        if (((owner_[static_cast<std::size_t>(i)] | owner_[static_cast<std::size_t>(j)]) & 1) == 0) return true;
        for (int p = first_[static_cast<std::size_t>(a)]; p < first_[static_cast<std::size_t>(a) + 1]; ++p) {
            const TCutBox bp = Widened(box_[static_cast<std::size_t>(at_[static_cast<std::size_t>(p)])]);
            for (int q = first_[static_cast<std::size_t>(b)]; q < first_[static_cast<std::size_t>(b) + 1]; ++q)
                if (!Apart(bp, Widened(box_[static_cast<std::size_t>(at_[static_cast<std::size_t>(q)])])))
                    return at_[static_cast<std::size_t>(p)] == i && at_[static_cast<std::size_t>(q)] == j;
        }
        return false;
    }

private:
    std::vector<TSeg> box_, line_;
    std::vector<int> owner_;
    std::vector<int> first_, at_;
};

using TItemIndex = TPairIndex<TSeg, TEveryRecord>;

// Items are walked in blocks of this many.
constexpr int kBlock = 1024;

TShape SegShape(const TSeg& s) {
    TShape out;
    LineShape(TJwwEntLine{{}, 0, s.x1, s.y1, s.x2, s.y2}, out);
    return out;
}

// Calls sink[worker].Take(a, b, meeting) for every pair of targets a < b
// whose meeting cuts, on all cores. Sink needs Take only.
template <class Sink>
void MeetAll(const TArcTargets& targets, const TItems& items, const TItemIndex& index, TLoopStatus& progress,
             TStage stage, std::vector<Sink>& sinks) {
    const int n = items.Size();
    const int blocks = (n + kBlock - 1) / kBlock;
    std::vector<TPairWalk> walks(sinks.size());
    std::atomic<int> done{0};
    RunOnCores(blocks, static_cast<unsigned>(sinks.size()), [&](unsigned worker, int b, bool reporting) {
        TPairWalk& walk = walks[worker];
        Sink& sink = sinks[worker];
        TMeeting meeting;
        const int last = std::min(n, (b + 1) * kBlock);
        for (int i = b * kBlock; i < last; ++i) {
            const int oi = items.Target(i);
            index.Prefetch(n, i + 1);
            walk.ForEach(index, items.Boxes()[static_cast<std::size_t>(i)], i, n, TPairs::kEachOnce, [&](int j) {
                const int oj = items.Target(j);
                if (oi == oj) return true;
                const bool iFirst = oi < oj;
                const int a = iFirst ? oi : oj, c = iFirst ? oj : oi;
                if (!items.FirstMeeting(iFirst ? i : j, iFirst ? j : i, a, c)) return true;
                const std::size_t ua = static_cast<std::size_t>(a), uc = static_cast<std::size_t>(c);
                const bool lineA = targets.IsLine(ua), lineC = targets.IsLine(uc);
                const TSeg& la = items.LineOf(iFirst ? i : j);
                const TSeg& lc = items.LineOf(iFirst ? j : i);
                if (lineA && lineC && LinesFarApart(la.x1, la.y1, la.x2, la.y2, lc.x1, lc.y1, lc.x2, lc.y2)) return true;
                const TShape sa = lineA ? SegShape(la) : targets.Shape(ua);
                const TShape sc = lineC ? SegShape(lc) : targets.Shape(uc);
                Meet(sa, sc, meeting);
                if (meeting.Counts()) sink.Take(a, c, meeting);
                return true;
            });
        }
        const int now = done.fetch_add(last - b * kBlock) + (last - b * kBlock);
        if (reporting) progress.Step(stage, now, n);
    });
    progress.Step(stage, n, n);
}

// ---- Cutting. A cut point of one target, and its partner.
struct TCutRec {
    int target;
    int partner;
    double t;
    TArcPoint p;
    double tol;  // the pair's
};

struct TCutSink {
    std::vector<TCutRec> cuts;
    void Take(int a, int b, const TMeeting& m) {
        for (int k = 0; k < m.nA; ++k) cuts.push_back(TCutRec{a, b, m.onA[k].t, m.onA[k].p, m.onA[k].tol});
        for (int k = 0; k < m.nB; ++k) cuts.push_back(TCutRec{b, a, m.onB[k].t, m.onB[k].p, m.onB[k].tol});
    }
};

// The cut points of all targets, grouped by target (cuts[first[k]] up to
// cuts[first[k + 1]]), each group sorted along its target: parameter, then
// partner, then point, so that equal parameters come in one fixed order.
struct TCutLists {
    std::vector<TCutRec> cuts;
    std::vector<std::size_t> first;

    TCutLists(std::vector<TCutSink>& sinks, std::size_t targets) : first(targets + 1, 0) {
        for (const TCutSink& s : sinks)
            for (const TCutRec& c : s.cuts) ++first[static_cast<std::size_t>(c.target) + 1];
        for (std::size_t k = 0; k < targets; ++k) first[k + 1] += first[k];
        cuts.resize(first[targets]);
        std::vector<std::size_t> at(first.begin(), first.end() - 1);
        for (TCutSink& s : sinks) {
            for (const TCutRec& c : s.cuts) cuts[at[static_cast<std::size_t>(c.target)]++] = c;
            std::vector<TCutRec>().swap(s.cuts);
        }
        for (std::size_t k = 0; k < targets; ++k) SortTarget(k);
    }

    // Adds cut points, each group sorted again where some were added.
    void Add(const std::vector<TCutRec>& more) {
        const std::size_t targets = first.size() - 1;
        std::vector<std::size_t> added(targets + 1, 0);
        for (const TCutRec& c : more) ++added[static_cast<std::size_t>(c.target) + 1];
        std::vector<std::size_t> now(targets + 1, 0);
        for (std::size_t k = 0; k < targets; ++k) now[k + 1] = now[k] + (first[k + 1] - first[k]) + added[k + 1];
        std::vector<TCutRec> all(now[targets]);
        std::vector<std::size_t> at(targets);
        for (std::size_t k = 0; k < targets; ++k) {
            std::copy(cuts.begin() + static_cast<std::ptrdiff_t>(first[k]),
                      cuts.begin() + static_cast<std::ptrdiff_t>(first[k + 1]),
                      all.begin() + static_cast<std::ptrdiff_t>(now[k]));
            at[k] = now[k] + (first[k + 1] - first[k]);
        }
        for (const TCutRec& c : more) all[at[static_cast<std::size_t>(c.target)]++] = c;
        cuts.swap(all);
        first.swap(now);
        for (std::size_t k = 0; k < targets; ++k)
            if (added[k + 1] > 0) SortTarget(k);
    }

    // Keeps of each group its first keep[k] records only, in memory of
    // their size.
    void KeepFirst(const std::vector<std::size_t>& keep) {
        std::vector<TCutRec> kept;
        kept.reserve(std::accumulate(keep.begin(), keep.end(), std::size_t{0}));
        for (std::size_t k = 0; k + 1 < first.size(); ++k) {
            const auto from = cuts.begin() + static_cast<std::ptrdiff_t>(first[k]);
            first[k] = kept.size();
            kept.insert(kept.end(), from, from + static_cast<std::ptrdiff_t>(keep[k]));
        }
        first.back() = kept.size();
        cuts.swap(kept);
    }

private:
    void SortTarget(std::size_t k) {
        std::sort(cuts.begin() + static_cast<std::ptrdiff_t>(first[k]),
                  cuts.begin() + static_cast<std::ptrdiff_t>(first[k + 1]), [](const TCutRec& x, const TCutRec& y) {
                      if (x.t != y.t) return x.t < y.t;
                      if (x.partner != y.partner) return x.partner < y.partner;
                      if (x.p.x != y.p.x) return x.p.x < y.p.x;
                      return x.p.y < y.p.y;
                  });
    }
};

// ---- The written angles of an arc piece from dFrom to dTo degrees along
// the parent from its start. The piece that keeps the parent's place keeps
// its sa; every other starts in [0, 360) and ends its span later.
double Reduce360(double d) {
    double r = std::fmod(d, 360.0);
    if (r < 0) r += 360;
    return r >= 360 ? 0.0 : r;
}

struct TAngles {
    double sa, ea;
};

TAngles PieceAngles(const TShape& s, double dFrom, double dTo, bool keepsStart) {
    if (keepsStart) return TAngles{s.saDeg, s.saDeg + dTo};
    const double sa = Reduce360(s.saDeg + dFrom);
    return TAngles{sa, sa + (dTo - dFrom)};
}

// A piece whose two angles are written as one text would be read back as a
// whole ellipse: it is never made.
bool OneText(const TAngles& a) { return FloatText(a.sa) == FloatText(a.ea); }

double Degrees(double t) { return t / kRadPerDeg; }

// Keeps, of one target's sorted cut points, those farther than the
// tolerance from the last kept and from the target's ends (a closed
// curve's across its seam too), moved to the front; returns how many. A
// closed curve with one point left stays whole.
//
// With `effective`, also tells for each of the n points as given whether
// the target is cut at its place: a point dropped beside a kept one is, a
// point at an end or on a closed curve left whole is not.
std::size_t Thin(const TShape& s, TCutRec* c, std::size_t n, char* effective = nullptr) {
    auto tol = [](const TCutRec& r) { return r.tol; };
    char ignored = 0;
    auto flag = [&](std::size_t i) -> char& { return effective ? effective[i] : ignored; };
    TArcPoint ends[2];
    const int ne = EndsOf(s, ends);
    const bool arc = !s.IsLine();
    std::size_t kept = 0;
    std::size_t lastKeptFrom = 0;  // the given position of the last kept
    for (std::size_t i = 0; i < n; ++i) {
        const double ti = tol(c[i]);
        flag(i) = 0;
        if (ne == 2 && (Dist(c[i].p, ends[0]) <= ti || Dist(c[i].p, ends[1]) <= ti)) continue;
        if (arc && kept == 0 && !s.closed && OneText(PieceAngles(s, 0, Degrees(c[i].t), true))) continue;
        flag(i) = 1;
        if (kept > 0 && Dist(c[i].p, c[kept - 1].p) <= std::max(ti, tol(c[kept - 1]))) continue;
        if (arc && kept > 0 && OneText(PieceAngles(s, Degrees(c[kept - 1].t), Degrees(c[i].t), false))) continue;
        lastKeptFrom = i;
        c[kept++] = c[i];
    }
    if (s.closed) {
        while (kept >= 2 && (Dist(c[kept - 1].p, c[0].p) <= std::max(tol(c[kept - 1]), tol(c[0])) ||
                             OneText(PieceAngles(s, Degrees(c[kept - 1].t), Degrees(c[0].t) + 360, false))))
            --kept;
        if (kept < 2) {
            kept = 0;
            for (std::size_t i = 0; i < n; ++i) flag(i) = 0;
        }
    } else if (arc && kept > 0 && OneText(PieceAngles(s, Degrees(c[kept - 1].t), s.sweepDeg, false))) {
        // The last kept lies at the end, as its text goes.
        flag(lastKeptFrom) = 0;
        --kept;
    }
    return kept;
}

std::size_t Thin(const TArcTargets& targets, int k, TCutRec* c, std::size_t n, char* effective = nullptr) {
    return Thin(targets.Shape(static_cast<std::size_t>(k)), c, n, effective);
}

// ---- Closure. Every point a target keeps (a piece's end to be) is a place
// of every other target within the tolerance of it: one that passes there
// without being cut there gets a cut at the point's foot. Otherwise a
// piece's end written there would lie on that target, and a second run would
// cut it (three figures meeting within the tolerance, such as a line
// crossing another where that one touches a circle, or a fan of lines at
// shallow angles). New points are themselves such places; the rounds stop
// when none is added, or after kCloseRounds.
constexpr int kCloseRounds = 8;

// What the closure's cheap bound reads of a target, in one place: a line's
// ends (x1, y1, x2, y2 in v), or a curve's centre, radius, flatness and the
// cosine and sine of its tilt; and its largest coordinate or radius.
struct TReach {
    double v[6];
    double m;
    bool line;

    explicit TReach(const TShape& s) : v{}, m(s.m), line(s.IsLine()) {
        if (line) {
            v[0] = s.x1, v[1] = s.y1, v[2] = s.x2, v[3] = s.y2;
        } else {
            v[0] = s.cx, v[1] = s.cy, v[2] = s.r, v[3] = std::fabs(s.he), v[4] = s.ca, v[5] = s.sn;
        }
    }
};

// A lower bound of the distance from p to a target. Its rounding is far
// below half a tolerance, so a bound above 1.5 tolerances means that
// Nearest finds the target farther than the tolerance too.
double DistanceAtLeast(const TReach& s, const TArcPoint& p) {
    if (s.line) {
        const double x1 = s.v[0], y1 = s.v[1], dx = s.v[2] - x1, dy = s.v[3] - y1;
        const double length = math::Hypot(dx, dy);
        if (length == 0) return Dist(p, TArcPoint{x1, y1});
        return std::fabs(dx * (p.y - y1) - dy * (p.x - x1)) / length;
    }
    const double dx = p.x - s.v[0], dy = p.y - s.v[1], r = s.v[2], he = s.v[3];
    // Every point of the curve lies between its two axes' circles.
    const double d = math::Hypot(dx, dy);
    const double ring = std::max(d - r * std::max(1.0, he), r * std::min(1.0, he) - d);
    // Scaled to make the curve the unit circle, the plane shrinks nowhere
    // more than by the shorter axis: a distance u from the unit circle
    // there is at least u times the shorter axis here.
    const double qx = s.v[4] * dx + s.v[5] * dy, qy = -s.v[5] * dx + s.v[4] * dy;
    const double u = std::fabs(math::Hypot(qx / r, qy / (r * he)) - 1);
    return std::max(std::max(ring, r * std::min(1.0, he) * u), 0.0);
}

// The points each target keeps after thinning, grouped by target and sorted
// along it as in TCutLists.
struct TKeptPoints {
    std::vector<TCutRec> cuts;
    std::vector<std::size_t> first;

    // Target k keeps a point within tol of point p, whose parameter is t;
    // it is looked for among those whose parameters lie within w of t.
    bool HasNear(std::size_t k, double t, const TArcPoint& p, double tol, double w, bool closed) const {
        const TCutRec* b = cuts.data() + first[k];
        const TCutRec* e = cuts.data() + first[k + 1];
        auto scan = [&](double lo, double hi) {
            const TCutRec* c = std::lower_bound(b, e, lo, [](const TCutRec& r, double v) { return r.t < v; });
            for (; c != e && c->t <= hi; ++c)
                if (Dist(c->p, p) <= tol) return true;
            return false;
        };
        if (scan(t - w, t + w)) return true;
        return closed && ((t - w < 0 && scan(t - w + kTwoPi, kTwoPi)) || (t + w > kTwoPi && scan(0, t + w - kTwoPi)));
    }
};

// The closure's index: each target's boxes (AddBoxes) cut finer the more
// points it keeps, about one box for two of them, so that a point's walk
// meets what passes near it rather than every long slanting line or large
// arc whose box holds it. Targets go by their places (TClosure).
class TChunks {
public:
    static constexpr std::size_t kMaxPieces = 1 << 12;

    TChunks(const TArcTargets& t, const TKeptPoints& kept, const std::vector<int>& order) : first_(order.size() + 1, 0) {
        for (std::size_t p = 0; p < order.size(); ++p) {
            const TShape s = t.Shape(static_cast<std::size_t>(order[p]));
            const std::size_t keeps = kept.first[p + 1] - kept.first[p];
            AddBoxes(s, boxes_, Pieces(s, keeps));
            place_.resize(boxes_.size(), static_cast<int>(p));
            first_[p + 1] = boxes_.size();
        }
    }

    // About one box for two kept points; a line along an axis has a thin
    // box already, and a slanting one needs the more pieces the wider its
    // box is against its length.
    static int Pieces(const TShape& s, std::size_t keeps) {
        double share = 1;
        if (s.IsLine()) {
            const double w = std::fabs(s.x2 - s.x1), h = std::fabs(s.y2 - s.y1);
            share = std::max(w, h) > 0 ? std::min(w, h) / std::max(w, h) : 0;
        }
        const double pieces = std::ceil(share * static_cast<double>(keeps / 2));
        return static_cast<int>(std::clamp(pieces, 1.0, static_cast<double>(kMaxPieces)));
    }

    const std::vector<TSeg>& Boxes() const { return boxes_; }
    int Size() const { return static_cast<int>(boxes_.size()); }
    int Place(int j) const { return place_[static_cast<std::size_t>(j)]; }
    // The chunks of the target at place p are First(p) up to First(p + 1).
    std::size_t First(std::size_t p) const { return first_[p]; }

private:
    std::vector<TSeg> boxes_;
    std::vector<int> place_;
    std::vector<std::size_t> first_;
};

// The rounds of closure over the cut lists. A round looks only where the
// last one changed what a target keeps: at the kept points of such a
// target (against every target near them), and at the kept points of
// other targets near it (against it). Where neither changed, the answer is
// the last round's: nothing, or cuts that the lists already hold and that
// thinning drops (the same cut twice is thinned as once, so adding it again
// would change no piece, count or mark).
class TClosure {
public:
    // `order`: the targets in the order of their places in the drawing.
    // Everything the closure keeps per target goes by place, so that the
    // targets a walk meets, neighbours of each other, are read from
    // neighbouring memory.
    TClosure(const TArcTargets& targets, std::vector<int> order, const TCutTuning& tuning, unsigned workers)
        : targets_(targets), order_(std::move(order)), place_(order_.size()), tuning_(tuning), workers_(workers) {
        reach_.reserve(order_.size());
        for (std::size_t p = 0; p < order_.size(); ++p) {
            place_[static_cast<std::size_t>(order_[p])] = static_cast<int>(p);
            reach_.emplace_back(targets.Shape(static_cast<std::size_t>(order_[p])));
        }
    }

    void Close(TCutLists& lists) {
        const std::size_t nt = targets_.Count();
        std::vector<char> grown(nt, 1);  // by place, as below
        for (int round = 0; round < kCloseRounds; ++round) {
            const std::vector<char> changed = Rethin(lists, grown);
            if (round == 0) {
                chunks_ = std::make_unique<TChunks>(targets_, kept_, order_);
                index_ = std::make_unique<TItemIndex>(chunks_->Boxes(), TEveryRecord{});
                index_->Lay(-1, chunks_->Size(), tuning_);
            } else if (std::find(changed.begin(), changed.end(), 1) == changed.end()) {
                break;
            }
            std::vector<std::vector<TCutRec>> found(workers_);
            LookAtChanged(changed, found);
            if (round > 0) LookNearChanged(changed, found);
            std::vector<TCutRec> added;
            for (const std::vector<TCutRec>& f : found) added.insert(added.end(), f.begin(), f.end());
            if (added.empty()) break;
            // The same points in one order, whichever worker found which.
            std::sort(added.begin(), added.end(), [](const TCutRec& x, const TCutRec& y) {
                if (x.target != y.target) return x.target < y.target;
                if (x.t != y.t) return x.t < y.t;
                return x.partner < y.partner;
            });
            grown.assign(nt, 0);
            for (const TCutRec& c : added) grown[static_cast<std::size_t>(place_[static_cast<std::size_t>(c.target)])] = 1;
            lists.Add(added);
        }
    }

private:
    // A point to look at: its position in kept_, and its target's place.
    struct TLook {
        std::size_t at;
        int place;
    };

    // The kept points of the targets whose lists grew made anew; the
    // others' stay as they were. Returns which targets' kept points changed.
    std::vector<char> Rethin(const TCutLists& lists, const std::vector<char>& grown) {
        const std::size_t nt = targets_.Count();
        const bool first = kept_.first.empty();
        std::vector<char> changed(nt, 0);
        TKeptPoints next;
        next.first.assign(nt + 1, 0);
        next.cuts.reserve(first ? lists.cuts.size() : kept_.cuts.size() + lists.cuts.size() / 8);
        for (std::size_t p = 0; p < nt; ++p) {
            const std::size_t at = next.cuts.size();
            if (grown[p]) {
                const std::size_t k = static_cast<std::size_t>(order_[p]);
                next.cuts.insert(next.cuts.end(), lists.cuts.begin() + static_cast<std::ptrdiff_t>(lists.first[k]),
                                 lists.cuts.begin() + static_cast<std::ptrdiff_t>(lists.first[k + 1]));
                next.cuts.resize(at + Thin(ShapeOf(p), next.cuts.data() + at, next.cuts.size() - at));
                changed[p] = first || !SameKept(next.cuts.data() + at, next.cuts.size() - at, p);
            } else {
                next.cuts.insert(next.cuts.end(), kept_.cuts.begin() + static_cast<std::ptrdiff_t>(kept_.first[p]),
                                 kept_.cuts.begin() + static_cast<std::ptrdiff_t>(kept_.first[p + 1]));
            }
            next.first[p + 1] = next.cuts.size();
        }
        kept_ = std::move(next);
        return changed;
    }

    // The target at place p kept these n points before.
    bool SameKept(const TCutRec* c, std::size_t n, std::size_t p) const {
        if (kept_.first[p + 1] - kept_.first[p] != n) return false;
        const TCutRec* old = kept_.cuts.data() + kept_.first[p];
        for (std::size_t i = 0; i < n; ++i)
            if (c[i].t != old[i].t || c[i].partner != old[i].partner || c[i].p.x != old[i].p.x ||
                c[i].p.y != old[i].p.y || c[i].tol != old[i].tol)
                return false;
        return true;
    }

    // The cut that kept point c (m: its target's largest coordinate) asks
    // of the target at place p (shape s), if any: when that passes within
    // the tolerance of c, away from its ends, with no kept point within the
    // tolerance of the foot.
    void Ask(const TCutRec& c, double m, std::size_t p, const TShape& s, std::vector<TCutRec>& out) const {
        const double tol = Tolerance(std::max(m, s.m));
        const TNearest f = Nearest(s, c.p);
        if (f.dist > tol) return;
        TArcPoint ends[2];
        const int ne = EndsOf(s, ends);
        if (ne == 2 && (Dist(f.foot, ends[0]) <= tol || Dist(f.foot, ends[1]) <= tol)) return;
        // Parameters further apart than this put points further apart than
        // the tolerance.
        const double speed = s.IsLine() ? Dist(ends[0], ends[1]) : s.r * std::min(1.0, std::fabs(s.he));
        if (kept_.HasNear(p, f.t, f.foot, tol, 1.01 * tol / speed, s.closed)) return;
        out.push_back(TCutRec{order_[p], c.target, f.t, f.foot, tol});
    }

    // The kept points of the targets for which `pick` is true, in the order
    // of the targets' places.
    std::vector<TLook> Look(const std::vector<char>& changed, char pick) const {
        std::vector<TLook> look;
        for (std::size_t p = 0; p < changed.size(); ++p)
            if (changed[p] == pick)
                for (std::size_t i = kept_.first[p]; i < kept_.first[p + 1]; ++i)
                    look.push_back(TLook{i, static_cast<int>(p)});
        return look;
    }

    // Asks every target near each point of `look` for the cut it needs, on
    // all cores; near(walk, box, f) calls f(j) for the chunks j whose boxes
    // may meet `box` (more do no harm: DistanceAtLeast and Nearest turn
    // them away).
    template <class Near>
    void LookAt(const std::vector<TLook>& look, Near near, std::vector<std::vector<TCutRec>>& found) const {
        std::vector<TPairWalk> walks(workers_);
        const std::size_t block = kBlock;
        const int blocks = static_cast<int>((look.size() + block - 1) / block);
        RunOnCores(blocks, workers_, [&](unsigned worker, int b, bool) {
            std::vector<int> asked;  // places
            const std::size_t last = std::min(look.size(), (static_cast<std::size_t>(b) + 1) * block);
            for (std::size_t i = static_cast<std::size_t>(b) * block; i < last; ++i) {
                const TCutRec& c = kept_.cuts[look[i].at];
                const int own = look[i].place;
                const double m = reach_[static_cast<std::size_t>(own)].m;
                asked.clear();
                near(walks[worker], DiagonalOf(c.p.x, c.p.y, c.p.x, c.p.y, m), [&](int j) {
                    const int p = chunks_->Place(j);
                    if (p == own) return;
                    const TReach& s = reach_[static_cast<std::size_t>(p)];
                    if (DistanceAtLeast(s, c.p) <= 1.5 * Tolerance(std::max(m, s.m))) asked.push_back(p);
                });
                std::sort(asked.begin(), asked.end());
                asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
                for (const int p : asked)
                    Ask(c, m, static_cast<std::size_t>(p), ShapeOf(static_cast<std::size_t>(p)), found[worker]);
            }
        });
    }

    // The kept points of the changed targets against every target near them.
    void LookAtChanged(const std::vector<char>& changed, std::vector<std::vector<TCutRec>>& found) const {
        const int n = chunks_->Size();
        LookAt(
            Look(changed, 1),
            [&](TPairWalk& walk, const TSeg& box, auto f) {
                walk.ForEach(*index_, box, -1, n, TPairs::kLater, [&](int j) {
                    f(j);
                    return true;
                });
            },
            found);
    }

    // The kept points of the other targets against the changed ones, found
    // through an index of the changed targets' chunks alone (a list, when
    // they are few).
    void LookNearChanged(const std::vector<char>& changed, std::vector<std::vector<TCutRec>>& found) const {
        std::vector<TSeg> boxes;
        std::vector<int> chunk;
        for (std::size_t p = 0; p < changed.size(); ++p)
            if (changed[p])
                for (std::size_t j = chunks_->First(p); j < chunks_->First(p + 1); ++j) {
                    boxes.push_back(chunks_->Boxes()[j]);
                    chunk.push_back(static_cast<int>(j));
                }
        const int n = static_cast<int>(boxes.size());
        if (n < kFewChunks) {
            LookAt(
                Look(changed, 0),
                [&](TPairWalk&, const TSeg& box, auto f) {
                    const TCutBox b = Widened(box);
                    for (int q = 0; q < n; ++q)
                        if (!Apart(b, Widened(boxes[static_cast<std::size_t>(q)]))) f(chunk[static_cast<std::size_t>(q)]);
                },
                found);
            return;
        }
        TItemIndex index(boxes, TEveryRecord{});
        index.Lay(-1, n, tuning_);
        LookAt(
            Look(changed, 0),
            [&](TPairWalk& walk, const TSeg& box, auto f) {
                walk.ForEach(index, box, -1, n, TPairs::kLater, [&](int q) {
                    f(chunk[static_cast<std::size_t>(q)]);
                    return true;
                });
            },
            found);
    }

    // Up to this many chunks are tried one by one rather than through an
    // index.
    static constexpr int kFewChunks = 16;

    // The shape of the target at place p; a line's made from its reach, just
    // read by the walk.
    TShape ShapeOf(std::size_t p) const {
        const TReach& r = reach_[p];
        return r.line ? SegShape(TSeg{r.v[0], r.v[1], r.v[2], r.v[3]})
                      : targets_.Shape(static_cast<std::size_t>(order_[p]));
    }

    const TArcTargets& targets_;
    const std::vector<int> order_;  // the target at each place
    std::vector<int> place_;        // the place of each target
    const TCutTuning tuning_;
    const unsigned workers_;
    std::vector<TReach> reach_;  // by place
    TKeptPoints kept_;           // grouped by place
    std::unique_ptr<TChunks> chunks_;
    std::unique_ptr<TItemIndex> index_;
};

// Every cut point of every target, found on all cores, grouped by target and
// sorted along it, and closed over (TClosure). The index of the meetings is
// gone before the closure's is made.
TCutLists FindCuts(const TArcTargets& targets, const TCutOptions& options, TLoopStatus& progress, TStage stage) {
    const unsigned workers = CoreWorkers(options.tuning.workers);
    std::vector<int> order;
    TCutLists lists = [&] {
        std::vector<TCutSink> sinks(workers);
        // Room for about three cuts a target, as address space only: pages
        // are taken as they are written, and the vectors are not copied
        // again and again while they grow.
        for (TCutSink& sink : sinks) sink.cuts.reserve(3 * targets.Count() / workers + 16);
        const TItems items(targets);
        const int n = items.Size();
        // One item meets nothing (and an index of fewer than two is not laid).
        if (n < 2) return TCutLists(sinks, targets.Count());
        TItemIndex index(items.Boxes(), TEveryRecord{});
        index.Lay(-1, n, options.tuning);
        MeetAll(targets, items, index, progress, stage, sinks);
        order = items.TargetsInPlace();
        return TCutLists(sinks, targets.Count());
    }();
    if (!order.empty()) TClosure(targets, std::move(order), options.tuning, workers).Close(lists);
    return lists;
}

// Thins every target's cut points (each group's kept points first, as Thin
// leaves them) and calls take(cut) for each cut point at whose place its
// target is cut. Returns how many each target keeps.
template <class Take>
std::vector<std::size_t> ForEachEffectiveCut(const TArcTargets& targets, TCutLists& lists, Take take) {
    std::vector<std::size_t> kept(targets.Count(), 0);
    std::vector<TCutRec> given;
    std::vector<char> effective;
    for (std::size_t k = 0; k < targets.Count(); ++k) {
        TCutRec* c = lists.cuts.data() + lists.first[k];
        const std::size_t n = lists.first[k + 1] - lists.first[k];
        given.assign(c, c + n);
        effective.assign(n, 0);
        kept[k] = Thin(targets, static_cast<int>(k), c, n, effective.data());
        for (std::size_t i = 0; i < n; ++i)
            if (effective[i]) take(given[i]);
    }
    return kept;
}

// ---- Splitting into the model.
class TSplitter {
public:
    TSplitter(TJGdata& jg, const TArcTargets& targets, const TCutLists& lists, const std::vector<std::size_t>& kept)
        : jg_(jg), targets_(targets), lists_(lists), kept_(kept) {}

    void Target(std::size_t k, int entry) {
        const std::size_t n = kept_[k];
        if (n == 0) return;
        const TCutRec* c = lists_.cuts.data() + lists_.first[k];
        const TJwwEntNo e = targets_.Entity(k);
        const TShape s = targets_.Shape(k);
        if (e.yn == ynLine) return Line(static_cast<std::size_t>(e.no), c, n);
        if (e.yn == ynCircle) return Closed(s, CircleAsArc(jg_.EntCirc[static_cast<std::size_t>(e.no)]), c, n, entry, -1);
        if (s.closed) return Closed(s, jg_.EntArc[static_cast<std::size_t>(e.no)], c, n, -1, e.no);
        OpenArc(s, static_cast<std::size_t>(e.no), c, n);
    }

private:
    void Line(std::size_t i, const TCutRec* c, std::size_t n) {
        TJwwEntLine& l = jg_.EntLine[i];
        const TJwwEntLine parent = l;
        l.x2 = c[0].p.x;
        l.y2 = c[0].p.y;
        for (std::size_t k = 0; k < n; ++k) {
            TJwwEntLine piece = parent;
            piece.x1 = c[k].p.x;
            piece.y1 = c[k].p.y;
            if (k + 1 < n) {
                piece.x2 = c[k + 1].p.x;
                piece.y2 = c[k + 1].p.y;
            }
            jg_.SetEntNo(ynLine, jg_.EntLineN);
            ++jg_.EntLineN;
            GrowByBlock(jg_.EntLine, jg_.EntLineN);
            jg_.EntLine[static_cast<std::size_t>(jg_.EntLineN) - 1] = piece;
        }
    }

    int AddArc(const TJwwEntArc& a) {
        ++jg_.EntArcN;
        GrowByBlock(jg_.EntArc, jg_.EntArcN);
        jg_.EntArc[static_cast<std::size_t>(jg_.EntArcN) - 1] = a;
        return jg_.EntArcN - 1;
    }

    static TJwwEntArc With(TJwwEntArc a, const TAngles& g) {
        a.sa = g.sa;
        a.ea = g.ea;
        return a;
    }

    void OpenArc(const TShape& s, std::size_t i, const TCutRec* c, std::size_t n) {
        const TJwwEntArc parent = jg_.EntArc[i];
        jg_.EntArc[i] = With(parent, PieceAngles(s, 0, Degrees(c[0].t), true));
        for (std::size_t k = 0; k < n; ++k) {
            const double to = k + 1 < n ? Degrees(c[k + 1].t) : s.sweepDeg;
            jg_.SetEntNo(ynArc, AddArc(With(parent, PieceAngles(s, Degrees(c[k].t), to, false))));
        }
    }

    // A circle or whole ellipse: n >= 2 arcs, the first from its first cut
    // point, in place of the entity: a circle's first arc takes the
    // circle's index entry; an ellipse's is written over its own record.
    void Closed(const TShape& s, TJwwEntArc parent, const TCutRec* c, std::size_t n, int circleEntry, int arc) {
        auto piece = [&](std::size_t k) {
            const double to = k + 1 < n ? Degrees(c[k + 1].t) : Degrees(c[0].t) + 360;
            return With(parent, PieceAngles(s, Degrees(c[k].t), to, false));
        };
        if (circleEntry >= 0)
            jg_.EntNo[static_cast<std::size_t>(circleEntry)] = TJwwEntNo{ynArc, AddArc(piece(0))};
        else
            jg_.EntArc[static_cast<std::size_t>(arc)] = piece(0);
        for (std::size_t k = 1; k < n; ++k) jg_.SetEntNo(ynArc, AddArc(piece(k)));
    }

    TJGdata& jg_;
    const TArcTargets& targets_;
    const TCutLists& lists_;
    const std::vector<std::size_t>& kept_;
};

// The target of each line, circle and arc of the model (-1: none).
struct TTargetOf {
    std::vector<int> line, circle, arc;
    explicit TTargetOf(const TJGdata& jg, const TArcTargets& t)
        : line(static_cast<std::size_t>(jg.EntLineN), -1),
          circle(static_cast<std::size_t>(jg.EntCircN), -1),
          arc(static_cast<std::size_t>(jg.EntArcN), -1) {
        for (std::size_t k = 0; k < t.Count(); ++k) {
            const TJwwEntNo e = t.Entity(k);
            List(e.yn)[static_cast<std::size_t>(e.no)] = static_cast<int>(k);
        }
    }
    std::vector<int>& List(int yn) { return yn == ynLine ? line : yn == ynCircle ? circle : arc; }
    int Of(const TJwwEntNo& e) const {
        const std::vector<int>& l = e.yn == ynLine ? line : e.yn == ynCircle ? circle : arc;
        if (e.yn != ynLine && e.yn != ynCircle && e.yn != ynArc) return -1;
        return e.no >= 0 && static_cast<std::size_t>(e.no) < l.size() ? l[static_cast<std::size_t>(e.no)] : -1;
    }
};


}  // namespace

// Each target's cut points, thinned: the first kept[k] of target k's group
// are where it is cut. `print` tells the model they were found on.
class TArcFound {
public:
    TArcFound(std::uint64_t p, TCutLists l) : print(p), lists(std::move(l)) {}
    std::uint64_t print;
    TCutLists lists;
    std::vector<std::size_t> kept;
};

namespace {

// A hash of all that makes the targets: the curve switch, and the numbers
// and attribute bits of every line, circle and arc, in list order.
std::uint64_t TargetsPrint(const TJGdata& jg, bool curves) {
    std::uint64_t h = 0xcbf29ce484222325u;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001b3u; };
    auto real = [&mix](double v) { mix(std::bit_cast<std::uint64_t>(v)); };
    mix(curves);
    mix(static_cast<std::uint64_t>(jg.EntLineN));
    for (int i = 0; i < jg.EntLineN; ++i) {
        const TJwwEntLine& l = jg.EntLine[static_cast<std::size_t>(i)];
        for (const double v : {l.x1, l.y1, l.x2, l.y2}) real(v);
        mix(static_cast<std::uint64_t>(l.att.Attr) << 32 ^ static_cast<std::uint32_t>(l.CrvNo));
    }
    mix(static_cast<std::uint64_t>(jg.EntCircN));
    for (int i = 0; i < jg.EntCircN; ++i) {
        const TJwwEntCircle& c = jg.EntCirc[static_cast<std::size_t>(i)];
        for (const double v : {c.cx, c.cy, c.cr}) real(v);
        mix(static_cast<std::uint64_t>(c.att.Attr));
    }
    mix(static_cast<std::uint64_t>(jg.EntArcN));
    for (int i = 0; i < jg.EntArcN; ++i) {
        const TJwwEntArc& a = jg.EntArc[static_cast<std::size_t>(i)];
        for (const double v : {a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}) real(v);
        mix(static_cast<std::uint64_t>(a.att.Attr));
    }
    return h;
}

}  // namespace

bool IsTargetCircle(const TJwwEntCircle& c) {
    TShape s;
    return ShapeOfCircle(c, s);
}

bool IsTargetArc(const TJwwEntArc& a) {
    TShape s;
    return ShapeOfArc(a, s);
}

int CountArcTargets(const TJGdata& jg, const TCutOptions& options, TStatusDisplay& status) {
    TLoopStatus progress(status);
    const int n = CountSelectedFigures(jg);
    progress.Step(TStage::TargetCount, 0, n);
    const int sum = static_cast<int>(TArcTargets(jg, options.curves).Count());
    progress.Step(TStage::TargetCount, n, n);
    progress.Finish();
    return sum;
}

int CountArcCrossings(const TJGdata& jg, const TCutOptions& options, TStatusDisplay& status, TArcFoundPtr* keep) {
    TLoopStatus progress(status);
    const TArcTargets targets(jg, options.curves);
    auto found = std::make_shared<TArcFound>(TargetsPrint(jg, options.curves),
                                             FindCuts(targets, options, progress, TStage::CrossingCount));
    // A pair counts when one of the two is cut at its meeting: a line that
    // ends on a circle and nothing else does not, as the circle stays whole.
    std::vector<std::uint64_t> pairs;
    found->kept = ForEachEffectiveCut(targets, found->lists, [&](const TCutRec& c) {
        const auto lo = static_cast<std::uint64_t>(std::min(c.target, c.partner));
        const auto hi = static_cast<std::uint64_t>(std::max(c.target, c.partner));
        pairs.push_back(lo << 32 | hi);
    });
    std::sort(pairs.begin(), pairs.end());
    const auto distinct = std::unique(pairs.begin(), pairs.end()) - pairs.begin();
    progress.Finish();
    if (keep) {
        // The cut needs the points kept only.
        found->lists.KeepFirst(found->kept);
        *keep = std::move(found);
    }
    return static_cast<int>(distinct);
}

TCrossMarks FindArcCrossMarks(const TJGdata& jg, const TCutOptions& options, std::size_t maxMarks) {
    TNullStatus quiet;
    TLoopStatus progress(quiet);
    const TArcTargets targets(jg, options.curves);
    TCutLists lists = FindCuts(targets, options, progress, TStage::CrossingCount);
    // The places of the counted meetings: a crossing cuts both at one point,
    // marked once.
    TCrossMarks out;
    ForEachEffectiveCut(targets, lists, [&](const TCutRec& c) { out.points.push_back(TCrossMark{c.p.x, c.p.y}); });
    std::sort(out.points.begin(), out.points.end(),
              [](const TCrossMark& a, const TCrossMark& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    out.points.erase(std::unique(out.points.begin(), out.points.end(),
                                 [](const TCrossMark& a, const TCrossMark& b) { return a.x == b.x && a.y == b.y; }),
                     out.points.end());
    out.complete = out.points.size() <= maxMarks;
    if (!out.complete) out.points.resize(maxMarks);
    return out;
}

void CutAtArcCrossings(TJGdata& jg, const TCutOptions& options, TStatusDisplay& status, const TArcFoundPtr& found) {
    TLoopStatus progress(status);
    progress.Step(TStage::CutStart);
    const TArcTargets targets(jg, options.curves);
    const std::uint64_t print = TargetsPrint(jg, options.curves);
    TArcFoundPtr use = found && found->print == print && found->kept.size() == targets.Count() ? found : nullptr;
    if (!use) {
        auto made = std::make_shared<TArcFound>(print, FindCuts(targets, options, progress, TStage::Cutting));
        made->kept.resize(targets.Count());
        for (std::size_t k = 0; k < targets.Count(); ++k)
            made->kept[k] = Thin(targets, static_cast<int>(k), made->lists.cuts.data() + made->lists.first[k],
                                 made->lists.first[k + 1] - made->lists.first[k]);
        use = std::move(made);
    }
    std::size_t pieces = 0;
    for (const std::size_t k : use->kept) pieces += k;
    // The lists as the block rule leaves them at their counts, with room
    // for the pieces, so that they are not copied again and again.
    GrowByBlock(jg.EntLine, jg.EntLineN);
    GrowByBlock(jg.EntArc, jg.EntArcN);
    bigbuffer::ReserveAdvised(jg.EntLine, static_cast<std::size_t>(jg.EntLineN) + pieces + 1000);
    bigbuffer::ReserveAdvised(jg.EntArc, static_cast<std::size_t>(jg.EntArcN) + pieces + 1000);
    bigbuffer::ReserveAdvised(jg.EntNo, static_cast<std::size_t>(jg.EntN) + pieces + 1000);
    const TTargetOf targetOf(jg, targets);
    TSplitter split(jg, targets, use->lists, use->kept);
    const int entries = jg.EntN;
    for (int e = 0; e < entries; ++e) {
        const int k = targetOf.Of(jg.EntNo[static_cast<std::size_t>(e)]);
        if (k >= 0) split.Target(static_cast<std::size_t>(k), e);
    }
    progress.Finish();
    jg.EntLine.resize(static_cast<std::size_t>(jg.EntLineN));
    jg.EntArc.resize(static_cast<std::size_t>(jg.EntArcN));
}
