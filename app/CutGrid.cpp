/*
 * Builds and queries the cell index that TCutGrid keeps in three layers. Reset sizes the grid and
 * empties all layers. The bulk layer is then filled in three steps: CountStatic counts entries per
 * cell, EndCount turns the counts into offsets, and PlaceStatic places the lines, giving one
 * packed array for all cells. Later lines go to per-cell chunk lists through Append, and cells
 * that a listed box grows into get a per-cell late list through Extend. Collect reads all three
 * layers of each cell in a range, and the Prefetch methods only issue memory hints.
 */
#include "CutGrid.h"

#include <algorithm>
#include <cmath>

#include "BigBuffer.h"

namespace {

// Enough for the densest selection we expect; more cells only cost memory.
constexpr std::size_t kMaxCells = std::size_t{1} << 22;

// Cells that a prefetch hint covers at most (long lines span many).
constexpr int kPrefetchCells = 8;

// Only a memory hint: without __GNUC__ the body is empty, and no result depends on it.
inline void Prefetch([[maybe_unused]] const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#endif
}

}  // namespace

void TCutGrid::Reset(const TCutBox& extent, std::size_t cells) {
    // At least one cell, so CellCount is never zero, and at most kMaxCells.
    cells = std::clamp<std::size_t>(cells, 1, kMaxCells);
    double w = extent.x1 - extent.x0;
    double h = extent.y1 - extent.y0;
    // A negative, NaN or infinite span counts as zero, which leaves that axis a single column or
    // row.
    if (!(w > 0) || !std::isfinite(w)) w = 0;
    if (!(h > 0) || !std::isfinite(h)) h = 0;
    const double c = static_cast<double>(cells);
    double nx = 1, ny = 1;
    if (w > 0 && h > 0) {
        // Square cells of side s give w/s by h/s cells. For example, w=4, h=1 and cells=100 give
        // s=0.2, nx=20 and ny=5. Ceil can overshoot, so the clamps below keep each count within
        // 1..cells.
        const double side = std::sqrt(w * h / c);
        nx = std::ceil(w / side);
        ny = std::ceil(h / side);
    } else if (w > 0) {
        nx = c;
    } else if (h > 0) {
        ny = c;
    }
    nx = std::clamp(nx, 1.0, c);
    ny = std::clamp(ny, 1.0, c);
    nx_ = static_cast<int>(nx);
    ny_ = static_cast<int>(ny);
    gx0_ = extent.x0;
    gy0_ = extent.y0;
    // Scale factors map the extent onto [0,nx) and [0,ny). A zero factor on a flat axis sends
    // every coordinate to cell 0.
    sx_ = w > 0 ? nx / w : 0;
    sy_ = h > 0 ? ny / h : 0;

    const std::size_t n = CellCount();
    // One slot more than the cell count, so that after EndCount start_[n] holds the total.
    bigbuffer::AssignAdvised(start_, n + 1, std::uint32_t{0});
    static_.clear();
    bigbuffer::AssignAdvised(head_, n, -1);
    chunks_.clear();
    bigbuffer::AssignAdvised(hasLate_, n, std::uint8_t{0});
    late_.clear();
}

void TCutGrid::CountStatic(const TCellRange& r) {
    for (int cy = r.cy0; cy <= r.cy1; ++cy)
        for (int cx = r.cx0; cx <= r.cx1; ++cx) ++start_[static_cast<std::size_t>(Cell(cx, cy))];
}

void TCutGrid::EndCount() {
    // Exclusive prefix sums: start_[c] becomes the first slot of cell c.
    std::uint32_t sum = 0;
    // For example, counts 2,0,3 plus the trailing 0 become 0,2,2,5.
    for (std::uint32_t& s : start_) {
        const std::uint32_t k = s;
        s = sum;
        sum += k;
    }
    bigbuffer::ReserveAdvised(static_, sum);
    static_.resize(sum);
}

void TCutGrid::PlaceStatic(int line, const TCellRange& r) {
    // start_[c] serves as the fill cursor of cell c until the last placement;
    // Collect undoes the shift (see below).
    for (int cy = r.cy0; cy <= r.cy1; ++cy)
        for (int cx = r.cx0; cx <= r.cx1; ++cx)
            static_[start_[static_cast<std::size_t>(Cell(cx, cy))]++] = line;
}

void TCutGrid::Append(int line, const TCellRange& r) {
    for (int cy = r.cy0; cy <= r.cy1; ++cy) {
        for (int cx = r.cx0; cx <= r.cx1; ++cx) {
            int& h = head_[static_cast<std::size_t>(Cell(cx, cy))];
            // A cell gets a new chunk when it has none or its newest chunk is full. The new chunk
            // links to the old head through prev.
            if (h < 0 || chunks_[static_cast<std::size_t>(h)].n == kChunk) {
                bigbuffer::PushBackAdvised(chunks_, TChunk{h, 0, {}});
                h = static_cast<int>(chunks_.size() - 1);
            }
            TChunk& k = chunks_[static_cast<std::size_t>(h)];
            k.e[k.n++] = line;
        }
    }
}

void TCutGrid::Extend(int line, const TCellRange& old, const TCellRange& grown) {
    for (int cy = grown.cy0; cy <= grown.cy1; ++cy) {
        for (int cx = grown.cx0; cx <= grown.cx1; ++cx) {
            // Cells that already hold the line are skipped, so this call does not list it there
            // twice.
            if (old.cx0 <= cx && cx <= old.cx1 && old.cy0 <= cy && cy <= old.cy1) continue;
            const int c = Cell(cx, cy);
            hasLate_[static_cast<std::size_t>(c)] = 1;
            // Late entries come in no line order, so Collect checks both bounds on every one of
            // them. hasLate_ spares it a hash lookup for all other cells.
            late_[c].push_back(line);
        }
    }
}

void TCutGrid::Collect(const TCellRange& r, int lo, int hi, std::vector<int>& out) const {
    for (int cy = r.cy0; cy <= r.cy1; ++cy) {
        for (int cx = r.cx0; cx <= r.cx1; ++cx) {
            const int c = Cell(cx, cy);
            const std::size_t uc = static_cast<std::size_t>(c);
            bool done = false;
            for (int k = head_[uc]; k >= 0 && !done; k = chunks_[static_cast<std::size_t>(k)].prev) {
                const TChunk& ch = chunks_[static_cast<std::size_t>(k)];
                for (int t = ch.n - 1; t >= 0; --t) {
                    const int e = ch.e[t];
                    // Entries are walked from newest to oldest. Once one is at or below lo, every
                    // older chunk entry is too, and so is every bulk entry, since appended lines
                    // follow all listed ones. So the bulk part is skipped.
                    if (e <= lo) {
                        done = true;
                        break;
                    }
                    if (e < hi) out.push_back(e);
                }
            }
            if (!done) {
                // After placement start_[c] is the end of cell c, and the end
                // of cell c - 1 is its beginning.
                const std::uint32_t end = start_[uc];
                // Cell 0 begins at slot 0. For example, ends 2,2,5 give cell 2 the slots 2..4.
                const std::uint32_t begin = c > 0 ? start_[uc - 1] : 0;
                for (std::uint32_t p = end; p > begin; --p) {
                    const int e = static_[p - 1];
                    if (e <= lo) break;
                    if (e < hi) out.push_back(e);
                }
            }
            if (hasLate_[uc]) {
                for (int e : late_.at(c))
                    if (lo < e && e < hi) out.push_back(e);
            }
        }
    }
}

void TCutGrid::PrefetchHeads(const TCellRange& r) const {
    int left = kPrefetchCells;
    for (int cy = r.cy0; cy <= r.cy1; ++cy) {
        for (int cx = r.cx0; cx <= r.cx1; ++cx) {
            // At most kPrefetchCells cells get hints per call, however many cells a long line
            // spans.
            if (--left < 0) return;
            const std::size_t c = static_cast<std::size_t>(Cell(cx, cy));
            Prefetch(&head_[c]);
            Prefetch(&start_[c]);
        }
    }
}

void TCutGrid::PrefetchEntries(const TCellRange& r) const {
    int left = kPrefetchCells;
    for (int cy = r.cy0; cy <= r.cy1; ++cy) {
        for (int cx = r.cx0; cx <= r.cx1; ++cx) {
            if (--left < 0) return;
            const std::size_t c = static_cast<std::size_t>(Cell(cx, cy));
            if (head_[c] >= 0) Prefetch(&chunks_[static_cast<std::size_t>(head_[c])]);
            // The check keeps the index from wrapping below zero when start_[c] is 0.
            if (start_[c] > 0) Prefetch(&static_[start_[c] - 1]);
        }
    }
}
