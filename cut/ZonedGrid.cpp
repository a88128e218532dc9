#include "ZonedGrid.h"

#include <algorithm>
#include <cstdint>

namespace cutting {

namespace {

// Fine cells cx0..cx1 by cy0..cy1, and the entries of the crowded ones.
struct TCellRect {
    int cx0, cy0, cx1, cy1;
    std::uint64_t entries;
};

bool Meet(const TCellRect& a, const TCellRect& b) {
    return a.cx0 <= b.cx1 && b.cx0 <= a.cx1 && a.cy0 <= b.cy1 && b.cy0 <= a.cy1;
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
    const std::uint64_t limit = std::max<std::uint64_t>(static_cast<std::uint64_t>(std::max(layout.crowded, 0)),
                                                        static_cast<std::uint64_t>(std::max(layout.factor, 0)) *
                                                            ((sum + used - 1) / used));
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
            TCellRect r{cx, cy, cx, cy, 0};
            seen[at(cx, cy)] = 1;
            stack.assign(1, {cx, cy});
            while (!stack.empty()) {
                const auto [x, y] = stack.back();
                stack.pop_back();
                r.cx0 = std::min(r.cx0, x);
                r.cy0 = std::min(r.cy0, y);
                r.cx1 = std::max(r.cx1, x);
                r.cy1 = std::max(r.cy1, y);
                r.entries += fineCount[at(x, y)];
                for (int v = std::max(0, y - 1); v <= std::min(ny - 1, y + 1); ++v)
                    for (int u = std::max(0, x - 1); u <= std::min(nx - 1, x + 1); ++u)
                        if (!seen[at(u, v)] && fineCount[at(u, v)] > limit) {
                            seen[at(u, v)] = 1;
                            stack.push_back({u, v});
                        }
            }
            rects.push_back(r);
        }
    }
    // Rectangles that meet become one, until none meet: a box then lies in
    // one zone's area at most.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t a = 0; a < rects.size() && !merged; ++a)
            for (std::size_t b = a + 1; b < rects.size() && !merged; ++b)
                if (Meet(rects[a], rects[b])) {
                    rects[a] = TCellRect{std::min(rects[a].cx0, rects[b].cx0), std::min(rects[a].cy0, rects[b].cy0),
                                         std::max(rects[a].cx1, rects[b].cx1), std::max(rects[a].cy1, rects[b].cy1),
                                         rects[a].entries + rects[b].entries};
                    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(b));
                    merged = true;
                }
    }
    // A zone as large as a good part of the grid is no finer than the grid.
    std::erase_if(rects, [&](const TCellRect& r) {
        return 4 * static_cast<std::uint64_t>(r.cx1 - r.cx0 + 1) * static_cast<std::uint64_t>(r.cy1 - r.cy0 + 1) >
               cells;
    });
    std::sort(rects.begin(), rects.end(),
              [](const TCellRect& a, const TCellRect& b) { return a.entries > b.entries; });
    if (rects.size() > kMaxZones) rects.resize(kMaxZones);

    if (rects.empty()) return;
    zoneOfCell_.assign(cells, -1);
    for (const TCellRect& r : rects) {
        const auto z = static_cast<std::int16_t>(zones_.size());
        zones_.push_back(TZone{grid_.CellsBox(r.cx0, r.cy0, r.cx1, r.cy1), std::make_unique<TZonedGrid>()});
        for (int cy = r.cy0; cy <= r.cy1; ++cy)
            for (int cx = r.cx0; cx <= r.cx1; ++cx) zoneOfCell_[at(cx, cy)] = z;
    }
}

}  // namespace cutting
