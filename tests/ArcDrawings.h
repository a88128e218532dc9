// The seeded drawings the arc mode's suites run on (the differential test
// against the reference and the property checks), and the options of the
// mode with the index at its defaults or forced fine.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CurveGen.h"
#include "CutOptions.h"
#include "SegmentGen.h"

inline TCutOptions ArcOptions(bool curves, const TCutTuning& tuning = {}) {
    TCutOptions o{curves, tuning};
    o.arcs = true;
    return o;
}

// Every item its own cell's crowd: zones within zones, and the counts in
// the grid's cell order.
inline const TCutTuning kFineIndex{.spatialCountMin = 0, .zoneCrowded = 2, .zoneFactor = 1};

struct TArcDrawing {
    std::string name;
    std::function<void(TJGdata&)> make;
    bool curves;  // segments of curves take part
};

// `count` drawings of each kind, their sizes growing with the seed.
inline std::vector<TArcDrawing> ArcDrawings(int count) {
    std::vector<TArcDrawing> out;
    for (int k = 0; k < count; ++k) {
        const std::uint64_t seed = static_cast<std::uint64_t>(k) + 1;
        const std::string s = std::to_string(seed);
        const int n = 6 + (k * 7) % 90;
        out.push_back({"tricky curves " + s + " n " + std::to_string(n),
                       [=](TJGdata& jg) { MakeTrickyCurves(jg, n, seed); }, k % 2 == 0});
        // Lines built to meet the standard run's tolerances, in one square
        // with the curves.
        out.push_back({"tricky lines and curves " + s, [=](TJGdata& jg) {
                           MakeTricky(jg, n / 2, seed, false);
                           MakeTrickyCurves(jg, n / 2, seed + 1000);
                       }, k % 2 == 1});
        out.push_back({"tricky lines " + s, [=](TJGdata& jg) { MakeTricky(jg, n, seed, seed % 5 == 0); }, k % 3 == 0});
        if (k % 4 == 0) {
            out.push_back({"plan " + s, [=](TJGdata& jg) { MakePlan(jg, 150 + 10 * k, seed); }, false});
            out.push_back({"concentric " + s, [=](TJGdata& jg) { MakeConcentric(jg, 4 + k % 20, 3 + k % 13, seed); },
                           false});
            out.push_back({"sparse " + s, [=](TJGdata& jg) { MakeSparse(jg, 300, seed); }, false});
        }
    }
    return out;
}
