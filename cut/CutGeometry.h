// The engine's view of a line: its end points, and the box whose points pass
// the bounds tests of CrossPoint. Two lines whose boxes share no point can
// never cut each other; that is all the spatial index relies on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "JwwGaibu.h"
#include "MyFunc.h"

// For the few small functions of the inner loops that the compiler would
// otherwise call rather than inline (measured with cachegrind on
// bench_cutting's hatched input).
#if defined(__GNUC__)
#define JWCUT_HOT_INLINE [[gnu::always_inline]] inline
#else
#define JWCUT_HOT_INLINE inline
#endif

namespace cutting {

struct TSeg {
    double x1, y1, x2, y2;
};

inline TSeg SegOf(const TJwwEntLine& l) { return TSeg{l.x1, l.y1, l.x2, l.y2}; }
inline TSeg SegOf(const TSeg& s) { return s; }

// An axis-aligned box (lower and upper corner).
struct TCutBox {
    double x0, y0, x1, y1;
};

// Up to this size the slopes, intercepts and crossing points of CrossPoint
// stay finite, so a crossing that passes its bounds tests lies within both
// widened boxes. Lines beyond it (wild lines) are rare enough to be tested
// against all.
constexpr double kTameLimit = 1e100;

inline bool Tame(const TSeg& s) {
    return std::fabs(s.x1) <= kTameLimit && std::fabs(s.y1) <= kTameLimit &&
           std::fabs(s.x2) <= kTameLimit && std::fabs(s.y2) <= kTameLimit;
}

// The box whose points pass the bounds tests of CrossPoint, computed with the
// same operations so that the comparison is exact.
inline TCutBox Widened(const TSeg& s) {
    return TCutBox{std::min(s.x1, s.x2) - kCrossGrid, std::min(s.y1, s.y2) - kCrossGrid,
                   std::max(s.x1, s.x2) + kCrossGrid, std::max(s.y1, s.y2) + kCrossGrid};
}

// No point lies in both boxes. Written without branches: whether two boxes
// overlap is a coin toss for the processor's guesses.
inline bool Apart(const TCutBox& a, const TCutBox& b) {
    return static_cast<bool>(static_cast<int>(a.x0 > b.x1) | static_cast<int>(b.x0 > a.x1) |
                             static_cast<int>(a.y0 > b.y1) | static_cast<int>(b.y0 > a.y1));
}

// The smallest box that holds every box added; all zero while none was.
class TExtent {
public:
    void Add(const TCutBox& b) {
        box_.x0 = std::min(box_.x0, b.x0);
        box_.y0 = std::min(box_.y0, b.y0);
        box_.x1 = std::max(box_.x1, b.x1);
        box_.y1 = std::max(box_.y1, b.y1);
        ++count_;
    }
    TCutBox Box() const { return count_ == 0 ? TCutBox{0, 0, 0, 0} : box_; }
    std::size_t Count() const { return count_; }

private:
    static constexpr double kInf = std::numeric_limits<double>::infinity();
    TCutBox box_{kInf, kInf, -kInf, -kInf};
    std::size_t count_ = 0;
};

inline bool Inside(const TCutBox& a, const TCutBox& b) {
    return b.x0 <= a.x0 && b.y0 <= a.y0 && a.x1 <= b.x1 && a.y1 <= b.y1;
}

inline bool AtEnd(double px, double py, const TSeg& s) {
    return static_cast<bool>(static_cast<int>(SamePoint(px, py, s.x1, s.y1)) |
                             static_cast<int>(SamePoint(px, py, s.x2, s.y2)));
}

inline bool Finite(double px, double py) { return std::isfinite(px) && std::isfinite(py); }

}  // namespace cutting
