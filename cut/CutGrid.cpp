#include "CutGrid.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "BigBuffer.h"

namespace cutting {

namespace {

// Enough for the densest selection we expect; more cells only cost memory.
constexpr std::size_t kMaxCells = std::size_t{1} << 22;

// Cells that a prefetch hint covers at most (long lines span many).
constexpr int kPrefetchCells = 8;

inline void Prefetch([[maybe_unused]] const void* p) {
#if defined(__GNUC__)
    __builtin_prefetch(p);
#endif
}

// The smallest shift that leaves cells a..b (a <= b) at most `span` cells.
int ShiftFor(int a, int b, int span) {
    int s = 0;
    while ((b >> s) - (a >> s) >= span) ++s;
    return s;
}

}  // namespace

void TCutGrid::Reset(const TCutBox& extent, std::size_t cells) {
    cells = std::clamp<std::size_t>(cells, 1, kMaxCells);
    double w = extent.x1 - extent.x0;
    double h = extent.y1 - extent.y0;
    if (!(w > 0) || !std::isfinite(w)) w = 0;
    if (!(h > 0) || !std::isfinite(h)) h = 0;
    const double c = static_cast<double>(cells);
    double nx = 1, ny = 1;
    if (w > 0 && h > 0) {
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
    sx_ = w > 0 ? nx / w : 0;
    sy_ = h > 0 ? ny / h : 0;

    active_ = 0;
    levelIndex_.assign(kLevels, -1);
    CoarseLevel(0);  // the fine level, always first
}

TCutBox TCutGrid::CellsBox(int cx0, int cy0, int cx1, int cy1) const {
    constexpr double inf = std::numeric_limits<double>::infinity();
    return TCutBox{cx0 == 0 ? -inf : gx0_ + cx0 / sx_, cy0 == 0 ? -inf : gy0_ + cy0 / sy_,
                   cx1 == nx_ - 1 ? inf : gx0_ + (cx1 + 1) / sx_, cy1 == ny_ - 1 ? inf : gy0_ + (cy1 + 1) / sy_};
}

int TCutGrid::LevelFor(const TCellRange& r) {
    // The same shift both ways keeps the levels few (their cell arrays cost
    // memory whether full or not); thin boxes never come here.
    return std::max(ShiftFor(r.cx0, r.cx1, kSpan), ShiftFor(r.cy0, r.cy1, kSpan));
}

TCutGrid::TLevel& TCutGrid::CoarseLevel(int level) {
    int& index = levelIndex_[static_cast<std::size_t>(level)];
    if (index < 0) {
        // The arrays of an earlier layout are reused, so that laying the grid
        // out again and again does not ask for fresh memory each time.
        if (active_ == static_cast<int>(levels_.size())) levels_.emplace_back();
        TLevel& v = levels_[static_cast<std::size_t>(active_)];
        v.shift = level;
        v.nx = ((nx_ - 1) >> level) + 1;
        v.ny = ((ny_ - 1) >> level) + 1;
        const std::size_t n = static_cast<std::size_t>(v.nx) * static_cast<std::size_t>(v.ny);
        bigbuffer::AssignAdvised(v.start, n + 1, std::uint32_t{0});
        v.entries.clear();
        bigbuffer::AssignAdvised(v.head, n, -1);
        v.chunks.clear();
        bigbuffer::AssignAdvised(v.hasLate, n, std::uint8_t{0});
        v.late.clear();
        index = active_++;
    }
    return levels_[static_cast<std::size_t>(index)];
}

void TCutGrid::CountStatic(const TCellRange& r) {
    TLevel& v = Level(r.level);
    ForCells(v, r, [&](int c) { ++v.start[static_cast<std::size_t>(c)]; });
}

void TCutGrid::UncountStatic(const TCellRange& r) {
    TLevel& v = Level(r.level);
    ForCells(v, r, [&](int c) { --v.start[static_cast<std::size_t>(c)]; });
}

void TCutGrid::EndCount() {
    for (int k = 0; k < active_; ++k) {
        TLevel& v = levels_[static_cast<std::size_t>(k)];
        // Exclusive prefix sums: start[c] becomes the first slot of cell c.
        std::uint32_t sum = 0;
        for (std::uint32_t& s : v.start) {
            const std::uint32_t here = s;
            s = sum;
            sum += here;
        }
        bigbuffer::ReserveAdvised(v.entries, sum);
        v.entries.resize(sum);
    }
}

void TCutGrid::PlaceStatic(int line, const TCellRange& r) {
    // start[c] serves as the fill cursor of cell c until the last placement;
    // Collect undoes the shift (see below).
    TLevel& v = Level(r.level);
    ForCells(v, r, [&](int c) { v.entries[v.start[static_cast<std::size_t>(c)]++] = line; });
}

void TCutGrid::Append(int line, const TCellRange& r) {
    TLevel& v = Level(r.level);
    ForCells(v, r, [&](int c) {
        int& h = v.head[static_cast<std::size_t>(c)];
        if (h < 0 || v.chunks[static_cast<std::size_t>(h)].n == kChunk) {
            bigbuffer::PushBackAdvised(v.chunks, TChunk{h, 0, {}});
            h = static_cast<int>(v.chunks.size() - 1);
        }
        TChunk& k = v.chunks[static_cast<std::size_t>(h)];
        k.e[k.n++] = line;
    });
}

void TCutGrid::Extend(int line, const TCellRange& r) {
    TLevel& v = Level(r.level);
    ForCells(v, r, [&](int c) {
        v.hasLate[static_cast<std::size_t>(c)] = 1;
        v.late[c].push_back(line);
    });
}

void TCutGrid::CollectLevels(const TCellRange& r, int lo, int hi, std::vector<int>& out, int own) const {
    for (int k = std::max(own, 0); k < active_; ++k)
        CollectLevel(levels_[static_cast<std::size_t>(k)], r, own < 0 || k == own ? lo : -1, hi, out);
}

// A level's arrays read through plain pointers: the compiler cannot tell
// that out's growth leaves them alone, and would load them anew each time.
// Each of a cell's three parts holds its entries in increasing order and
// is walked from its newest entry down to the first at or below lo.
struct TCutGrid::TLevelView {
    const int* head;
    const TChunk* chunks;
    const std::uint32_t* start;
    const int* entries;
    const std::uint8_t* hasLate;

    explicit TLevelView(const TLevel& v)
        : head(v.head.data()),
          chunks(v.chunks.data()),
          start(v.start.data()),
          entries(v.entries.data()),
          hasLate(v.hasLate.data()) {}

    // The appended part, newest chunk first. True when it reached an entry
    // at or below lo: the older bulk part then holds none above it. (Ended
    // through a flag: with a return in the inner loop GCC 12 compiled the
    // level's walk to 2% more instructions, callgrind.)
    JWCUT_HOT_INLINE bool WalkChunks(std::size_t c, int lo, int hi, std::vector<int>& out) const {
        bool done = false;
        for (int k = head[c]; k >= 0 && !done; k = chunks[k].prev) {
            const TChunk& ch = chunks[k];
            for (int t = ch.n - 1; t >= 0; --t) {
                const int e = ch.e[t];
                if (e <= lo) {
                    done = true;
                    break;
                }
                if (e < hi) out.push_back(e);
            }
        }
        return done;
    }

    // The bulk part. After placement start[c] is the end of cell c, and the
    // end of cell c - 1 is its beginning.
    JWCUT_HOT_INLINE void WalkBulk(std::size_t c, int lo, int hi, std::vector<int>& out) const {
        const std::uint32_t end = start[c];
        const std::uint32_t begin = c > 0 ? start[c - 1] : 0;
        for (std::uint32_t p = end; p > begin; --p) {
            const int e = entries[p - 1];
            if (e <= lo) break;
            if (e < hi) out.push_back(e);
        }
    }
};

void TCutGrid::CollectLevel(const TLevel& v, const TCellRange& r, int lo, int hi, std::vector<int>& out) {
    const TLevelView view(v);
    ForCells(v, r, [&](int c) {
        const std::size_t uc = static_cast<std::size_t>(c);
        if (!view.WalkChunks(uc, lo, hi, out)) view.WalkBulk(uc, lo, hi, out);
        // Lines listed again out of order: few, read whole.
        if (view.hasLate[uc]) {
            for (int e : v.late.at(c))
                if (lo < e && e < hi) out.push_back(e);
        }
    });
}

// The two hint walks below are written out each. Folded into one walk that
// takes a lambda, GCC 12 at -O2 compiled both to a bare return: no hints,
// and a pass a quarter slower.
void TCutGrid::PrefetchHeads(const TCellRange& r) const {
    const TLevel& v = levels_.front();
    int left = kPrefetchCells;
    for (int cy = r.cy0; cy <= r.cy1; ++cy) {
        for (int c = cy * nx_ + r.cx0, last = cy * nx_ + r.cx1; c <= last; ++c) {
            if (--left < 0) return;
            const std::size_t uc = static_cast<std::size_t>(c);
            Prefetch(&v.head[uc]);
            Prefetch(&v.start[uc]);
        }
    }
}

void TCutGrid::PrefetchEntries(const TCellRange& r) const {
    const TLevel& v = levels_.front();
    int left = kPrefetchCells;
    for (int cy = r.cy0; cy <= r.cy1; ++cy) {
        for (int c = cy * nx_ + r.cx0, last = cy * nx_ + r.cx1; c <= last; ++c) {
            if (--left < 0) return;
            const std::size_t uc = static_cast<std::size_t>(c);
            if (v.head[uc] >= 0) Prefetch(&v.chunks[static_cast<std::size_t>(v.head[uc])]);
            if (v.start[uc] > 0) Prefetch(&v.entries[v.start[uc] - 1]);
        }
    }
}

}  // namespace cutting
