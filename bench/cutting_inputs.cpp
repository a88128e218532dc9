#include "CuttingInputs.h"

#include <cstdio>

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
    return inputs;
}

std::optional<TBenchInput> FindCuttingInput(const char* program, const std::string& name) {
    for (bool quick : {false, true})
        for (TBenchInput& in : CuttingInputs(quick))
            if (in.name == name) return in;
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
    return std::fclose(f) == 0;
}
