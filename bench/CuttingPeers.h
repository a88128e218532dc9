// Other libraries' noding of the same segments, for comparison: every
// segment split at every crossing with another. Built only where the
// libraries are installed.
#pragma once

#include <vector>

struct TPeerSegment {
    double x1, y1, x2, y2;
};

// A segment, a whole circle or a counter-clockwise arc of a circle (angles
// in degrees), for the peers that take curves.
struct TPeerCurve {
    enum TKind { kSegment, kCircle, kArc } kind = kSegment;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double cx = 0, cy = 0, r = 0, sa = 0, ea = 0;
};

struct TPeerResult {
    double seconds = 0;  // the work alone, input already in the library's form
    long long crossings = 0;
    long long lines = 0;  // segments (or curves) out, cut and uncut; 0 where no pieces were made
};

#if JWCUT_PEER_GEOS
// GEOS: MCIndexNoder with an IntersectionAdder, then the noded substrings.
// Crossings are the adder's interior intersections: pairs that meet other
// than at an end of both.
TPeerResult NodeWithGeos(const std::vector<TPeerSegment>& segments);
#endif
#if JWCUT_PEER_BOOST
// Boost.Geometry: an R-tree of the segments' boxes (bulk loaded), then for
// each segment the later segments whose boxes meet its box, each
// intersected. Crossings are the pairs that meet other than at an end of
// both, as GEOS counts them.
TPeerResult FindWithBoost(const std::vector<TPeerSegment>& segments);
// The same, and then the pieces: each segment's split points sorted along
// it, repeats and its ends dropped, every segment out (cut or not) in one
// vector, as our pass leaves its line list.
TPeerResult CutWithBoost(const std::vector<TPeerSegment>& segments);
#endif
#if JWCUT_PEER_CGAL
// CGAL: its 2D arrangement's circle-segment traits over the exact kernel.
// Points: compute_intersection_points (a sweep), crossings the distinct
// points where curves meet. Arrangement: the curves inserted into an
// Arrangement_2; crossings its vertices, lines its edges (the pieces, and
// the splits of circles and arcs into x-monotone parts). Seconds -1: it ran
// out of memory.
TPeerResult PointsWithCgal(const std::vector<TPeerCurve>& curves);
TPeerResult ArrangeWithCgal(const std::vector<TPeerCurve>& curves);
#endif
