// The arc mode's cut points: each target's boxes for an index, a cut point
// of a target and the lists of all of them, and the thinning that decides
// where a target is cut. Shared by the step (ArcStep.cpp) and its closure
// (ArcClosure.cpp).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <vector>

#include "ArcMeet.h"
#include "ArcShape.h"
#include "ArcTargets.h"
#include "CutGeometry.h"
#include "PairWalk.h"

namespace cutting::arcs {

// The index: a line is one box; a curve is up to five, one for each
// run between the angles where x or y turns back, so that a large circle
// around a dense floor meets only the cells along its rim. A box is held as
// the diagonal of a segment, which the pair index widens by kCrossGrid; the
// rest of the tolerance is added here, with room for the rounding of the
// curve's points.
constexpr double kBoxShare = 3 * kArcTextShare;

inline TSeg DiagonalOf(double x0, double y0, double x1, double y1, double m) {
    const double e = kBoxShare * m;
    return TSeg{std::min(x0, x1) - e, std::min(y0, y1) - e, std::max(x0, x1) + e, std::max(y0, y1) + e};
}

// Adds the boxes of a target: a line's, or one for each run of a curve
// between the angles where x or y turns back. With more `pieces`, a line
// is cut into that many and each run into its share of them (at least
// one): a run's x and y only rise or fall, so the box of its two end
// points holds it.
void AddBoxes(const TShape& s, std::vector<TSeg>& out, int pieces = 1);

using TItemIndex = TPairIndex<TSeg, TEveryRecord>;

// Items and points are walked in blocks of this many.
constexpr int kBlock = 1024;

// A line target's shape from its segment.
TShape SegShape(const TSeg& s);

// A cut point of one target, and its partner.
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

// The written angles of an arc piece from dFrom to dTo degrees along the
// parent from its start. The piece that keeps the parent's place keeps its
// sa; every other starts in [0, 360) and ends its span later.
struct TAngles {
    double sa, ea;
};
TAngles PieceAngles(const TShape& s, double dFrom, double dTo, bool keepsStart);

// A piece whose two angles are written as one text would be read back as a
// whole ellipse: it is never made.
bool OneText(const TAngles& a);

inline double Degrees(double t) { return t / kRadPerDeg; }

// Keeps, of one target's sorted cut points, those farther than the
// tolerance from the last kept and from the target's ends (a closed
// curve's across its seam too), moved to the front; returns how many. A
// closed curve with one point left stays whole.
//
// With `effective`, also tells for each of the n points as given whether
// the target is cut at its place: a point dropped beside a kept one is, a
// point at an end or on a closed curve left whole is not. With `from`, also
// tells where each kept point stood among the n as given.
std::size_t Thin(const TShape& s, TCutRec* c, std::size_t n, char* effective = nullptr,
                 std::uint32_t* from = nullptr);
// The same for target k.
std::size_t Thin(const TArcTargets& targets, int k, TCutRec* c, std::size_t n, char* effective = nullptr);

}  // namespace cutting::arcs
