/*
 * Builds a target's index boxes, gathers the cut points that workers push into their sinks into
 * one array grouped and sorted by target, and thins a target's sorted points. A TCutSink fills
 * fixed-capacity blocks. TCutLists counts each sink's records per target, turns the counts into
 * slots, copies the records in on several cores and sorts each group. Add and KeepFirst later grow
 * or shrink the groups, keeping `first` as the offsets of the groups. Thin moves the points it
 * keeps to the front of a group and returns their count.
 */
#include "ArcCuts.h"

#include <cmath>

#include "ArcMath.h"
#include "BigBuffer.h"
#include "MyFunc.h"
#include "OnCores.h"

namespace cutting::arcs {

void AddBoxes(const TShape& s, std::vector<TSeg>& out, int pieces) {
    if (s.IsLine()) {
        TArcPoint prev{s.x1, s.y1};
        for (int k = 1; k <= pieces; ++k) {
            // The last point is the segment's own end rather than PointAt(1), so the last box
            // reaches the stored end exactly.
            const TArcPoint p = k == pieces ? TArcPoint{s.x2, s.y2} : PointAt(s, static_cast<double>(k) / pieces);
            out.push_back(DiagonalOf(prev.x, prev.y, p.x, p.y, s.m));
            prev = p;
        }
        return;
    }
    // The curve's own angles where dx/dt or dy/dt is zero, as parameters.
    const double turns[2] = {math::Atan2(-s.sn * s.he, s.ca), math::Atan2(s.ca * s.he, s.sn)};
    // Room for 0, up to four turning parameters (two bases, each also half a turn later) and the
    // sweep.
    double at[6];
    int n = 0;
    at[n++] = 0;
    for (const double base : turns) {
        for (const double t : {base, base + kPi}) {
            // The parameter relative to sa, brought into [0, 2 pi): for t - sa = -1 the inner fmod
            // gives -1, and adding 2 pi gives about 5.28. Only turns strictly inside the sweep
            // split a run.
            const double p = std::fmod(std::fmod(t - s.sa, kTwoPi) + kTwoPi, kTwoPi);
            if (p > 0 && p < s.sweep) at[n++] = p;
        }
    }
    // at[0] is 0, the least, so the sort starts at index 2 and the m > 1 bound leaves it in place.
    for (int k = 2; k < n; ++k)  // at most four: an insertion sort
        for (int m = k; m > 1 && at[m - 1] > at[m]; --m) std::swap(at[m - 1], at[m]);
    at[n++] = s.sweep;
    TArcPoint prev = PointAt(s, at[0]);
    for (int k = 1; k < n; ++k) {
        const double span = at[k] - at[k - 1];
        // A run gets its share of pieces by its part of the sweep, rounded up: with 4 pieces over
        // a sweep of pi, a run of pi/3 gets ceil(1.33) = 2. The total may exceed pieces.
        const int sub = pieces == 1 ? 1 : std::max(1, static_cast<int>(std::ceil(pieces * span / s.sweep)));
        for (int q = 1; q <= sub; ++q) {
            const TArcPoint p = PointAt(s, q == sub ? at[k] : at[k - 1] + span * q / sub);
            out.push_back(DiagonalOf(prev.x, prev.y, p.x, p.y, s.m));
            prev = p;
        }
    }
}

// The first block gets the constructor's clamped size, each later one kMaxBlock. Push opens a
// block only when the last is full to its capacity, so records never move.
void TCutSink::NewBlock() {
    blocks_.emplace_back();
    bigbuffer::ReserveAdvised(blocks_.back(), next_);
    next_ = kMaxBlock;
}

TCutLists::TCutLists(std::vector<TCutSink>& sinks, std::size_t targets, unsigned workers) : first(targets + 1, 0) {
    // Each sink's points per target; a sink's points of target k go after
    // those of the sinks before it. The sort below makes that order not
    // matter.
    const std::size_t ns = sinks.size();
    // Holds counts first, then, after the loop below, each sink's next slot for each target.
    std::vector<std::vector<std::size_t>> at(ns, std::vector<std::size_t>(targets, 0));
    RunOnCores(static_cast<int>(ns), workers, [&](unsigned, int b, bool) {
        std::vector<std::size_t>& count = at[static_cast<std::size_t>(b)];
        for (const std::vector<TCutRec>& block : sinks[static_cast<std::size_t>(b)].Blocks())
            for (const TCutRec& c : block) ++count[static_cast<std::size_t>(c.target)];
    });
    // Prefix sums, target by target, sink by sink. With sink 0 counting {2, 1} and sink 1 counting
    // {3, 0}, sink 0 starts at {0, 5}, sink 1 at {2, 6}, and first becomes {0, 5, 6}.
    for (std::size_t k = 0; k < targets; ++k) {
        std::size_t next = first[k];
        for (std::size_t s = 0; s < ns; ++s) {
            const std::size_t n = at[s][k];
            at[s][k] = next;
            next += n;
        }
        first[k + 1] = next;
    }
    bigbuffer::ReserveAdvised(cuts, first[targets]);
    cuts.resize(first[targets]);
    // The sinks' slot ranges do not overlap, so the workers write to distinct records. Each sink
    // is emptied once it is copied.
    RunOnCores(static_cast<int>(ns), workers, [&](unsigned, int b, bool) {
        std::vector<std::size_t>& next = at[static_cast<std::size_t>(b)];
        TCutSink& sink = sinks[static_cast<std::size_t>(b)];
        for (const std::vector<TCutRec>& block : sink.Blocks())
            for (const TCutRec& c : block) cuts[next[static_cast<std::size_t>(c.target)]++] = c;
        sink.Clear();
    });
    ForEachOnCores(targets, 256, workers, [&](std::size_t k) { SortTarget(k); });
}

// Counts go at k + 1, so `now` is built as prefix sums of old size plus added. Old records go to
// the front of each new range and the new ones after them. Only the groups that grew are sorted
// again.
void TCutLists::Add(const std::vector<TCutRec>& more) {
    const std::size_t targets = first.size() - 1;
    std::vector<std::size_t> added(targets + 1, 0);
    for (const TCutRec& c : more) ++added[static_cast<std::size_t>(c.target) + 1];
    std::vector<std::size_t> now(targets + 1, 0);
    for (std::size_t k = 0; k < targets; ++k) now[k + 1] = now[k] + (first[k + 1] - first[k]) + added[k + 1];
    std::vector<TCutRec> all;
    bigbuffer::ReserveAdvised(all, now[targets]);
    all.resize(now[targets]);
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

// Each keep[k] must not exceed its group's size.
void TCutLists::KeepFirst(const std::vector<std::size_t>& keep) {
    const std::size_t total = std::accumulate(keep.begin(), keep.end(), std::size_t{0});
    // Most points kept: moved to the front in place (each group's go no
    // later than they were), without fresh pages for a copy.
    if (4 * total >= 3 * cuts.size()) {
        std::size_t to = 0;
        for (std::size_t k = 0; k + 1 < first.size(); ++k) {
            const std::size_t from = first[k];
            first[k] = to;
            if (to != from)
                std::copy(cuts.begin() + static_cast<std::ptrdiff_t>(from),
                          cuts.begin() + static_cast<std::ptrdiff_t>(from + keep[k]),
                          cuts.begin() + static_cast<std::ptrdiff_t>(to));
            to += keep[k];
        }
        first.back() = to;
        cuts.resize(to);
        return;
    }
    std::vector<TCutRec> kept;
    bigbuffer::ReserveAdvised(kept, total);
    for (std::size_t k = 0; k + 1 < first.size(); ++k) {
        const auto from = cuts.begin() + static_cast<std::ptrdiff_t>(first[k]);
        first[k] = kept.size();
        kept.insert(kept.end(), from, from + static_cast<std::ptrdiff_t>(keep[k]));
    }
    first.back() = kept.size();
    cuts.swap(kept);
}

void TCutLists::SortTarget(std::size_t k) {
    std::sort(cuts.begin() + static_cast<std::ptrdiff_t>(first[k]),
              cuts.begin() + static_cast<std::ptrdiff_t>(first[k + 1]), [](const TCutRec& x, const TCutRec& y) {
                  if (x.t != y.t) return x.t < y.t;
                  if (x.partner != y.partner) return x.partner < y.partner;
                  if (x.p.x != y.p.x) return x.p.x < y.p.x;
                  return x.p.y < y.p.y;
              });
}

namespace {

// A tiny negative d gives r + 360 rounding to 360, which is returned as 0 so the result stays in
// [0, 360).
double Reduce360(double d) {
    double r = std::fmod(d, 360.0);
    if (r < 0) r += 360;
    return r >= 360 ? 0.0 : r;
}

}  // namespace

// With saDeg 350, dFrom 20 and dTo 50, a piece that does not keep the start gets sa =
// Reduce360(370) = 10 and ea = 40.
TAngles PieceAngles(const TShape& s, double dFrom, double dTo, bool keepsStart) {
    if (keepsStart) return TAngles{s.saDeg, s.saDeg + dTo};
    const double sa = Reduce360(s.saDeg + dFrom);
    return TAngles{sa, sa + (dTo - dFrom)};
}

bool OneText(const TAngles& a) { return FloatText(a.sa) == FloatText(a.ea); }

std::size_t Thin(const TShape& s, TCutRec* c, std::size_t n, char* effective, std::uint32_t* from) {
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
        // A point is cut at only if it passes the end tests below. Points dropped at an end or at
        // the open arc's start keep flag 0.
        flag(i) = 0;
        if (ne == 2 && (Dist(c[i].p, ends[0]) <= ti || Dist(c[i].p, ends[1]) <= ti)) continue;
        if (arc && kept == 0 && !s.closed && OneText(PieceAngles(s, 0, Degrees(c[i].t), true))) continue;
        // From here the target is cut at this place even if the point merges into the last kept
        // one.
        flag(i) = 1;
        if (kept > 0 && Dist(c[i].p, c[kept - 1].p) <= std::max(ti, tol(c[kept - 1]))) continue;
        if (arc && kept > 0 && OneText(PieceAngles(s, Degrees(c[kept - 1].t), Degrees(c[i].t), false))) continue;
        lastKeptFrom = i;
        if (from) from[kept] = static_cast<std::uint32_t>(i);
        c[kept++] = c[i];
    }
    // Across the seam: the last kept points that lie within the tolerance of the first, or whose
    // piece up to the first plus 360 degrees would write as one text, are dropped.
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

// The same thinning on target k's shape, without `from`.
std::size_t Thin(const TArcTargets& targets, int k, TCutRec* c, std::size_t n, char* effective) {
    return Thin(targets.Shape(static_cast<std::size_t>(k)), c, n, effective);
}


}  // namespace cutting::arcs
