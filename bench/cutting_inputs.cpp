#include "CuttingInputs.h"

#include <cstdio>

#include "CurveGen.h"
#include "SegmentGen.h"

std::vector<TBenchInput> CuttingInputs(bool quick) {
    std::vector<TBenchInput> inputs;
    const std::vector<int> sizes = quick ? std::vector<int>{10000, 100000} : std::vector<int>{10000, 100000, 1000000};
    for (int n : sizes)
        inputs.push_back({"sparse-" + std::to_string(n), [n](TJGdata& jg) { MakeSparse(jg, n, 1); }});
    // The largest sparse input again, its lines in the order of the places
    // they lie at instead of a random one.
    const int n = sizes.back();
    inputs.push_back({"sparse-" + std::to_string(n) + "-spatial", [n](TJGdata& jg) {
                          MakeSparse(jg, n, 1);
                          SortLinesSpatially(jg);
                      }});
    const int g = quick ? 300 : 1000;
    inputs.push_back({"grid-" + std::to_string(g) + "+" + std::to_string(g),
                      [g](TJGdata& jg) { MakeGridDrawing(jg, g, g, 1); }});
    inputs.push_back({"hatched-100000+2x300", [](TJGdata& jg) {
                          MakeSparse(jg, 100000, 1);
                          MakeHatching(jg, 300, 1);
                          MakeHatching(jg, 300, 2);
                      }});
    // A detail of 300 + 300 lines in a square 1/1000 of the drawing's side,
    // inside 100000 sparse segments, all shuffled.
    inputs.push_back({"clustered-100000+300+300", [](TJGdata& jg) {
                          MakeSparse(jg, 100000, 1);
                          MakeDetail(jg, 300, 300, 100, 1);
                          ShuffleLines(jg, 1);
                      }});
    // Many small parts of sizes 1/10000 to 1/100 of the drawing over sparse
    // segments, shuffled.
    inputs.push_back({"tiled-100000+2000", [](TJGdata& jg) {
                          MakeSparse(jg, 100000, 1);
                          MakeTiles(jg, 2000, 1);
                          ShuffleLines(jg, 1);
                      }});
    // Details at four scales (squares of side 10 to 0.01) on a sheet of side
    // 1000 of sparse segments, side by side, and five nested down to 0.001
    // (10^6 times smaller than the sheet); each detail half a slanting hatch,
    // half short random segments.
    inputs.push_back({"multiscale-100000+4x2000", [](TJGdata& jg) {
                          MakeMultiScale(jg, 100000, 2000, {10, 1, 0.1, 0.01}, false, 1);
                      }});
    inputs.push_back({"nested-100000+5x2000", [](TJGdata& jg) {
                          MakeMultiScale(jg, 100000, 2000, {10, 1, 0.1, 0.01, 0.001}, true, 1);
                      }});
    // Coordinates from eight values between 10^-10 and 10^15, as a fuzzer
    // makes them.
    inputs.push_back({"fewvalues-1000", [](TJGdata& jg) { MakeFewValues(jg, 1000, 1); }});
    // Inputs above with eight short stray lines 10^6 to 10^15 away (any
    // input's name with kStrays appended is one, see FindCuttingInput).
    std::vector<TBenchInput> strayed;
    for (const TBenchInput& in : inputs)
        for (const char* name : {"sparse-100000", "clustered-100000+300+300", "multiscale-100000+4x2000"})
            if (in.name == name) strayed.push_back(WithStrays(in));
    inputs.insert(inputs.end(), strayed.begin(), strayed.end());
    return inputs;
}

std::vector<TBenchInput> CurveInputs(bool quick) {
    std::vector<TBenchInput> inputs;
    // A plan of walls, doors, tables and chairs, counters with fillets, oval
    // rugs and hatching, in shuffled order.
    for (int n : quick ? std::vector<int>{10000} : std::vector<int>{10000, 100000})
        inputs.push_back({"plan-" + std::to_string(n), [n](TJGdata& jg) { MakePlan(jg, n, 1); }});
    // Rings crossed by radial lines: every circle cut at every line.
    const std::vector<std::pair<int, int>> rings =
        quick ? std::vector<std::pair<int, int>>{{1000, 100}} : std::vector<std::pair<int, int>>{{1000, 100}, {10000, 1000}};
    for (const auto& [c, r] : rings)
        inputs.push_back({"concentric-" + std::to_string(c) + "x" + std::to_string(r),
                          [c = c, r = r](TJGdata& jg) { MakeConcentric(jg, c, r, 1); }});
    return inputs;
}

TBenchInput WithStrays(const TBenchInput& in) {
    return {in.name + kStrays, [make = in.make](TJGdata& jg) {
                make(jg);
                AddStrays(jg, 8, 1);
            }};
}

std::optional<TBenchInput> FindCuttingInput(const char* program, const std::string& name) {
    for (bool quick : {false, true}) {
        for (TBenchInput& in : CuttingInputs(quick)) {
            if (in.name == name) return in;
            if (name == in.name + kStrays) return WithStrays(in);
        }
        for (TBenchInput& in : CurveInputs(quick))
            if (in.name == name) return in;
    }
    std::fprintf(stderr, "%s: no input named %s (see --list)\n", program, name.c_str());
    return std::nullopt;
}

bool WriteCuttingInput(const TBenchInput& in, const char* file) {
    TJGdata jg;
    in.make(jg);
    std::FILE* f = std::fopen(file, "wb");
    if (!f) return false;
    for (int k = 0; k < jg.EntLineN; ++k) {
        const TJwwEntLine& l = jg.EntLine[static_cast<std::size_t>(k)];
        std::fprintf(f, " %.17g %.17g %.17g %.17g\r\n", l.x1, l.y1, l.x2, l.y2);
    }
    for (int k = 0; k < jg.EntCircN; ++k) {
        const TJwwEntCircle& c = jg.EntCirc[static_cast<std::size_t>(k)];
        std::fprintf(f, "ci %.17g %.17g %.17g\r\n", c.cx, c.cy, c.cr);
    }
    for (int k = 0; k < jg.EntArcN; ++k) {
        const TJwwEntArc& a = jg.EntArc[static_cast<std::size_t>(k)];
        std::fprintf(f, "ci %.17g %.17g %.17g %.17g %.17g %.17g %.17g\r\n", a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka);
    }
    return std::fclose(f) == 0;
}
