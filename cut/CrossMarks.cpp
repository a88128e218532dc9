#include "CrossMarks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Cutting.h"
#include "MyFunc.h"

namespace {

struct TSpan {
    double lo, hi;  // x extent, widened
    int line;
};

// Wider than the grid of CrossPoint for any coordinate size, so the sweep
// never drops a pair that CrossPoint would accept.
double Margin(double v) { return 1e-7 + 1e-12 * std::fabs(v); }

// The x extent of a line, widened. A line with a coordinate that is not a
// number spans everything, so it is still tested against every other line.
TSpan SpanOf(const TJwwEntLine& l, int index) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    if (std::isnan(l.x1) || std::isnan(l.x2)) return {-kInf, kInf, index};
    double lo = std::min(l.x1, l.x2), hi = std::max(l.x1, l.x2);
    return {std::isfinite(lo) ? lo - Margin(lo) : lo, std::isfinite(hi) ? hi + Margin(hi) : hi, index};
}

bool AtAnEnd(const TJwwEntLine& l, double px, double py) {
    return SamePoint(px, py, l.x1, l.y1) || SamePoint(px, py, l.x2, l.y2);
}

}  // namespace

TCrossMarks FindCrossMarks(const TJGdata& jg, bool curves, std::size_t maxMarks,
                           long long maxPairs) {
    TCrossMarks marks;
    std::vector<TSpan> spans;
    for (int i = 0; i < jg.EntLineN; ++i) {
        const TJwwEntLine& l = jg.EntLine[i];
        if (IsTargetLine(l, curves)) spans.push_back(SpanOf(l, i));
    }
    std::sort(spans.begin(), spans.end(), [](const TSpan& a, const TSpan& b) {
        return a.lo < b.lo || (a.lo == b.lo && a.line < b.line);
    });

    long long pairs = 0;
    for (std::size_t s = 0; s < spans.size(); ++s) {
        for (std::size_t t = s + 1; t < spans.size() && spans[t].lo <= spans[s].hi; ++t) {
            if (++pairs > maxPairs) {
                marks.complete = false;
                return marks;
            }
            // The counting examines each pair with the lower position as A.
            int i = std::min(spans[s].line, spans[t].line);
            int j = std::max(spans[s].line, spans[t].line);
            const TJwwEntLine& a = jg.EntLine[i];
            const TJwwEntLine& b = jg.EntLine[j];
            double ylo = std::max(std::min(a.y1, a.y2), std::min(b.y1, b.y2));
            double yhi = std::min(std::max(a.y1, a.y2), std::max(b.y1, b.y2));
            bool yNaN = std::isnan(a.y1) || std::isnan(a.y2) || std::isnan(b.y1) || std::isnan(b.y2);
            if (!yNaN && ylo > yhi + Margin(ylo) + Margin(yhi)) continue;
            double px = 0, py = 0;
            if (CrossPoint(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, px, py) != 1)
                continue;
            // As in the counting: a point that is not finite cuts nothing.
            if (!std::isfinite(px) || !std::isfinite(py)) continue;
            if (AtAnEnd(a, px, py) && AtAnEnd(b, px, py)) continue;
            if (marks.points.size() >= maxMarks) {
                marks.complete = false;
                return marks;
            }
            marks.points.push_back({px, py});
        }
    }
    return marks;
}
