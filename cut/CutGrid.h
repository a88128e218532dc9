// A uniform grid over the boxes of the lines still to be examined, used to
// find, for one line, the later lines whose boxes overlap its own. Within a
// cell the entries are kept in increasing line order, so a query for "lines
// after i" can walk a cell from its newest entry backwards and stop at the
// first one not after i.
//
// A line is listed in every cell its box touches. That is cheap for short
// lines and for long lines along an axis (a row or a column of cells), but a
// long slanting line's box covers a whole block of cells, and a few hundred
// such lines (hatching, say) would fill every cell with the same lines. So the
// grid has levels: level s merges 2^s by 2^s fine cells into one, and a line
// whose box covers a large block of fine cells is listed, only, on the finest
// level where it spans a few cells each way. A query visits every level that
// holds lines. Cell numbers on a coarser level are the fine ones shifted
// right, so two overlapping boxes share a cell on every level.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "CutGeometry.h"

namespace cutting {

// The fine cells cx0..cx1 by cy0..cy1 (both ends included) that a box
// touches, and the level whose cells list it: s for the level that merges
// 2^s by 2^s fine cells, 0 for the fine one.
struct TCellRange {
    int cx0, cy0, cx1, cy1;
    int level;
};

class TCutGrid {
public:
    // Lays out about `cells` fine cells over the extent, keeping them near
    // square, and forgets every entry.
    void Reset(const TCutBox& extent, std::size_t cells);

    // The cells that a box touches. A coordinate outside the extent counts as
    // the border cell, and the mapping never decreases with the coordinate, so
    // two overlapping boxes always share a cell.
    JWCUT_HOT_INLINE TCellRange Cells(const TCutBox& b) const {
        TCellRange r = FineCells(b);
        const long long w = r.cx1 - r.cx0 + 1;
        const long long h = r.cy1 - r.cy0 + 1;
        if (std::min(w, h) > kThin && w * h > kFlatCells) r.level = LevelFor(r);
        return r;
    }
    // The same cells without choosing a level (for hints and queries).
    JWCUT_HOT_INLINE TCellRange FineCells(const TCutBox& b) const {
        return TCellRange{ColumnOf(b.x0), RowOf(b.y0), ColumnOf(b.x1), RowOf(b.y1), 0};
    }

    // Bulk loading after Reset: CountStatic for each line, then PlaceStatic for
    // the same lines in increasing line order with the same ranges.
    void CountStatic(const TCellRange& r);
    // Takes back a CountStatic of the same range (a line that goes elsewhere).
    void UncountStatic(const TCellRange& r);
    // Between the counts and EndCount: the entries counted in each fine cell
    // on the fine level, cells numbered row by row (one more at the end).
    const std::vector<std::uint32_t>& FineCounts() const { return levels_.front().start; }
    void EndCount();
    void PlaceStatic(int line, const TCellRange& r);

    // Adds a line numbered above every line listed so far.
    void Append(int line, const TCellRange& r);
    // Lists a line again, out of order, over the cells of r (its box grew).
    void Extend(int line, const TCellRange& r);

    // Appends to out every listed line e with lo < e < hi in the cells that
    // the range touches on every level, unsorted and with repeats.
    //
    // With `own`, the index of a level (see LevelIndex), the levels before it
    // are left out and those after it give every line below hi: a count that
    // meets each pair of lines once can so meet a pair from its line on the
    // earlier level, and a long slanting line never walks the many fine cells
    // of its box.
    void Collect(const TCellRange& r, int lo, int hi, std::vector<int>& out, int own = -1) const {
        if (active_ == 1 && own <= 0) return CollectLevel(levels_.front(), r, lo, hi, out);
        CollectLevels(r, lo, hi, out, own);
    }

    // The place of a range's level among the levels made so far, -1 if none.
    int LevelIndex(const TCellRange& r) const { return levelIndex_[static_cast<std::size_t>(r.level)]; }

    // Hints for a query coming soon, on the fine level: the cells' list heads
    // two queries ahead, then the newest entries they point to one ahead.
    void PrefetchHeads(const TCellRange& r) const;
    void PrefetchEntries(const TCellRange& r) const;

    // The number of the range's first fine cell; cells are numbered row by row.
    int FirstCell(const TCellRange& r) const { return r.cy0 * nx_ + r.cx0; }

    std::size_t CellCount() const { return static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_); }
    int Columns() const { return nx_; }
    int Rows() const { return ny_; }

    // The points that fall into fine cells cx0..cx1 by cy0..cy1; the border
    // cells reach to infinity, as everything beyond the extent falls in them.
    TCutBox CellsBox(int cx0, int cy0, int cx1, int cy1) const;

private:
    // Boxes at most this many cells wide or high, or covering at most this
    // many cells, stay on the fine level; coarser levels span at most kSpan
    // cells each way.
    static constexpr int kThin = 2;
    static constexpr int kFlatCells = 64;
    static constexpr int kSpan = 4;
    static constexpr int kLevels = 32;

    // Entries per chunk of a cell's appended list: with its two counters a
    // chunk is 64 bytes, one cache line, so a walk reads a line per chunk.
    static constexpr int kChunk = 14;
    struct TChunk {
        int prev;  // older chunk of the same cell, -1 at the end
        int n;
        int e[kChunk];
    };
    static_assert(sizeof(TChunk) == 64, "a chunk fills one cache line");

    // The cells of one level.
    struct TLevel {
        int shift = 0;  // fine cells per cell: 2^shift each way
        int nx = 1, ny = 1;
        // Bulk part: after placement the entries of cell c are
        // entries[start[c-1] .. start[c]) (from 0 for the first cell).
        std::vector<std::uint32_t> start;
        std::vector<int> entries;
        // Appended part: per cell a list of chunks, newest first.
        std::vector<int> head;
        std::vector<TChunk> chunks;
        // Lines listed out of order (their box grew), per cell; rare.
        std::vector<std::uint8_t> hasLate;
        std::unordered_map<int, std::vector<int>> late;
    };

    // The level of a range that covers many fine cells each way.
    static int LevelFor(const TCellRange& r);
    // The cells of a level, made on first use.
    TLevel& Level(int level) { return level == 0 ? levels_.front() : CoarseLevel(level); }
    TLevel& CoarseLevel(int level);
    struct TLevelView;
    static void CollectLevel(const TLevel& v, const TCellRange& r, int lo, int hi, std::vector<int>& out);
    void CollectLevels(const TCellRange& r, int lo, int hi, std::vector<int>& out, int own) const;
    // Calls f(cell) for each cell of level v that the fine range touches.
    template <class F>
    static void ForCells(const TLevel& v, const TCellRange& r, F f) {
        const int cx0 = r.cx0 >> v.shift, cx1 = r.cx1 >> v.shift;
        for (int cy = r.cy0 >> v.shift; cy <= (r.cy1 >> v.shift); ++cy)
            for (int c = cy * v.nx + cx0, last = cy * v.nx + cx1; c <= last; ++c) f(c);
    }

    // Clamped without branches; a coordinate that is not a number counts as
    // the first cell, as does everything below the extent.
    JWCUT_HOT_INLINE int ColumnOf(double x) const {
        const double t = std::max(0.0, (x - gx0_) * sx_);
        return static_cast<int>(std::min(t, nx_ - 0.5));
    }
    JWCUT_HOT_INLINE int RowOf(double y) const {
        const double t = std::max(0.0, (y - gy0_) * sy_);
        return static_cast<int>(std::min(t, ny_ - 0.5));
    }

    double gx0_ = 0, gy0_ = 0, sx_ = 0, sy_ = 0;
    int nx_ = 1, ny_ = 1;
    // The first active_ levels are in use: levels_[0] is the fine level, the
    // others are made when a line needs one.
    std::vector<TLevel> levels_;
    int active_ = 0;
    // The index in levels_ of each level, -1 while it has none.
    std::vector<int> levelIndex_;
};

}  // namespace cutting
