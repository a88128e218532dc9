/*
 * Times two optional peers on segment inputs, each compiled only when its JWCUT_PEER_ macro is
 * set. The GEOS peer nodes the segments with a monotone-chain noder that records interior
 * intersections. The Boost peer finds crossing pairs with an R-tree and, in CutWithBoost, also
 * splits each segment at its points. Each peer converts the input before starting the clock, so
 * only the geometric work is timed. Results go into TPeerResult: seconds, crossings and, where
 * made, the number of pieces in lines.
 */
#include "CuttingPeers.h"

#include "BenchSupport.h"

using bench::Since;

#if JWCUT_PEER_GEOS
#include <geos/version.h>
// GEOS 3.12 folded CoordinateArraySequence into a concrete CoordinateSequence.
#if GEOS_VERSION_MAJOR > 3 || (GEOS_VERSION_MAJOR == 3 && GEOS_VERSION_MINOR >= 12)
#include <geos/geom/CoordinateSequence.h>
using TGeosSequence = geos::geom::CoordinateSequence;
#else
#include <geos/geom/CoordinateArraySequence.h>
using TGeosSequence = geos::geom::CoordinateArraySequence;
#endif
#include <geos/algorithm/LineIntersector.h>
#include <geos/geom/Coordinate.h>
#include <geos/noding/IntersectionAdder.h>
#include <geos/noding/MCIndexNoder.h>
#include <geos/noding/NodedSegmentString.h>

#include <memory>

TPeerResult NodeWithGeos(const std::vector<TPeerSegment>& segments) {
    using namespace geos;
    // owned keeps every segment string alive until return and frees it; input is the raw pointer
    // list that computeNodes takes.
    std::vector<std::unique_ptr<noding::NodedSegmentString>> owned;
    std::vector<noding::SegmentString*> input;
    owned.reserve(segments.size());
    input.reserve(segments.size());
    for (const TPeerSegment& s : segments) {
        auto cs = std::make_unique<TGeosSequence>(2u);
        cs->setAt(geom::Coordinate(s.x1, s.y1), 0);
        cs->setAt(geom::Coordinate(s.x2, s.y2), 1);
        // release hands the raw sequence to the segment string, so the unique_ptr no longer
        // deletes it.
        owned.push_back(std::make_unique<noding::NodedSegmentString>(cs.release(), nullptr));
        input.push_back(owned.back().get());
    }
    TPeerResult r;
    // The clock starts after conversion, so building the coordinate sequences is not measured.
    const auto t0 = bench::Clock::now();
    algorithm::LineIntersector li;
    noding::IntersectionAdder adder(li);
    noding::MCIndexNoder noder(&adder);
    noder.computeNodes(&input);
    // The vector of noded substrings is freed by the unique_ptr; its elements are deleted one by
    // one below.
    std::unique_ptr<std::vector<noding::SegmentString*>> pieces(noder.getNodedSubstrings());
    r.seconds = Since(t0);
    r.crossings = adder.numInteriorIntersections;
    r.lines = static_cast<long long>(pieces->size());
    for (noding::SegmentString* p : *pieces) delete p;
    return r;
}
#endif

#if JWCUT_PEER_BOOST
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using TPoint = bg::model::d2::point_xy<double>;
using TSegment = bg::model::segment<TPoint>;
using TBox = bg::model::box<TPoint>;
using TValue = std::pair<TBox, unsigned>;

// Exact equality with no tolerance: 0.1+0.2 and 0.3 are different points here.
bool Same(const TPoint& a, const TPoint& b) { return a.x() == b.x() && a.y() == b.y(); }

std::vector<TSegment> InBoost(const std::vector<TPeerSegment>& segments) {
    std::vector<TSegment> segs;
    segs.reserve(segments.size());
    for (const TPeerSegment& s : segments) segs.emplace_back(TPoint(s.x1, s.y1), TPoint(s.x2, s.y2));
    return segs;
}

// Every pair of segments that meets other than at an end of both, once:
// found(k, j, points) with k < j. Returns how many.
template <class Found>
long long FindCrossings(const std::vector<TSegment>& segs, Found found) {
    std::vector<TValue> values;
    values.reserve(segs.size());
    // Each value pairs a segment's bounding box with its index, so a hit's second member is the
    // other segment's position in segs.
    for (unsigned k = 0; k < segs.size(); ++k) values.emplace_back(bg::return_envelope<TBox>(segs[k]), k);
    const bgi::rtree<TValue, bgi::quadratic<16>> tree(values.begin(), values.end());
    auto atEnd = [](const TSegment& s, const TPoint& p) { return Same(p, s.first) || Same(p, s.second); };
    std::vector<TValue> hits;
    std::vector<TPoint> points;
    long long crossings = 0;
    for (unsigned k = 0; k < segs.size(); ++k) {
        hits.clear();
        // The hits include segment k itself and both orders of every pair; skipping j <= k below
        // leaves each pair once.
        tree.query(bgi::intersects(values[k].first), std::back_inserter(hits));
        for (const TValue& v : hits) {
            const unsigned j = v.second;
            if (j <= k) continue;
            points.clear();
            bg::intersection(segs[k], segs[j], points);
            // A pair counts unless every meeting point is an end of both. Two segments sharing
            // only an endpoint do not count; an end of one lying inside the other (a T) does.
            const bool cuts = std::any_of(points.begin(), points.end(), [&](const TPoint& p) {
                return !atEnd(segs[k], p) || !atEnd(segs[j], p);
            });
            if (!cuts) continue;
            ++crossings;
            found(k, j, points);
        }
    }
    return crossings;
}

}  // namespace

TPeerResult FindWithBoost(const std::vector<TPeerSegment>& segments) {
    const std::vector<TSegment> segs = InBoost(segments);
    TPeerResult r;
    const auto t0 = bench::Clock::now();
    // The empty callback means only the finding of pairs is timed.
    r.crossings = FindCrossings(segs, [](unsigned, unsigned, const std::vector<TPoint>&) {});
    r.seconds = Since(t0);
    return r;
}

TPeerResult CutWithBoost(const std::vector<TPeerSegment>& segments) {
    const std::vector<TSegment> segs = InBoost(segments);
    TPeerResult r;
    const auto t0 = bench::Clock::now();
    struct TSplit {
        unsigned seg;
        TPoint at;
    };
    std::vector<TSplit> splits;
    // Each meeting point is recorded once for each of the two segments.
    r.crossings = FindCrossings(segs, [&](unsigned k, unsigned j, const std::vector<TPoint>& points) {
        for (const TPoint& p : points) {
            splits.push_back({k, p});
            splits.push_back({j, p});
        }
    });
    // Each segment's split points side by side (a counting sort by segment).
    const std::size_t n = segs.size();
    // Counting sort: with n = 3 and splits on segments 0, 2, 0, first becomes [0,2,0,1], then
    // [0,2,2,3] after the prefix sums; segment k's points are along[first[k], first[k+1]).
    std::vector<std::size_t> first(n + 1, 0);
    for (const TSplit& s : splits) ++first[s.seg + 1];
    for (std::size_t k = 0; k < n; ++k) first[k + 1] += first[k];
    std::vector<TPoint> along(splits.size());
    {
        std::vector<std::size_t> next(first.begin(), first.end() - 1);
        for (const TSplit& s : splits) along[next[s.seg]++] = s.at;
        // Swapping with an empty vector frees the splits' memory before the pieces are built.
        std::vector<TSplit>().swap(splits);
    }
    std::vector<TPeerSegment> out;
    out.reserve(n + along.size());
    std::vector<std::pair<double, TPoint>> line;
    for (std::size_t k = 0; k < n; ++k) {
        const TPoint& a = segs[k].first;
        const TPoint& b = segs[k].second;
        const double dx = b.x() - a.x(), dy = b.y() - a.y(), len2 = dx * dx + dy * dy;
        line.clear();
        // A zero-length segment gets no split points and is written once, unchanged.
        if (len2 > 0)
            for (std::size_t i = first[k]; i < first[k + 1]; ++i) {
                const TPoint& p = along[i];
                // t is p's position along a to b; only strictly inner points cut, so points at or
                // past the ends are dropped.
                const double t = ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2;
                if (t > 0 && t < 1) line.emplace_back(t, p);
            }
        std::sort(line.begin(), line.end(), [](const auto& u, const auto& v) { return u.first < v.first; });
        TPoint from = a;
        for (const auto& [t, p] : line) {
            // The same point found through several pairs is cut once, so no zero-length piece is
            // made.
            if (Same(p, from)) continue;
            out.push_back({from.x(), from.y(), p.x(), p.y()});
            from = p;
        }
        // The last piece always runs to b, so an uncut segment comes out as one piece.
        out.push_back({from.x(), from.y(), b.x(), b.y()});
    }
    r.seconds = Since(t0);
    r.lines = static_cast<long long>(out.size());
    return r;
}
#endif
