// The two counts shown in the dialog. Neither changes the model, and the
// crossing count is a plain sum over pairs of target lines, so any order of
// the pairs gives the same number: large selections are counted in the order
// of the grid's cells, where neighbouring lines follow one another in memory,
// and on several threads.
#include <atomic>
#include <exception>
#include <thread>

#include "BigBuffer.h"
#include "CutShared.h"
#include "Cutting.h"

using namespace cutting;

namespace {

constexpr const char16_t* kCrossingsHead = u"交点数算出中(";

// A pair of target lines counts when it crosses and the point is not at an
// end of both lines; a is the earlier line, as in the line-order loop.
bool CountsAsCrossing(const TSeg& a, const TSeg& b) {
    double px, py;
    if (CrossPoint(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, px, py) != 1) return false;
    if (!Finite(px, py)) return false;
    return !AtEnd(px, py, a) || !AtEnd(px, py, b);
}

// Counts the pairs that target line i meets first: with the later target
// lines on its own level of the grid and with every line on a later level.
class TCrossingCounter {
public:
    TCrossingCounter(const std::vector<TJwwEntLine>& lines, int n, bool curves, const TCutGrid& grid,
                     const std::vector<int>& wild)
        : lines_(lines), n_(n), curves_(curves), grid_(grid), wild_(wild) {}

    long long From(int i) {
        const TSeg a = SegOf(lines_[static_cast<std::size_t>(i)]);
        const TCutBox aBox = Widened(a);
        const bool aTame = Tame(a);
        long long sum = 0;
        // The gathered candidates already passed the box test.
        auto test = [&](int j) {
            const TSeg b = SegOf(lines_[static_cast<std::size_t>(j)]);
            sum += i < j ? CountsAsCrossing(a, b) : CountsAsCrossing(b, a);
        };
        if (aTame) {
            const TCellRange r = grid_.Cells(aBox);
            GatherNear(grid_, wild_, lines_, r, aBox, i, n_, gather_, cand_, grid_.LevelIndex(r));
            for (int j : cand_) test(j);
        } else {
            for (int j = i + 1; j < n_; ++j)
                if (IsTargetLine(lines_[static_cast<std::size_t>(j)], curves_)) test(j);
        }
        return sum;
    }

private:
    const std::vector<TJwwEntLine>& lines_;
    const int n_;
    const bool curves_;
    const TCutGrid& grid_;
    const std::vector<int>& wild_;
    TGatherScratch gather_;
    std::vector<int> cand_;
};

int CountInLineOrder(const TJGdata& jg, bool curves, TLoopStatus& progress) {
    const std::vector<TJwwEntLine>& lines = jg.EntLine;
    const int n = jg.EntLineN;
    auto target = [&](int j) { return IsTargetLine(lines[static_cast<std::size_t>(j)], curves); };
    TCutGrid grid;
    std::vector<int> wild;
    if (n >= 2) LayGrid(grid, wild, lines, -1, n, target);
    TCrossingCounter counter(lines, n, curves, grid, wild);
    long long sum = 0;
    for (int i = 0; i <= n - 2; ++i) {
        progress.Step(kCrossingsHead, i + 1, n);
        PrefetchQueries(grid, lines, n, i + 1);
        if (target(i)) sum += counter.From(i);
    }
    // The last line meets no later line, but may meet lines on later levels.
    if (n >= 2 && target(n - 1)) sum += counter.From(n - 1);
    return static_cast<int>(sum);
}

// The target lines that the grid can hold, copied in the order of the first
// cell of their boxes, with the grid laid over these positions.
struct TSpaceOrder {
    std::vector<TSeg> seg;
    std::vector<int> id;    // the line at each position
    std::vector<int> wild;  // target lines too large for the grid, in line order
    TCutGrid grid;

    TSpaceOrder(const std::vector<TJwwEntLine>& lines, int n, bool curves) {
        constexpr double inf = std::numeric_limits<double>::infinity();
        TCutBox extent{inf, inf, -inf, -inf};
        std::size_t tame = 0;
        for (int i = 0; i < n; ++i) {
            const TJwwEntLine& l = lines[static_cast<std::size_t>(i)];
            if (!IsTargetLine(l, curves)) continue;
            const TSeg s = SegOf(l);
            if (!Tame(s)) {
                wild.push_back(i);
                continue;
            }
            const TCutBox b = Widened(s);
            extent = TCutBox{std::min(extent.x0, b.x0), std::min(extent.y0, b.y0), std::max(extent.x1, b.x1),
                             std::max(extent.y1, b.y1)};
            ++tame;
        }
        if (tame == 0) extent = TCutBox{0, 0, 0, 0};
        const std::size_t cells = static_cast<std::size_t>(static_cast<double>(tame) * CutTuning().cellsPerLine);
        grid.Reset(extent, cells);

        // Counting sort by first cell.
        std::vector<int> start(grid.CellCount() + 1, 0);
        std::vector<int> cellOf;
        bigbuffer::AssignAdvised(cellOf, static_cast<std::size_t>(n), -1);
        for (int i = 0; i < n; ++i) {
            const TJwwEntLine& l = lines[static_cast<std::size_t>(i)];
            if (!IsTargetLine(l, curves) || !Tame(SegOf(l))) continue;
            const int c = grid.FirstCell(grid.FineCells(Widened(SegOf(l))));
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

        for (const TSeg& s : seg) grid.CountStatic(grid.Cells(Widened(s)));
        grid.EndCount();
        for (std::size_t p = 0; p < tame; ++p) grid.PlaceStatic(static_cast<int>(p), grid.Cells(Widened(seg[p])));
    }

    // The pairs that position p meets first: with the later positions on its
    // own level of the grid and with every position on a later level.
    long long From(int p, TGatherScratch& gather, std::vector<int>& cand) const {
        const TSeg& s = seg[static_cast<std::size_t>(p)];
        const TCutBox box = Widened(s);
        static const std::vector<int> none;
        const TCellRange r = grid.Cells(box);
        GatherNear(grid, none, seg, r, box, p, static_cast<int>(seg.size()), gather, cand, grid.LevelIndex(r));
        const int i = id[static_cast<std::size_t>(p)];
        long long sum = 0;
        // The gathered candidates already passed the box test.
        for (int q : cand) {
            const TSeg& t = seg[static_cast<std::size_t>(q)];
            sum += i < id[static_cast<std::size_t>(q)] ? CountsAsCrossing(s, t) : CountsAsCrossing(t, s);
        }
        return sum;
    }
};

// The pairs with a wild line in them, each once.
long long CountWildPairs(const std::vector<TJwwEntLine>& lines, int n, bool curves, const std::vector<int>& wild) {
    long long sum = 0;
    for (int w : wild) {
        const TSeg sw = SegOf(lines[static_cast<std::size_t>(w)]);
        for (int j = 0; j < n; ++j) {
            const TJwwEntLine& l = lines[static_cast<std::size_t>(j)];
            if (j == w || !IsTargetLine(l, curves)) continue;
            const TSeg sj = SegOf(l);
            if (j < w && !Tame(sj)) continue;  // counted with w = j
            sum += j < w ? CountsAsCrossing(sj, sw) : CountsAsCrossing(sw, sj);
        }
    }
    return sum;
}

int CountInSpaceOrder(const TJGdata& jg, bool curves, TLoopStatus& progress) {
    const std::vector<TJwwEntLine>& lines = jg.EntLine;
    const int n = jg.EntLineN;
    const TSpaceOrder space(lines, n, curves);
    const int positions = static_cast<int>(space.seg.size());

    // The positions are handed out in blocks; every thread adds up its own.
    constexpr int kBlock = 1024;
    const int blocks = (positions + kBlock - 1) / kBlock;
    std::atomic<int> nextBlock{0};
    std::atomic<int> done{0};
    auto work = [&](bool reporting) {
        TGatherScratch gather;
        std::vector<int> cand;
        long long sum = 0;
        for (int b; (b = nextBlock.fetch_add(1)) < blocks;) {
            const int first = b * kBlock;
            const int last = std::min(positions, first + kBlock);
            for (int p = first; p < last; ++p) {
                PrefetchQueries(space.grid, space.seg, positions, p + 1);
                sum += space.From(p, gather, cand);
            }
            const int now = done.fetch_add(last - first) + (last - first);
            if (reporting) progress.Step(kCrossingsHead, std::min(now, n - 1), n);
        }
        return sum;
    };

    const unsigned cores = std::thread::hardware_concurrency();
    const unsigned helpers = cores > 1 ? std::min(cores - 1, 3u) : 0;
    std::vector<std::thread> threads;
    std::vector<long long> sums(helpers, 0);
    std::vector<std::exception_ptr> failures(helpers);
    for (unsigned t = 0; t < helpers; ++t) {
        try {
            threads.emplace_back([&, t] {
                try {
                    sums[t] = work(false);
                } catch (...) {
                    failures[t] = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            break;  // no thread to be had: the rest is counted here
        }
    }
    long long sum = 0;
    std::exception_ptr failure;
    try {
        sum = work(true);
    } catch (...) {
        failure = std::current_exception();
        nextBlock = blocks;  // the helpers stop after their present block
    }
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
    for (unsigned t = 0; t < helpers; ++t) {
        if (failures[t]) std::rethrow_exception(failures[t]);
        sum += sums[t];
    }
    sum += CountWildPairs(lines, n, curves, space.wild);
    progress.Step(kCrossingsHead, n - 1, n);
    return static_cast<int>(sum);
}

}  // namespace

int CountTargetLines(const TJGdata& jg, bool curves, TStatusDisplay& status) {
    TLoopStatus progress(status);
    int sum = 0;
    for (int i = 0; i < jg.EntLineN; ++i) {
        progress.Step(u"対象線分数算出中(", i + 1, jg.EntLineN);
        if (IsTargetLine(jg.EntLine[static_cast<std::size_t>(i)], curves)) ++sum;
    }
    progress.Finish();
    return sum;
}

int CountCrossings(const TJGdata& jg, bool curves, TStatusDisplay& status) {
    TLoopStatus progress(status);
    const int sum = jg.EntLineN >= std::max(2, CutTuning().spatialCountMin)
                        ? CountInSpaceOrder(jg, curves, progress)
                        : CountInLineOrder(jg, curves, progress);
    progress.Finish();
    return sum;
}
