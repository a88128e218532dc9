#include "ZonedGrid.h"

#include <algorithm>
#include <cstdint>

namespace cutting {

namespace {

// Fine cells cx0..cx1 by cy0..cy1.
struct TCellRect {
    int cx0, cy0, cx1, cy1;
};

// The rectangles of fine cells that hold the cells with more than `limit`
// entries, apart from each other, none larger than a quarter of the grid.
std::vector<TCellRect> CrowdedRects(const std::vector<std::uint32_t>& fineCount, int nx, int ny,
                                    std::uint64_t limit) {
    const std::size_t cells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    auto at = [&](int cx, int cy) {
        return static_cast<std::size_t>(cy) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(cx);
    };

    // The crowded cells, joined with their crowded neighbours (the eight
    // around) into the rectangles that hold them.
    std::vector<TCellRect> rects;
    std::vector<std::uint8_t> seen(cells, 0);
    std::vector<std::pair<int, int>> stack;
    for (int cy = 0; cy < ny; ++cy) {
        for (int cx = 0; cx < nx; ++cx) {
            if (seen[at(cx, cy)] || fineCount[at(cx, cy)] <= limit) continue;
            TCellRect r{cx, cy, cx, cy};
            seen[at(cx, cy)] = 1;
            stack.assign(1, {cx, cy});
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                r.cx0 = std::min(r.cx0, x);
                r.cy0 = std::min(r.cy0, y);
                r.cx1 = std::max(r.cx1, x);
                r.cy1 = std::max(r.cy1, y);
                for (int v = std::max(0, y - 1); v <= std::min(ny - 1, y + 1); ++v)
                    for (int u = std::max(0, x - 1); u <= std::min(nx - 1, x + 1); ++u)
                        if (!seen[at(u, v)] && fineCount[at(u, v)] > limit) {
                            seen[at(u, v)] = 1;
                            stack.push_back({u, v});
                        }
            }
            // A crowd's edge cells, partly covered, may hold fewer entries
            // than the limit, and the crowd's lines reach into them: one cell
            // more each way keeps the zone from depending on where the cell
            // borders fall.
            rects.push_back(TCellRect{std::max(r.cx0 - 1, 0), std::max(r.cy0 - 1, 0), std::min(r.cx1 + 1, nx - 1),
                                      std::min(r.cy1 + 1, ny - 1)});
        }
    }
    // Rectangles that meet become one, until none meet: a box then lies in
    // one zone's area at most. Each round paints every rectangle into the
    // cells and joins those that paint a cell twice.
    std::vector<std::int32_t> painted;  // made only when two rectangles may meet
    std::vector<std::size_t> group(rects.size());
    auto root = [&](std::size_t a) {
        while (group[a] != a) a = group[a] = group[group[a]];
        return a;
    };
    for (bool merged = true; merged && rects.size() > 1;) {
        merged = false;
        painted.assign(cells, -1);
        group.resize(rects.size());
        for (std::size_t a = 0; a < rects.size(); ++a) group[a] = a;
        for (std::size_t a = 0; a < rects.size(); ++a) {
            const TCellRect& r = rects[a];
            for (int cy = r.cy0; cy <= r.cy1; ++cy)
                for (int cx = r.cx0; cx <= r.cx1; ++cx) {
                    std::int32_t& c = painted[at(cx, cy)];
                    if (c < 0) {
                        c = static_cast<std::int32_t>(a);
                    } else if (root(static_cast<std::size_t>(c)) != root(a)) {
                        group[root(a)] = root(static_cast<std::size_t>(c));
                        merged = true;
                    }
                }
        }
        if (!merged) break;
        // Each group becomes the rectangle that holds its members, in the
        // order of their first member.
        std::vector<TCellRect> joined;
        std::vector<std::int32_t> firstOf(rects.size(), -1);
        for (std::size_t a = 0; a < rects.size(); ++a) {
            std::int32_t& g = firstOf[root(a)];
            const TCellRect& r = rects[a];
            if (g < 0) {
                g = static_cast<std::int32_t>(joined.size());
                joined.push_back(r);
                continue;
            }
            TCellRect& j = joined[static_cast<std::size_t>(g)];
            j = TCellRect{std::min(j.cx0, r.cx0), std::min(j.cy0, r.cy0), std::max(j.cx1, r.cx1),
                          std::max(j.cy1, r.cy1)};
        }
        rects.swap(joined);
    }
    // A zone as large as a good part of the grid is no finer than the grid.
    std::erase_if(rects, [&](const TCellRect& r) {
        return 4 * static_cast<std::uint64_t>(r.cx1 - r.cx0 + 1) * static_cast<std::uint64_t>(r.cy1 - r.cy0 + 1) >
               cells;
    });

    return rects;
}

// The entries in the cells of the rectangles.
std::uint64_t EntriesIn(const std::vector<TCellRect>& rects, const std::vector<std::uint32_t>& fineCount, int nx) {
    std::uint64_t sum = 0;
    for (const TCellRect& r : rects)
        for (int cy = r.cy0; cy <= r.cy1; ++cy)
            for (int cx = r.cx0; cx <= r.cx1; ++cx)
                sum += fineCount[static_cast<std::size_t>(cy) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(cx)];
    return sum;
}

}  // namespace

void TZonedGrid::MakeZones(const std::vector<std::uint32_t>& fineCount, const TLayout& layout) {
    const int nx = grid_.Columns(), ny = grid_.Rows();
    const std::size_t cells = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
    std::uint64_t sum = 0, used = 0;
    for (std::size_t c = 0; c < cells; ++c) {
        sum += fineCount[c];
        used += fineCount[c] > 0;
    }
    if (used == 0) return;
    auto limit = [&](std::uint64_t over) {
        return std::max<std::uint64_t>(static_cast<std::uint64_t>(std::max(layout.crowded, 0)),
                                       static_cast<std::uint64_t>(std::max(layout.factor, 0)) * ((sum + over - 1) / over));
    };
    // Crowded is far above the average. Over the cells in use only, two
    // dense details far apart, or one detail and a stray line, make the
    // average themselves and neither counts as crowded; over all cells, a
    // drawing whose lines meet at a few points everywhere (coordinates from
    // a few values) has crowded cells all over, joined into one rectangle
    // too large for a zone. Both are tried; the zones that take more entries
    // out of this grid are kept.
    std::vector<TCellRect> rects = CrowdedRects(fineCount, nx, ny, limit(cells));
    if (used < cells) {
        std::vector<TCellRect> other = CrowdedRects(fineCount, nx, ny, limit(used));
        if (EntriesIn(other, fineCount, nx) > EntriesIn(rects, fineCount, nx)) rects.swap(other);
    }
    auto at = [&](int cx, int cy) {
        return static_cast<std::size_t>(cy) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(cx);
    };
    if (rects.empty()) return;
    zoneOfCell_.assign(cells, -1);
    for (const TCellRect& r : rects) {
        const auto z = static_cast<std::int32_t>(zones_.size());
        zones_.push_back(TZone{grid_.CellsBox(r.cx0, r.cy0, r.cx1, r.cy1), r.cx0, r.cy0, r.cx1, r.cy1,
                               std::make_unique<TZonedGrid>()});
        for (int cy = r.cy0; cy <= r.cy1; ++cy)
            for (int cx = r.cx0; cx <= r.cx1; ++cx) zoneOfCell_[at(cx, cy)] = z;
    }
}

}  // namespace cutting
