// The two counts shown in the dialog. Neither changes the model, and the
// crossing count is a plain sum over pairs of target lines, so any order of
// the pairs gives the same number: large selections are counted in the order
// of the grid's cells, where neighbouring lines follow one another in memory,
// and on several threads.
#include <atomic>
#include <limits>

#include "BigBuffer.h"
#include "Cutting.h"
#include "LayoutExtent.h"
#include "LoopStatus.h"
#include "OnCores.h"
#include "PairWalk.h"
#include "TargetTest.h"

using namespace cutting;

namespace {

// A pair of target lines counts when it crosses and the point is not at an
// end of both lines; a is the earlier line, as in the line-order loop. The
// point is written when it counts.
JWCUT_HOT_INLINE bool CountsAsCrossing(const TSeg& a, const TSeg& b, double& px, double& py) {
    if (CrossPoint(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, px, py) != 1) return false;
    if (!Finite(px, py)) return false;
    return !AtEnd(px, py, a) || !AtEnd(px, py, b);
}

using TLineIndex = TPairIndex<TJwwEntLine, TTargetTest>;

// The target lines in line order, indexed once, and the pairs that each line
// meets first. The count and the crossing marks both walk it.
class TLineOrder {
public:
    TLineOrder(const std::vector<TJwwEntLine>& lines, int n, const TCutOptions& options)
        : n_(n), index_(lines, TTargetTest{&lines, options.curves}) {
        if (n >= 2) index_.Lay(-1, n, options.tuning);
    }

    bool Target(int i) const { return index_.Takes(i); }
    void Prefetch(int next) const { index_.Prefetch(n_, next); }

    // Candidate pairs examined at most; the walks stop beyond it.
    void LimitCandidates(long long limit) { candidatesLeft_ = limit; }

    // Calls found(px, py) for each counted crossing of target line i with a
    // line it meets first (see TPairs::kEachOnce), until it returns false;
    // false then, and when the candidates ran out.
    template <class Found>
    bool From(int i, Found found) {
        const TSeg a = index_.Seg(i);
        bool more = true;
        walk_.ForEach(index_, a, i, n_, TPairs::kEachOnce, [&](int j) {
            if (--candidatesLeft_ < 0) return more = false;
            const TSeg b = index_.Seg(j);
            double px, py;
            if (i < j ? CountsAsCrossing(a, b, px, py) : CountsAsCrossing(b, a, px, py)) more = found(px, py);
            return more;
        });
        return more;
    }

    // The same for every target line; each counted pair once.
    // False when a walk was stopped.
    template <class Found>
    bool All(TLoopStatus* progress, Found found) {
        for (int i = 0; i <= n_ - 2; ++i) {
            if (progress) progress->Step(TStage::CrossingCount, i + 1, n_);
            Prefetch(i + 1);
            if (Target(i) && !From(i, found)) return false;
        }
        // The last line meets no later line, but may meet lines on coarser
        // levels.
        return !(n_ >= 2 && Target(n_ - 1)) || From(n_ - 1, found);
    }

private:
    const int n_;
    TLineIndex index_;
    TPairWalk walk_;
    long long candidatesLeft_ = std::numeric_limits<long long>::max();
};

int CountInLineOrder(const TJGdata& jg, const TCutOptions& options, TLoopStatus& progress) {
    TLineOrder order(jg.EntLine, jg.EntLineN, options);
    long long sum = 0;
    order.All(&progress, [&](double, double) {
        ++sum;
        return true;
    });
    return static_cast<int>(sum);
}

// The target lines that the grid can hold, copied in the order of the first
// cell of their boxes, and indexed at these positions.
struct TSpaceOrder {
    std::vector<TSeg> seg;
    std::vector<int> id;    // the line at each position
    std::vector<int> wild;  // target lines too large for the grid, in line order
    TPairIndex<TSeg, TEveryRecord> index{seg, TEveryRecord{}};

    TSpaceOrder(const std::vector<TJwwEntLine>& lines, int n, const TCutOptions& options) {
        TLayoutExtent extent;
        for (int i = 0; i < n; ++i) {
            const TJwwEntLine& l = lines[static_cast<std::size_t>(i)];
            if (!IsTargetLine(l, options.curves)) continue;
            const TSeg s = SegOf(l);
            if (Tame(s))
                extent.Add(Widened(s));
            else
                wild.push_back(i);
        }
        const std::size_t tame = extent.Count();
        // About the cells of the index laid over the copy below (its
        // layout extent samples the lines in the copy's order).
        TCutGrid cells;
        cells.Reset(extent.Box(), static_cast<std::size_t>(static_cast<double>(tame) * options.tuning.cellsPerLine));

        // Counting sort by first cell.
        std::vector<int> start(cells.CellCount() + 1, 0);
        std::vector<int> cellOf;
        bigbuffer::AssignAdvised(cellOf, static_cast<std::size_t>(n), -1);
        for (int i = 0; i < n; ++i) {
            const TJwwEntLine& l = lines[static_cast<std::size_t>(i)];
            if (!IsTargetLine(l, options.curves) || !Tame(SegOf(l))) continue;
            const int c = cells.FirstCell(cells.FineCells(Widened(SegOf(l))));
            cellOf[static_cast<std::size_t>(i)] = c;
            ++start[static_cast<std::size_t>(c) + 1];
        }
        for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        bigbuffer::ReserveAdvised(id, tame);
        id.resize(tame);
        for (int i = 0; i < n; ++i) {
            const int c = cellOf[static_cast<std::size_t>(i)];
            if (c >= 0) id[static_cast<std::size_t>(start[static_cast<std::size_t>(c)]++)] = i;
        }
        bigbuffer::ReserveAdvised(seg, tame);
        seg.resize(tame);
        for (std::size_t p = 0; p < tame; ++p) seg[p] = SegOf(lines[static_cast<std::size_t>(id[p])]);
        index.Lay(-1, static_cast<int>(tame), options.tuning);
    }

    // The pairs that position p meets first (see TPairs::kEachOnce).
    long long From(int p, TPairWalk& walk) const {
        const TSeg& s = seg[static_cast<std::size_t>(p)];
        const int i = id[static_cast<std::size_t>(p)];
        long long sum = 0;
        walk.ForEach(index, s, p, static_cast<int>(seg.size()), TPairs::kEachOnce, [&](int q) {
            const TSeg& t = seg[static_cast<std::size_t>(q)];
            double px, py;
            sum += i < id[static_cast<std::size_t>(q)] ? CountsAsCrossing(s, t, px, py) : CountsAsCrossing(t, s, px, py);
            return true;
        });
        return sum;
    }
};

// The pairs with a wild line in them, each once.
long long CountWildPairs(const std::vector<TJwwEntLine>& lines, int n, bool curves, const std::vector<int>& wild) {
    double px, py;
    long long sum = 0;
    for (int w : wild) {
        const TSeg sw = SegOf(lines[static_cast<std::size_t>(w)]);
        for (int j = 0; j < n; ++j) {
            const TJwwEntLine& l = lines[static_cast<std::size_t>(j)];
            if (j == w || !IsTargetLine(l, curves)) continue;
            const TSeg sj = SegOf(l);
            if (j < w && !Tame(sj)) continue;  // counted with w = j
            sum += j < w ? CountsAsCrossing(sj, sw, px, py) : CountsAsCrossing(sw, sj, px, py);
        }
    }
    return sum;
}

int CountInSpaceOrder(const TJGdata& jg, const TCutOptions& options, TLoopStatus& progress) {
    const std::vector<TJwwEntLine>& lines = jg.EntLine;
    const int n = jg.EntLineN;
    const TSpaceOrder space(lines, n, options);
    const int positions = static_cast<int>(space.seg.size());

    // The positions are handed out in blocks; every worker adds up its own.
    constexpr int kBlock = 1024;
    const int blocks = (positions + kBlock - 1) / kBlock;
    const unsigned workers = CoreWorkers(options.tuning.workers);
    std::vector<TPairWalk> walks(workers);
    std::vector<long long> sums(workers, 0);
    std::atomic<int> done{0};
    RunOnCores(blocks, workers, [&](unsigned worker, int b, bool reporting) {
        const int first = b * kBlock;
        const int last = std::min(positions, first + kBlock);
        for (int p = first; p < last; ++p) {
            space.index.Prefetch(positions, p + 1);
            sums[worker] += space.From(p, walks[worker]);
        }
        const int now = done.fetch_add(last - first) + (last - first);
        if (reporting) progress.Step(TStage::CrossingCount, std::min(now, n - 1), n);
    });
    long long sum = 0;
    for (const long long s : sums) sum += s;
    sum += CountWildPairs(lines, n, options.curves, space.wild);
    progress.Step(TStage::CrossingCount, n - 1, n);
    return static_cast<int>(sum);
}

}  // namespace

int CountTargetLines(const TJGdata& jg, const TCutOptions& options, TStatusDisplay& status) {
    if (options.arcs) return CountArcTargets(jg, options, status);
    TLoopStatus progress(status);
    int sum = 0;
    for (int i = 0; i < jg.EntLineN; ++i) {
        progress.Step(TStage::TargetCount, i + 1, jg.EntLineN);
        if (IsTargetLine(jg.EntLine[static_cast<std::size_t>(i)], options.curves)) ++sum;
    }
    progress.Finish();
    return sum;
}

int CountCrossings(const TJGdata& jg, const TCutOptions& options, TStatusDisplay& status, TArcFoundPtr* keep) {
    if (options.arcs) return CountArcCrossings(jg, options, status, keep);
    TLoopStatus progress(status);
    const int sum = jg.EntLineN >= std::max(2, options.tuning.spatialCountMin)
                        ? CountInSpaceOrder(jg, options, progress)
                        : CountInLineOrder(jg, options, progress);
    progress.Finish();
    return sum;
}

TCrossMarks FindCrossMarks(const TJGdata& jg, bool curves, std::size_t maxMarks, long long maxPairs) {
    TCrossMarks marks;
    TLineOrder order(jg.EntLine, jg.EntLineN, TCutOptions{curves});
    order.LimitCandidates(maxPairs);
    const bool all = order.All(nullptr, [&](double px, double py) {
        if (marks.points.size() >= maxMarks) return false;
        marks.points.push_back(TCrossMark{px, py});
        return true;
    });
    marks.complete = all;
    return marks;
}
