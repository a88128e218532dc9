#include "ZonedGrid.h"

#include <algorithm>
#include <cstdint>

namespace cutting {

namespace {

// Fine cells cx0..cx1 by cy0..cy1.
struct TCellRect {
    int cx0, cy0, cx1, cy1;
};

// A grid's fine cells, numbered row by row.
struct TCellPlane {
    int nx, ny;
    std::size_t Cells() const { return static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny); }
    std::size_t At(int cx, int cy) const {
        return static_cast<std::size_t>(cy) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(cx);
    }
    // Calls f(cell number) for each cell of the rectangle.
    template <class F>
    void ForCells(const TCellRect& r, F f) const {
        for (int cy = r.cy0; cy <= r.cy1; ++cy)
            for (int cx = r.cx0; cx <= r.cx1; ++cx) f(At(cx, cy));
    }
};

// Flood-fill: the cells with more than `limit` entries, joined with their
// crowded neighbours (the eight around) into the rectangles that hold them,
// each one cell wider every way.
std::vector<TCellRect> FloodCrowded(const std::vector<std::uint32_t>& fineCount, TCellPlane g,
                                    std::uint64_t limit) {
    std::vector<TCellRect> rects;
    std::vector<std::uint8_t> seen(g.Cells(), 0);
    std::vector<std::pair<int, int>> stack;
    for (std::size_t cell = 0; cell < g.Cells(); ++cell) {
        if (seen[cell] || fineCount[cell] <= limit) continue;
        const int cx = static_cast<int>(cell % static_cast<std::size_t>(g.nx));
        const int cy = static_cast<int>(cell / static_cast<std::size_t>(g.nx));
        TCellRect r{cx, cy, cx, cy};
        seen[cell] = 1;
        stack.assign(1, {cx, cy});
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            r.cx0 = std::min(r.cx0, x);
            r.cy0 = std::min(r.cy0, y);
            r.cx1 = std::max(r.cx1, x);
            r.cy1 = std::max(r.cy1, y);
            for (int v = std::max(0, y - 1); v <= std::min(g.ny - 1, y + 1); ++v)
                for (int u = std::max(0, x - 1); u <= std::min(g.nx - 1, x + 1); ++u)
                    if (!seen[g.At(u, v)] && fineCount[g.At(u, v)] > limit) {
                        seen[g.At(u, v)] = 1;
                        stack.push_back({u, v});
                    }
        }
        // A crowd's edge cells, partly covered, may hold fewer entries
        // than the limit, and the crowd's lines reach into them: one cell
        // more each way keeps the zone from depending on where the cell
        // borders fall.
        rects.push_back(TCellRect{std::max(r.cx0 - 1, 0), std::max(r.cy0 - 1, 0),
                                  std::min(r.cx1 + 1, g.nx - 1), std::min(r.cy1 + 1, g.ny - 1)});
    }
    return rects;
}

// Merge: rectangles that meet become one, until none meet, so that a box
// lies in one zone's area at most. Each round paints every rectangle into
// the cells and joins those that paint a cell twice; each group becomes the
// rectangle that holds its members, in the order of their first member.
void MergeMeeting(std::vector<TCellRect>& rects, TCellPlane g) {
    std::vector<std::int32_t> painted;  // made only when two rectangles may meet
    std::vector<std::size_t> group(rects.size());
    auto root = [&](std::size_t a) {
        while (group[a] != a) a = group[a] = group[group[a]];
        return a;
    };
    for (bool merged = true; merged && rects.size() > 1;) {
        merged = false;
        painted.assign(g.Cells(), -1);
        group.resize(rects.size());
        for (std::size_t a = 0; a < rects.size(); ++a) group[a] = a;
        for (std::size_t a = 0; a < rects.size(); ++a) {
            g.ForCells(rects[a], [&](std::size_t cell) {
                std::int32_t& c = painted[cell];
                if (c < 0) {
                    c = static_cast<std::int32_t>(a);
                } else if (root(static_cast<std::size_t>(c)) != root(a)) {
                    group[root(a)] = root(static_cast<std::size_t>(c));
                    merged = true;
                }
            });
        }
        if (!merged) break;
        std::vector<TCellRect> joined;
        std::vector<std::int32_t> firstOf(rects.size(), -1);
        for (std::size_t a = 0; a < rects.size(); ++a) {
            std::int32_t& first = firstOf[root(a)];
            const TCellRect& r = rects[a];
            if (first < 0) {
                first = static_cast<std::int32_t>(joined.size());
                joined.push_back(r);
                continue;
            }
            TCellRect& j = joined[static_cast<std::size_t>(first)];
            j = TCellRect{std::min(j.cx0, r.cx0), std::min(j.cy0, r.cy0), std::max(j.cx1, r.cx1),
                          std::max(j.cy1, r.cy1)};
        }
        rects.swap(joined);
    }
}

// Drop: a zone as large as a good part of the grid (over a quarter) is no
// finer than the grid.
void DropLarge(std::vector<TCellRect>& rects, TCellPlane g) {
    std::erase_if(rects, [&](const TCellRect& r) {
        return 4 * static_cast<std::uint64_t>(r.cx1 - r.cx0 + 1) *
                   static_cast<std::uint64_t>(r.cy1 - r.cy0 + 1) >
               g.Cells();
    });
}

// The rectangles of fine cells that hold the cells with more than `limit`
// entries, apart from each other, none larger than a quarter of the grid.
std::vector<TCellRect> CrowdedRects(const std::vector<std::uint32_t>& fineCount, TCellPlane g,
                                    std::uint64_t limit) {
    std::vector<TCellRect> rects = FloodCrowded(fineCount, g, limit);
    MergeMeeting(rects, g);
    DropLarge(rects, g);
    return rects;
}

// The entries in the cells of the rectangles.
std::uint64_t EntriesIn(const std::vector<TCellRect>& rects, const std::vector<std::uint32_t>& fineCount,
                        TCellPlane g) {
    std::uint64_t sum = 0;
    for (const TCellRect& r : rects) g.ForCells(r, [&](std::size_t cell) { sum += fineCount[cell]; });
    return sum;
}

// The zones' rectangles. Crowded is far above the average. Over the cells
// in use only, two dense details far apart, or one detail and a stray line,
// make the average themselves and neither counts as crowded; over all
// cells, a drawing whose lines meet at a few points everywhere (coordinates
// from a few values) has crowded cells all over, joined into one rectangle
// too large for a zone. Both are tried; the rectangles that take more
// entries out of the grid are kept.
std::vector<TCellRect> ZoneRects(const std::vector<std::uint32_t>& fineCount, TCellPlane g,
                                 const TZonedGrid::TLayout& layout) {
    std::uint64_t sum = 0, used = 0;
    for (std::size_t c = 0; c < g.Cells(); ++c) {
        sum += fineCount[c];
        used += fineCount[c] > 0;
    }
    if (used == 0) return {};
    // More than `crowded` entries and `factor` times the average over `over`
    // cells.
    auto limit = [&](std::uint64_t over) {
        return std::max<std::uint64_t>(
            static_cast<std::uint64_t>(std::max(layout.crowded, 0)),
            static_cast<std::uint64_t>(std::max(layout.factor, 0)) * ((sum + over - 1) / over));
    };
    std::vector<TCellRect> rects = CrowdedRects(fineCount, g, limit(g.Cells()));
    if (used < g.Cells()) {
        std::vector<TCellRect> other = CrowdedRects(fineCount, g, limit(used));
        if (EntriesIn(other, fineCount, g) > EntriesIn(rects, fineCount, g)) rects.swap(other);
    }
    return rects;
}

}  // namespace

void TZonedGrid::MakeZones(const std::vector<std::uint32_t>& fineCount, const TLayout& layout) {
    const TCellPlane g{grid_.Columns(), grid_.Rows()};
    const std::vector<TCellRect> rects = ZoneRects(fineCount, g, layout);
    if (rects.empty()) return;
    // Assign: each rectangle becomes a zone, and its cells point to it.
    zoneOfCell_.assign(g.Cells(), -1);
    for (const TCellRect& r : rects) {
        const auto z = static_cast<std::int32_t>(zones_.size());
        zones_.push_back(TZone{grid_.CellsBox(r.cx0, r.cy0, r.cx1, r.cy1), r.cx0, r.cy0, r.cx1, r.cy1,
                               std::make_unique<TZonedGrid>()});
        g.ForCells(r, [&](std::size_t cell) { zoneOfCell_[cell] = z; });
    }
}

}  // namespace cutting
