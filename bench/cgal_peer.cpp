// CGAL's arrangement of circles, circular arcs and segments, timed on the
// arc mode's curve inputs (bench_cutting). Built only where CGAL is found.
#include "CuttingPeers.h"

#include <CGAL/Arr_circle_segment_traits_2.h>
#include <CGAL/Arrangement_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Surface_sweep_2_algorithms.h>

#include <cmath>
#include <iterator>
#include <list>
#include <new>

#include "BenchSupport.h"

namespace {

using TKernel = CGAL::Exact_predicates_exact_constructions_kernel;
using TNumber = TKernel::FT;
using TTraits = CGAL::Arr_circle_segment_traits_2<TKernel>;
using TCurve = TTraits::Curve_2;
using TPoint = TTraits::Point_2;
using TCoord = TTraits::CoordNT;
using TArrangement = CGAL::Arrangement_2<TTraits>;

constexpr double kRad = 3.14159265358979323846 / 180;

// The point of the circle at angle deg, exactly on it: x from the double,
// y from the circle's equation (a number with one square root).
TPoint OnCircle(const TPeerCurve& c, double deg) {
    const double r = c.r;
    double dx = r * std::cos(deg * kRad);
    if (std::fabs(dx) > r) dx = std::copysign(r, dx);
    const TNumber x = TNumber(c.cx) + TNumber(dx);
    const TNumber rest = TNumber(r) * TNumber(r) - TNumber(dx) * TNumber(dx);
    // At the leftmost or rightmost point the root is 0: a rational y, so
    // that CGAL sees the end on its own split of the circle there.
    if (rest == 0) return TPoint(TCoord(x), TCoord(TNumber(c.cy)));
    const int side = std::sin(deg * kRad) < 0 ? -1 : 1;
    return TPoint(TCoord(x), TCoord(TNumber(c.cy), TNumber(side), rest));
}

std::list<TCurve> InCgal(const std::vector<TPeerCurve>& curves) {
    std::list<TCurve> out;
    for (const TPeerCurve& c : curves) {
        if (c.kind == TPeerCurve::kSegment) {
            if (c.x1 == c.x2 && c.y1 == c.y2) continue;
            out.emplace_back(TKernel::Segment_2(TKernel::Point_2(c.x1, c.y1), TKernel::Point_2(c.x2, c.y2)));
            continue;
        }
        const TKernel::Circle_2 circle(TKernel::Point_2(c.cx, c.cy), TNumber(c.r) * TNumber(c.r));
        if (c.kind == TPeerCurve::kCircle)
            out.emplace_back(circle);
        else
            out.emplace_back(circle, OnCircle(c, c.sa), OnCircle(c, c.ea));
    }
    return out;
}

// The work's time and figures; seconds -1 when it ran out of memory.
template <class Work>
TPeerResult Timed(Work work) {
    TPeerResult r;
    try {
        const auto t0 = bench::Clock::now();
        work(r);
        r.seconds = bench::Since(t0);
    } catch (const std::bad_alloc&) {
        r.seconds = -1;
    }
    return r;
}

}  // namespace

TPeerResult PointsWithCgal(const std::vector<TPeerCurve>& curves) {
    const std::list<TCurve> in = InCgal(curves);
    return Timed([&](TPeerResult& r) {
        std::list<TPoint> points;
        CGAL::compute_intersection_points(in.begin(), in.end(), std::back_inserter(points), false);
        r.crossings = static_cast<long long>(points.size());
    });
}

TPeerResult ArrangeWithCgal(const std::vector<TPeerCurve>& curves) {
    const std::list<TCurve> in = InCgal(curves);
    return Timed([&](TPeerResult& r) {
        TArrangement arrangement;
        CGAL::insert(arrangement, in.begin(), in.end());
        r.crossings = static_cast<long long>(arrangement.number_of_vertices());
        r.lines = static_cast<long long>(arrangement.number_of_edges());
    });
}
