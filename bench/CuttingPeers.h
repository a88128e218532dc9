// Other libraries' noding of the same segments, for comparison: every
// segment split at every crossing with another. Built only where the
// libraries are installed.
#pragma once

#include <vector>

struct TPeerSegment {
    double x1, y1, x2, y2;
};

struct TPeerResult {
    double seconds = 0;  // the noding alone, input already in the library's form
    long long crossings = 0;
};

#if JWCUT_PEER_GEOS
// GEOS: MCIndexNoder with an IntersectionAdder.
TPeerResult NodeWithGeos(const std::vector<TPeerSegment>& segments);
#endif
#if JWCUT_PEER_BOOST
// Boost.Geometry: an R-tree of the segments (bulk loaded), then for each
// segment the later segments whose boxes meet its box, each intersected.
TPeerResult NodeWithBoost(const std::vector<TPeerSegment>& segments);
#endif
