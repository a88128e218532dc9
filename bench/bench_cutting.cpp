// Times the counts and the cutting pass on seeded selections, side by side
// with the quadratic loops of the tests and, where installed, other
// libraries' noding of the same segments. Every measurement runs in a child
// process of its own, so that its peak memory is its own.
//
//   bench_cutting            the full table (a few minutes)
//   bench_cutting --quick    small sizes only
//   bench_cutting --list     the names of the full table's inputs
//   bench_cutting --write NAME FILE
//                            writes that input's segments as an exchange file
//                            (bench/compare_revisions.sh times jwcut on them)
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CuttingOracle.h"
#include "CuttingPeers.h"
#include "Cutting.h"
#include "SegmentGen.h"

namespace {

using bench::Clock;
using bench::Since;

struct TInput {
    std::string name;
    std::function<void(TJGdata&)> make;
};

// What one child measured; seconds < 0 means not run.
struct TRun {
    double count = -1, cut = -1;
    // The part of the cut spent with the lines as read as the outer line;
    // the rest went to the pieces.
    double cutOnRead = -1;
    long long crossings = 0, linesIn = 0, linesOut = 0;
    long peakKb = 0;
};

// Runs fn in a child process; fn fills the numbers, the peak resident set of
// the child is added here.
TRun InChild(const std::function<void(TRun&)>& fn) {
    TRun r;
    long peakKb = 0;
    if (!bench::InChild(fn, r, peakKb)) return {};
    r.peakKb = peakKb;
    return r;
}

// Shows nothing, and notes when it is asked for the n-th time. The pass asks
// once for its opening text and once per outer line, so the question
// n0 + 2 comes as the first piece becomes the outer line.
class TStepClock : public TStatusDisplay {
public:
    explicit TStepClock(long long n) : mark_(n) {}
    bool Due() override {
        if (++asked_ == mark_) at_ = Clock::now();
        return false;
    }
    void Show(const std::u16string&) override {}
    bool Reached() const { return asked_ >= mark_; }
    Clock::time_point At() const { return at_; }

private:
    long long asked_ = 0, mark_;
    Clock::time_point at_{};
};

// Times a count and a cutting pass, each given as a call on the model.
template <class Count, class Cut>
TRun TimePass(const TInput& in, Count count, Cut cut) {
    return InChild([&](TRun& r) {
        TJGdata jg;
        in.make(jg);
        TNullStatus quiet;
        r.linesIn = jg.EntLineN;
        auto t0 = Clock::now();
        r.crossings = count(jg, quiet);
        r.count = Since(t0);
        TStepClock steps(r.linesIn + 2);
        t0 = Clock::now();
        cut(jg, steps);
        r.cut = Since(t0);
        r.cutOnRead = steps.Reached() ? std::chrono::duration<double>(steps.At() - t0).count() : r.cut;
        r.linesOut = jg.EntLineN;
    });
}

TRun Ours(const TInput& in) {
    return TimePass(
        in, [](TJGdata& jg, TStatusDisplay& q) { return CountCrossings(jg, false, q); },
        [](TJGdata& jg, TStatusDisplay& q) { CutAtCrossings(jg, false, q); });
}

TRun Oracle(const TInput& in) {
    return TimePass(
        in, [](TJGdata& jg, TStatusDisplay& q) { return OracleCountCrossings(jg, false, q); },
        [](TJGdata& jg, TStatusDisplay& q) { OracleCutAtCrossings(jg, false, q); });
}

[[maybe_unused]] std::vector<TPeerSegment> Segments(const TInput& in) {
    TJGdata jg;
    in.make(jg);
    std::vector<TPeerSegment> s;
    for (int k = 0; k < jg.EntLineN; ++k) {
        const TJwwEntLine& l = jg.EntLine[static_cast<std::size_t>(k)];
        s.push_back({l.x1, l.y1, l.x2, l.y2});
    }
    return s;
}

void PrintOurs(const TInput& in, const TRun& r) {
    std::printf("%-22s %9lld %9lld %5.2f %10lld %9.3f %9.3f %9.3f %8.0f %9.3f %9.3f\n", in.name.c_str(),
                r.linesIn, r.crossings,
                r.linesIn ? 2.0 * static_cast<double>(r.crossings) / static_cast<double>(r.linesIn) : 0.0,
                r.linesOut, r.count, r.cut, r.count + r.cut, static_cast<double>(r.peakKb) / 1024, r.cutOnRead,
                r.cut - r.cutOnRead);
}

// The inputs of the table; a name has no blanks, so that scripts can pass it.
std::vector<TInput> Inputs(bool quick) {
    std::vector<TInput> inputs;
    for (int n : quick ? std::vector<int>{10000, 100000} : std::vector<int>{10000, 100000, 1000000})
        inputs.push_back({"sparse-" + std::to_string(n), [n](TJGdata& jg) { MakeSparse(jg, n, 1); }});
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

int WriteInput(const std::string& name, const char* file) {
    for (const TInput& in : Inputs(false)) {
        if (in.name != name) continue;
        TJGdata jg;
        in.make(jg);
        std::FILE* f = std::fopen(file, "wb");
        if (!f) return 1;
        for (int k = 0; k < jg.EntLineN; ++k) {
            const TJwwEntLine& l = jg.EntLine[static_cast<std::size_t>(k)];
            std::fprintf(f, " %.17g %.17g %.17g %.17g\r\n", l.x1, l.y1, l.x2, l.y2);
        }
        return std::fclose(f) == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "no input named %s\n", name.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) return WriteInput(argv[2], argv[3]);
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const TInput& in : Inputs(false)) std::printf("%s\n", in.name.c_str());
        return 0;
    }
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const std::vector<TInput> inputs = Inputs(quick);

    std::printf("Sparse: segments of one length and random direction, each crossing 3 others on\n"
                "average (crossings ~ 1.5 n). Grid: long horizontal and vertical lines across the\n"
                "whole drawing, shuffled. Hatched: sparse segments under two areas of long\n"
                "slanting hatch lines. Times in seconds; peak = the child process's peak RSS.\n"
                "The cut splits into the outer steps of the lines as read and of the pieces.\n\n");
    std::printf("%-22s %9s %9s %5s %10s %9s %9s %9s %8s %9s %9s\n", "input", "lines", "crossings", "x/seg",
                "lines out", "count", "cut", "count+cut", "peak MB", "cut read", "cut piece");
    std::vector<TRun> ours;
    for (const TInput& in : inputs) {
        ours.push_back(Ours(in));
        PrintOurs(in, ours.back());
    }

    std::printf("\nThe quadratic loops (the tests' oracle) against ours on the same input:\n");
    std::printf("%-22s %9s %9s %9s %9s %12s %12s\n", "input", "count", "cut", "ours", "ours cut", "ratio total",
                "ratio cut");
    for (int n : quick ? std::vector<int>{5000} : std::vector<int>{10000, 20000}) {
        const TInput in{"sparse-" + std::to_string(n), [n](TJGdata& jg) { MakeSparse(jg, n, 1); }};
        const TRun o = Oracle(in);
        const TRun f = Ours(in);
        std::printf("%-22s %9.3f %9.3f %9.4f %9.4f %11.0fx %11.0fx%s\n", in.name.c_str(), o.count, o.cut,
                    f.count + f.cut, f.cut, (o.count + o.cut) / (f.count + f.cut), o.cut / f.cut,
                    o.linesOut == f.linesOut && o.crossings == f.crossings ? "" : "  (results differ!)");
    }

#if JWCUT_PEER_GEOS || JWCUT_PEER_BOOST
    std::printf("\nOther libraries noding the same segments (input already built), against our\n"
                "cutting pass and against our count + cut:\n");
    std::printf("%-22s %-16s %9s %10s %9s %12s %14s %8s\n", "input", "library", "seconds", "crossings", "ours cut",
                "ratio cut", "ratio count+cut", "peak MB");
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        const TInput& in = inputs[k];
        auto row = [&](const char* lib, const TRun& p) {
            std::printf("%-22s %-16s %9.3f %10lld %9.3f %11.1fx %13.1fx %8.0f\n", in.name.c_str(), lib, p.cut,
                        p.crossings, ours[k].cut, p.cut / ours[k].cut, p.cut / (ours[k].count + ours[k].cut),
                        static_cast<double>(p.peakKb) / 1024);
        };
#if JWCUT_PEER_GEOS
        row("GEOS MCIndex", InChild([&](TRun& r) {
                const TPeerResult p = NodeWithGeos(Segments(in));
                r.cut = p.seconds;
                r.crossings = p.crossings;
            }));
#endif
#if JWCUT_PEER_BOOST
        row("Boost rtree", InChild([&](TRun& r) {
                const TPeerResult p = NodeWithBoost(Segments(in));
                r.cut = p.seconds;
                r.crossings = p.crossings;
            }));
#endif
    }
#else
    std::printf("\n(GEOS and Boost.Geometry not installed: no peer comparison.)\n");
#endif
    return 0;
}
