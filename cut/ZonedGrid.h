// The spatial index of the pair walk: a grid whose cell size follows the
// drawing's density. A uniform grid sized for the whole drawing crowds a
// small dense part (a detail at 1:1 beside a site plan at 1:500, a symbol
// drawn small) into one or a few cells, and every line there would then read
// all of their entries. So where fine cells are crowded far beyond the
// drawing's average, the lines that lie wholly within that area get a zone:
// a grid of their own with cells sized for them, and so on inside it.
//
// A line is listed in exactly one node of this tree (the deepest zone whose
// area holds its box), except that a line whose box grew is listed again
// where its new box belongs. A query visits every node whose area its box
// meets; a node's area holds the boxes of all lines listed in it, so no
// line whose box meets the query's is missed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "CutGeometry.h"
#include "CutGrid.h"
#include "LayoutExtent.h"

namespace cutting {

class TZonedGrid {
public:
    // How the grid is laid out (see TCutTuning).
    struct TLayout {
        double cellsPerLine;
        int crowded;
        int factor;
    };

    // Lays the grid out over the lines that each(f) calls f with (in
    // increasing order; all tame), whose widened boxes boxOf gives.
    template <class Each, class BoxOf>
    void Lay(Each each, BoxOf boxOf, const TLayout& layout) {
        LayNode(each, boxOf, layout, 0);
        int order = 0;
        Number(order);
    }

    // Adds a line numbered above every line listed so far.
    void Append(int line, const TCutBox& box) {
        TZonedGrid& n = NodeFor(box);
        n.grid_.Append(line, n.grid_.Cells(box));
    }
    // Lists a line again, out of order, where its grown box now belongs.
    void Extend(int line, const TCutBox& box) {
        TZonedGrid& n = NodeFor(box);
        n.grid_.Extend(line, n.grid_.Cells(box));
    }

    // Appends to out the listed lines e with lo < e < hi of every node whose
    // area meets the box, unsorted and with repeats.
    //
    // With eachPairOnce, for the counts: the line whose box this is meets
    // the lines of its own node as TCutGrid::Collect's `own` says, and all
    // lines of the nodes after its own in the tree's order; the other side
    // of each pair meets it.
    void Collect(const TCutBox& box, int lo, int hi, std::vector<int>& out, bool eachPairOnce) const {
        const TZonedGrid* own = eachPairOnce ? &NodeFor(box) : nullptr;
        CollectFrom(box, lo, hi, out, own);
    }

    // The top node's grid (for hints ahead of queries).
    const TCutGrid& Top() const { return grid_; }

private:
    // Zones are made at most this deep. Each zone holds fewer lines than its
    // parent (see LayNode), so the depth is bounded anyway; each level is
    // finer by about the square root of its cells, so detail within detail
    // 10^6 times smaller takes three or four levels, and strays 10^15 away
    // from details 10^-10 in size a few more.
    static constexpr int kMaxDepth = 32;

    // The lines of a zone, as LayNode walks them (one type at every depth).
    struct TIds {
        const std::vector<int>* ids;
        template <class F>
        void operator()(F f) const {
            for (const int j : *ids) f(j);
        }
    };

    struct TZone {
        TCutBox area;
        int cx0, cy0, cx1, cy1;  // its fine cells in the parent's grid
        std::unique_ptr<TZonedGrid> grid;
    };

    static bool Holds(const TCutBox& area, const TCutBox& b) { return Inside(b, area); }

    // The zone of this node whose area holds the box, -1 if none: the zone
    // of the box's first fine cell, if its area holds the whole box. Laying
    // out and finding a line ask the same question, so a line is always
    // found where it was put; and a line is put in a zone only when the
    // zone's area holds its box, which is all that queries rely on.
    JWCUT_HOT_INLINE int ZoneFor(const TCutBox& box) const {
        if (zones_.empty()) return -1;
        const int z = zoneOfCell_[static_cast<std::size_t>(grid_.FirstCell(grid_.FineCells(box)))];
        return z >= 0 && Holds(zones_[static_cast<std::size_t>(z)].area, box) ? z : -1;
    }
    const TZonedGrid& NodeFor(const TCutBox& box) const {
        const TZonedGrid* n = this;
        for (int z; (z = n->ZoneFor(box)) >= 0;) n = n->zones_[static_cast<std::size_t>(z)].grid.get();
        return *n;
    }
    TZonedGrid& NodeFor(const TCutBox& box) {
        return const_cast<TZonedGrid&>(static_cast<const TZonedGrid*>(this)->NodeFor(box));
    }

    void CollectFrom(const TCutBox& box, int lo, int hi, std::vector<int>& out, const TZonedGrid* own) const {
        const TCellRange r = grid_.Cells(box);
        if (own == nullptr)
            grid_.Collect(r, lo, hi, out);
        else if (own == this)
            grid_.Collect(r, lo, hi, out, grid_.LevelIndex(r));
        else if (order_ > own->order_)
            grid_.Collect(r, -1, hi, out);
        ForZonesMeeting(box, r, [&](const TZone& z) { z.grid->CollectFrom(box, lo, hi, out, own); });
    }

    // Calls f for every zone whose area meets the box, whose fine cells are r.
    // A drawing of many small parts has many zones, so they are looked up
    // through the cells of the box rather than tested one by one, unless the
    // box covers more cells than there are zones. An area's edges and the
    // cell of a coordinate are computed apart, and may round apart by a
    // cell: the cells looked at reach one further each way, and the area
    // itself decides.
    template <class F>
    void ForZonesMeeting(const TCutBox& box, const TCellRange& r, F f) const {
        if (zones_.empty()) return;
        const int x0 = std::max(r.cx0 - 1, 0), y0 = std::max(r.cy0 - 1, 0);
        const int x1 = std::min(r.cx1 + 1, grid_.Columns() - 1), y1 = std::min(r.cy1 + 1, grid_.Rows() - 1);
        if (static_cast<std::size_t>(x1 - x0 + 1) * static_cast<std::size_t>(y1 - y0 + 1) > zones_.size()) {
            for (const TZone& z : zones_)
                if (!Apart(z.area, box)) f(z);
            return;
        }
        for (int cy = y0; cy <= y1; ++cy) {
            const std::int32_t* row = &zoneOfCell_[static_cast<std::size_t>(cy) * static_cast<std::size_t>(grid_.Columns())];
            for (int cx = x0; cx <= x1; ++cx) {
                if (row[cx] < 0) continue;
                const TZone& z = zones_[static_cast<std::size_t>(row[cx])];
                // A zone is a block of cells: visit it from its first cell
                // among those looked at.
                if (cx == std::max(x0, z.cx0) && cy == std::max(y0, z.cy0) && !Apart(z.area, box)) f(z);
            }
        }
    }

    void Number(int& order) {
        order_ = order++;
        for (TZone& z : zones_) z.grid->Number(order);
    }

    // Makes the zones of the crowded areas of this node's grid, from the
    // entries counted in each fine cell.
    void MakeZones(const std::vector<std::uint32_t>& fineCount, const TLayout& layout);

    template <class Each, class BoxOf>
    void LayNode(Each each, BoxOf boxOf, const TLayout& layout, int depth) {
        // The grid covers the bulk of the lines; the few beyond count in its
        // border cells. That bulk's edges are edges of lines, so no zone
        // (at most a quarter of the grid) holds every line of its parent.
        TLayoutExtent extent;
        each([&](int j) { extent.Add(boxOf(j)); });
        const std::size_t n = extent.Count();
        grid_.Reset(extent.Box(), static_cast<std::size_t>(static_cast<double>(n) * layout.cellsPerLine));
        zones_.clear();
        zoneOfCell_.clear();
        // Every line counted into this node's grid first: the fine level's
        // counts then tell the crowded cells, and the lines that go to a zone
        // are taken back out.
        each([&](int j) { grid_.CountStatic(grid_.Cells(boxOf(j))); });
        if (depth < kMaxDepth && n > static_cast<std::size_t>(layout.crowded) && grid_.CellCount() > 1)
            MakeZones(grid_.FineCounts(), layout);
        std::vector<std::vector<int>> zoned(zones_.size());
        if (!zones_.empty()) {
            each([&](int j) {
                const TCutBox b = boxOf(j);
                const int z = ZoneFor(b);
                if (z < 0) return;
                zoned[static_cast<std::size_t>(z)].push_back(j);
                grid_.UncountStatic(grid_.Cells(b));
            });
        }
        grid_.EndCount();
        each([&](int j) {
            const TCutBox b = boxOf(j);
            if (zones_.empty() || ZoneFor(b) < 0) grid_.PlaceStatic(j, grid_.Cells(b));
        });
        for (std::size_t z = 0; z < zones_.size(); ++z)
            zones_[z].grid->LayNode(TIds{&zoned[z]}, boxOf, layout, depth + 1);
    }

    TCutGrid grid_;
    std::vector<TZone> zones_;
    // The zone whose cells hold each fine cell, -1 for none; empty without
    // zones.
    std::vector<std::int32_t> zoneOfCell_;
    int order_ = 0;  // place in the tree, parents before their zones
};

}  // namespace cutting
