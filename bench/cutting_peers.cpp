#include "CuttingPeers.h"

#include "BenchSupport.h"

using bench::Since;

#if JWCUT_PEER_GEOS
#include <geos/algorithm/LineIntersector.h>
#include <geos/geom/Coordinate.h>
#include <geos/geom/CoordinateArraySequence.h>
#include <geos/noding/IntersectionAdder.h>
#include <geos/noding/MCIndexNoder.h>
#include <geos/noding/NodedSegmentString.h>

#include <memory>

TPeerResult NodeWithGeos(const std::vector<TPeerSegment>& segments) {
    using namespace geos;
    std::vector<std::unique_ptr<noding::NodedSegmentString>> owned;
    std::vector<noding::SegmentString*> input;
    owned.reserve(segments.size());
    input.reserve(segments.size());
    for (const TPeerSegment& s : segments) {
        auto* cs = new geom::CoordinateArraySequence();
        cs->add(geom::Coordinate(s.x1, s.y1));
        cs->add(geom::Coordinate(s.x2, s.y2));
        owned.emplace_back(new noding::NodedSegmentString(cs, nullptr));
        input.push_back(owned.back().get());
    }
    TPeerResult r;
    const auto t0 = bench::Clock::now();
    algorithm::LineIntersector li;
    noding::IntersectionAdder adder(li);
    noding::MCIndexNoder noder(&adder);
    noder.computeNodes(&input);
    std::unique_ptr<std::vector<noding::SegmentString*>> pieces(noder.getNodedSubstrings());
    r.seconds = Since(t0);
    r.crossings = adder.numInteriorIntersections;
    for (noding::SegmentString* p : *pieces) delete p;
    return r;
}
#endif

#if JWCUT_PEER_BOOST
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

#include <iterator>
#include <utility>

TPeerResult NodeWithBoost(const std::vector<TPeerSegment>& segments) {
    namespace bg = boost::geometry;
    namespace bgi = boost::geometry::index;
    using Point = bg::model::d2::point_xy<double>;
    using Segment = bg::model::segment<Point>;
    using Box = bg::model::box<Point>;
    using Value = std::pair<Box, unsigned>;

    std::vector<Segment> segs;
    segs.reserve(segments.size());
    for (const TPeerSegment& s : segments) segs.emplace_back(Point(s.x1, s.y1), Point(s.x2, s.y2));

    TPeerResult r;
    const auto t0 = bench::Clock::now();
    std::vector<Value> values;
    values.reserve(segs.size());
    for (unsigned k = 0; k < segs.size(); ++k) values.emplace_back(bg::return_envelope<Box>(segs[k]), k);
    bgi::rtree<Value, bgi::quadratic<16>> tree(values.begin(), values.end());
    std::vector<Value> found;
    std::vector<Point> points;
    // The points where each segment is to be split.
    std::vector<std::vector<Point>> splits(segs.size());
    for (unsigned k = 0; k < segs.size(); ++k) {
        found.clear();
        tree.query(bgi::intersects(values[k].first), std::back_inserter(found));
        for (const Value& v : found) {
            if (v.second <= k) continue;
            points.clear();
            bg::intersection(segs[k], segs[v.second], points);
            if (points.empty()) continue;
            ++r.crossings;
            for (const Point& p : points) {
                splits[k].push_back(p);
                splits[v.second].push_back(p);
            }
        }
    }
    r.seconds = Since(t0);
    return r;
}
#endif
