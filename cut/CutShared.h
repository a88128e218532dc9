// What the counts and the cutting pass share: the lines' widened boxes (the
// boxes whose points pass the bounds tests of CrossPoint), the spatial grid's
// layout and query, and the loop status that shows only the texts wanted.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "CutGrid.h"
#include "CutTuning.h"
#include "JwwGaibu.h"
#include "MyFunc.h"
#include "StatusDisplay.h"

namespace cutting {

constexpr double kGrid = 1e-8;

// Up to this size the slopes, intercepts and crossing points of CrossPoint
// stay finite, so a crossing that passes its bounds tests lies within both
// widened boxes. Lines beyond it are rare enough to be tested against all.
constexpr double kTameLimit = 1e100;

struct TSeg {
    double x1, y1, x2, y2;
};

inline TSeg SegOf(const TJwwEntLine& l) { return TSeg{l.x1, l.y1, l.x2, l.y2}; }

inline bool Tame(const TSeg& s) {
    return std::fabs(s.x1) <= kTameLimit && std::fabs(s.y1) <= kTameLimit &&
           std::fabs(s.x2) <= kTameLimit && std::fabs(s.y2) <= kTameLimit;
}

// The box whose points pass the bounds tests of CrossPoint, computed with the
// same operations so that the comparison is exact.
inline TCutBox Widened(const TSeg& s) {
    return TCutBox{std::min(s.x1, s.x2) - kGrid, std::min(s.y1, s.y2) - kGrid,
                   std::max(s.x1, s.x2) + kGrid, std::max(s.y1, s.y2) + kGrid};
}

// No point lies in both boxes. Written without branches: whether two boxes
// overlap is a coin toss for the processor's guesses.
inline bool Apart(const TCutBox& a, const TCutBox& b) {
    return (a.x0 > b.x1) | (b.x0 > a.x1) | (a.y0 > b.y1) | (b.y0 > a.y1);
}

inline bool AtEnd(double px, double py, const TSeg& s) {
    return SamePoint(px, py, s.x1, s.y1) | SamePoint(px, py, s.x2, s.y2);
}

inline TSeg SegOf(const TSeg& s) { return s; }

// Asks the memory for a record (a line, or a segment) ahead of its use.
template <class Rec>
inline void PrefetchLine([[maybe_unused]] const std::vector<Rec>& recs, [[maybe_unused]] int j) {
#if defined(__GNUC__)
    const char* r = reinterpret_cast<const char*>(&recs[static_cast<std::size_t>(j)]);
    __builtin_prefetch(r);
    __builtin_prefetch(r + sizeof(Rec) - 1);
#endif
}

inline bool Finite(double px, double py) { return std::isfinite(px) && std::isfinite(py); }

// Hands the loop texts to the status display when it wants one, and makes
// sure the last text of the loop is shown even when it was not wanted then.
class TLoopStatus {
public:
    explicit TLoopStatus(TStatusDisplay& s) : status_(s) {}

    void Text(const char16_t* text) {
        if (status_.Due()) {
            status_.Show(text);
            pending_ = kNone;
        } else {
            pending_ = kFixed;
            head_ = text;
        }
    }

    // head + k + "／" + n + ")"
    void Step(const char16_t* head, int k, int n) {
        if (status_.Due()) {
            status_.Show(StepText(head, k, n));
            pending_ = kNone;
        } else {
            pending_ = kStep;
            head_ = head;
            k_ = k;
            n_ = n;
        }
    }

    void Finish() {
        if (pending_ == kFixed) status_.Show(head_);
        if (pending_ == kStep) status_.Show(StepText(head_, k_, n_));
        pending_ = kNone;
    }

private:
    static std::u16string StepText(const char16_t* head, int k, int n) {
        return head + IntText(k) + u"／" + IntText(n) + u")";
    }

    enum { kNone, kFixed, kStep } pending_ = kNone;
    TStatusDisplay& status_;
    const char16_t* head_ = u"";
    int k_ = 0, n_ = 0;
};

// Lays the grid over the lines in (from, to) that `take` accepts; those too
// large for it go to `wild` (in increasing order) instead.
template <class Take>
void LayGrid(TCutGrid& grid, std::vector<int>& wild, const std::vector<TJwwEntLine>& lines,
             int from, int to, Take take) {
    wild.clear();
    constexpr double inf = std::numeric_limits<double>::infinity();
    TCutBox extent{inf, inf, -inf, -inf};
    std::size_t n = 0;
    for (int j = from + 1; j < to; ++j) {
        if (!take(j)) continue;
        const TSeg s = SegOf(lines[static_cast<std::size_t>(j)]);
        if (!Tame(s)) {
            wild.push_back(j);
            continue;
        }
        const TCutBox b = Widened(s);
        extent.x0 = std::min(extent.x0, b.x0);
        extent.y0 = std::min(extent.y0, b.y0);
        extent.x1 = std::max(extent.x1, b.x1);
        extent.y1 = std::max(extent.y1, b.y1);
        ++n;
    }
    if (n == 0) extent = TCutBox{0, 0, 0, 0};
    grid.Reset(extent, static_cast<std::size_t>(static_cast<double>(n) * CutTuning().cellsPerLine));
    for (int j = from + 1; j < to; ++j) {
        if (!take(j)) continue;
        const TSeg s = SegOf(lines[static_cast<std::size_t>(j)]);
        if (Tame(s)) grid.CountStatic(grid.Cells(Widened(s)));
    }
    grid.EndCount();
    for (int j = from + 1; j < to; ++j) {
        if (!take(j)) continue;
        const TSeg s = SegOf(lines[static_cast<std::size_t>(j)]);
        if (Tame(s)) grid.PlaceStatic(j, grid.Cells(Widened(s)));
    }
}

// Hints for the queries of the next records: the newest entries of the cells
// of record `next`, and the cells' heads of the one after it. Records at or
// past `count` are none.
template <class Rec>
void PrefetchQueries(const TCutGrid& grid, const std::vector<Rec>& recs, int count, int next) {
    for (int d = 0; d <= 1; ++d) {
        const int k = next + d;
        if (k >= count) return;
        const TSeg s = SegOf(recs[static_cast<std::size_t>(k)]);
        if (!Tame(s)) continue;
        const TCellRange r = grid.FineCells(Widened(s));
        if (d == 0)
            grid.PrefetchEntries(r);
        else
            grid.PrefetchHeads(r);
    }
}

// What GatherNear works in, kept between calls.
struct TGatherScratch {
    std::vector<int> raw;
    // One bit per line, for a long query: set for the lines it met, and all
    // clear again when it returns.
    std::vector<std::uint64_t> seen;
};

// The sorted, distinct lines e with lo < e < hi that may meet `box`: those
// listed in the cells of r whose widened boxes overlap it, and the wild ones.
// The boxes are read here, all records asked for at once, so that the memory
// serves them side by side; a line seen in several cells is kept once.
//
// With `own`, the grid's levels are read as its Collect reads them.
template <class Rec>
void GatherNear(const TCutGrid& grid, const std::vector<int>& wild, const std::vector<Rec>& lines,
                const TCellRange& r, const TCutBox& box, int lo, int hi, TGatherScratch& scratch,
                std::vector<int>& out, int own = -1) {
    std::vector<int>& raw = scratch.raw;
    raw.clear();
    out.clear();
    grid.Collect(r, lo, hi, raw, own);
    // A long line's box meets the same lines in many cells: drop the repeats
    // before their boxes are read and sorted.
    if (raw.size() > 64) {
        std::vector<std::uint64_t>& seen = scratch.seen;
        const std::size_t words = static_cast<std::size_t>(hi) / 64 + 1;
        if (seen.size() < words) seen.resize(std::max(words, 2 * seen.size()), 0);
        std::size_t kept = 0;
        for (int e : raw) {
            std::uint64_t& word = seen[static_cast<std::size_t>(e) / 64];
            const std::uint64_t bit = std::uint64_t{1} << (e % 64);
            raw[kept] = e;
            kept += (word & bit) == 0;
            word |= bit;
        }
        raw.resize(kept);
        for (int e : raw) seen[static_cast<std::size_t>(e) / 64] = 0;
    }
    for (int e : raw) PrefetchLine(lines, e);
    // Kept without a branch, as Apart is written. The grid lists only tame
    // lines; one that a cut made wild is among the wild ones too, so the box
    // test may leave it out here.
    out.resize(raw.size());
    std::size_t kept = 0;
    for (int e : raw) {
        out[kept] = e;
        kept += !Apart(box, Widened(SegOf(lines[static_cast<std::size_t>(e)])));
    }
    out.resize(kept);
    for (auto w = std::upper_bound(wild.begin(), wild.end(), lo); w != wild.end() && *w < hi; ++w)
        out.push_back(*w);
    if (out.size() <= 16) {
        for (std::size_t k = 1; k < out.size(); ++k) {
            const int v = out[k];
            std::size_t m = k;
            for (; m > 0 && out[m - 1] > v; --m) out[m] = out[m - 1];
            out[m] = v;
        }
    } else {
        std::sort(out.begin(), out.end());
    }
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

inline bool Inside(const TCutBox& a, const TCutBox& b) {
    return b.x0 <= a.x0 && b.y0 <= a.y0 && a.x1 <= b.x1 && a.y1 <= b.y1;
}

}  // namespace cutting
