// The arc mode's cut points: each target's boxes for an index, a cut point
// of a target and the lists of all of them, and the thinning that decides
// where a target is cut. Shared by the step (ArcStep.cpp) and its closure
// (ArcClosure.cpp).
#pragma once

#include <algorithm>
#include <cmath>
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
inline TShape SegShape(const TSeg& s) { return LineShape(s.x1, s.y1, s.x2, s.y2); }

// A cut point of one target, and its partner.
struct TCutRec {
    int target;
    int partner;
    double t;
    TArcPoint p;
    double tol;  // the pair's
};

// A worker's cut points, in blocks that are filled and never moved: a
// growing vector would copy them again and again, each time into fresh
// pages.
class TCutSink {
public:
    // `expect`: the records the first block has room for.
    explicit TCutSink(std::size_t expect = 0) : next_(std::clamp(expect, std::size_t{64}, kMaxBlock)) {}

    void Take(int a, int b, const TMeeting& m) {
        for (int k = 0; k < m.nA; ++k) Push(TCutRec{a, b, m.onA[k].t, m.onA[k].p, m.onA[k].tol});
        for (int k = 0; k < m.nB; ++k) Push(TCutRec{b, a, m.onB[k].t, m.onB[k].p, m.onB[k].tol});
    }
    void Push(const TCutRec& c) {
        if (blocks_.empty() || blocks_.back().size() == blocks_.back().capacity()) NewBlock();
        blocks_.back().push_back(c);
    }

    const std::vector<std::vector<TCutRec>>& Blocks() const { return blocks_; }
    void Clear() { std::vector<std::vector<TCutRec>>().swap(blocks_); }

private:
    // 5 MB: large enough for huge pages.
    static constexpr std::size_t kMaxBlock = std::size_t{1} << 17;
    void NewBlock();

    std::vector<std::vector<TCutRec>> blocks_;
    std::size_t next_;
};

// The cut points of all targets, grouped by target (cuts[first[k]] up to
// cuts[first[k + 1]]), each group sorted along it: parameter, then partner,
// then point, so that equal parameters come in one fixed order, whichever
// worker found which point.
struct TCutLists {
    std::vector<TCutRec> cuts;
    std::vector<std::size_t> first;

    // Takes the sinks' points (and empties the sinks), on up to `workers`
    // cores.
    TCutLists(std::vector<TCutSink>& sinks, std::size_t targets, unsigned workers = 1);

    // Adds cut points, each group sorted again where some were added.
    void Add(const std::vector<TCutRec>& more);

    // Keeps of each group its first keep[k] records only, in memory of
    // their size.
    void KeepFirst(const std::vector<std::size_t>& keep);

private:
    void SortTarget(std::size_t k);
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
