// A uniform grid over the boxes of the lines still to be examined, used to
// find, for one line, the later lines whose boxes overlap its own. Each line
// is listed in every cell its box touches. Within a cell the entries are kept
// in increasing line order, so a query for "lines after i" can walk a cell
// from its newest entry backwards and stop at the first one not after i.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

// An axis-aligned box (lower and upper corner).
struct TCutBox {
    double x0, y0, x1, y1;
};

// Cells cx0..cx1 by cy0..cy1, both ends included.
struct TCellRange {
    int cx0, cy0, cx1, cy1;
    bool Contains(const TCellRange& r) const {
        return cx0 <= r.cx0 && cy0 <= r.cy0 && r.cx1 <= cx1 && r.cy1 <= cy1;
    }
};

class TCutGrid {
public:
    // Lays out about `cells` cells over the extent, keeping them near square,
    // and forgets every entry.
    void Reset(const TCutBox& extent, std::size_t cells);

    // The cells that a box touches. A coordinate outside the extent counts as
    // the border cell, and the mapping never decreases with the coordinate, so
    // two overlapping boxes always share a cell.
    TCellRange Cells(const TCutBox& b) const {
        return TCellRange{ColumnOf(b.x0), RowOf(b.y0), ColumnOf(b.x1), RowOf(b.y1)};
    }

    // Bulk loading after Reset: CountStatic for each line, then PlaceStatic for
    // the same lines in increasing line order with the same ranges.
    void CountStatic(const TCellRange& r);
    void EndCount();
    void PlaceStatic(int line, const TCellRange& r);

    // Adds a line numbered above every line listed so far.
    void Append(int line, const TCellRange& r);
    // Adds a listed line to the cells of `grown` outside `old` (its box grew).
    void Extend(int line, const TCellRange& old, const TCellRange& grown);

    // Appends to out every listed line e with lo < e < hi in the cells of r,
    // unsorted and with repeats.
    void Collect(const TCellRange& r, int lo, int hi, std::vector<int>& out) const;

    // Hints for a query coming soon: the cells' list heads two queries
    // ahead, then the newest entries they point to one query ahead.
    void PrefetchHeads(const TCellRange& r) const;
    void PrefetchEntries(const TCellRange& r) const;

    // The number of the range's first cell; cells are numbered row by row.
    int FirstCell(const TCellRange& r) const { return Cell(r.cx0, r.cy0); }

    std::size_t CellCount() const { return static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_); }

private:
    static constexpr int kChunk = 14;
    struct TChunk {
        int prev;  // older chunk of the same cell, -1 at the end
        int n;
        int e[kChunk];
    };

    int Cell(int cx, int cy) const { return cy * nx_ + cx; }
    // Clamped without branches; a coordinate that is not a number counts as
    // the first cell, as does everything below the extent.
    int ColumnOf(double x) const {
        const double t = std::max(0.0, (x - gx0_) * sx_);
        return static_cast<int>(std::min(t, nx_ - 0.5));
    }
    int RowOf(double y) const {
        const double t = std::max(0.0, (y - gy0_) * sy_);
        return static_cast<int>(std::min(t, ny_ - 0.5));
    }

    double gx0_ = 0, gy0_ = 0, sx_ = 0, sy_ = 0;
    int nx_ = 1, ny_ = 1;
    // Bulk part: the entries of cell c are static_[start_[c] .. start_[c+1]).
    std::vector<std::uint32_t> start_;
    std::vector<int> static_;
    // Appended part: per cell a list of chunks, newest first.
    std::vector<int> head_;
    std::vector<TChunk> chunks_;
    // Lines added out of order (their box grew), per cell; rare.
    std::vector<std::uint8_t> hasLate_;
    std::unordered_map<int, std::vector<int>> late_;
};
