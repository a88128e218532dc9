// Times the counts and the cutting pass on seeded selections, side by side
// with the quadratic loops of the tests and, where installed, other
// libraries' noding of the same segments; then the arc mode on the same
// segments and on drawings of lines, circles and arcs, the latter against
// CGAL's arrangement where installed. Every measurement runs in a child
// process of its own, so that its peak memory is its own.
//
//   bench_cutting            the full tables (a few minutes, and up to the
//                            CGAL runs' limits below)
//   bench_cutting --quick    small sizes only
//   bench_cutting --input NAME
//                            one input of any table, ours and the peers
//   bench_cutting --list     the names of the full table's inputs
//   bench_cutting --write NAME FILE
//                            writes that input's segments as an exchange file
//                            (bench/compare_revisions.sh times jwcut on them)
//
// A peak is the child's peak resident set from the moment its input was
// ready: ours from the model, a peer's from the plain segments, which it
// then puts into its own form.
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "CuttingInputs.h"
#include "CuttingOracle.h"
#include "CuttingPeers.h"
#include "Cutting.h"
#include "SegmentGen.h"

namespace {

using bench::Clock;
using bench::Since;

using TInput = TBenchInput;

// What one child measured; seconds < 0 means not run.
struct TRun {
    double count = -1, cut = -1;
    // The part of the cut spent with the lines as read as the outer line;
    // the rest went to the pieces.
    double cutOnRead = -1;
    long long crossings = 0, linesIn = 0, linesOut = 0;
    long peakKb = 0;
};

// Runs fn in a child process; fn fills the numbers and calls InputReady
// where its peak starts, the peak is added here.
TRun InChild(const std::function<void(TRun&)>& fn) {
    TRun r;
    long peakKb = 0;
    const std::function<void(TRun&)> measured = [&fn](TRun& c) {
        fn(c);
        c.peakKb = static_cast<long>(bench::PeakMiB() * 1024);
    };
    if (!bench::InChild(measured, r, peakKb)) return {};
    return r;
}

// Starts the child's peak afresh: what making the input freed goes back to
// the system first, so that the peak holds only what is still in use.
void InputReady() {
    malloc_trim(0);
    bench::ResetPeak();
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
    void Show(const TStatusStep&) override {}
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
        InputReady();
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

TCutOptions ArcMode() {
    TCutOptions o;
    o.arcs = true;
    return o;
}

// The arc mode's count and cut. Lines in: the figures (lines, circles and
// arcs); lines out: the index's entries after the cut.
TRun OursArcs(const TInput& in) {
    return InChild([&](TRun& r) {
        TJGdata jg;
        in.make(jg);
        InputReady();
        TNullStatus quiet;
        r.linesIn = CountSelectedFigures(jg);
        auto t0 = Clock::now();
        r.crossings = CountCrossings(jg, ArcMode(), quiet);
        r.count = Since(t0);
        t0 = Clock::now();
        CutAtCrossings(jg, ArcMode(), quiet);
        r.cut = Since(t0);
        r.linesOut = jg.EntN;
    });
}

void PrintOurs(const TInput& in, const TRun& r) {
    std::printf("%-24s %9lld %9lld %5.2f %10lld %9.3f %9.3f %9.3f %8.0f %9.3f %9.3f\n", in.name.c_str(),
                r.linesIn, r.crossings,
                r.linesIn ? 2.0 * static_cast<double>(r.crossings) / static_cast<double>(r.linesIn) : 0.0,
                r.linesOut, r.count, r.cut, r.count + r.cut, static_cast<double>(r.peakKb) / 1024, r.cutOnRead,
                r.cut - r.cutOnRead);
}

// A peer's work in a child, on the input in the peer's plain form (made by
// `make`); `limit` runs once that is ready, before the work.
template <class Item>
[[maybe_unused]] TRun PeerRun(const std::function<std::vector<Item>()>& make,
                              TPeerResult (*work)(const std::vector<Item>&), void (*limit)() = nullptr) {
    return InChild([&](TRun& r) {
        const std::vector<Item> items = make();
        InputReady();
        if (limit) limit();
        const TPeerResult p = work(items);
        r.linesIn = static_cast<long long>(items.size());
        r.cut = p.seconds;
        r.crossings = p.crossings;
        r.linesOut = p.lines;
    });
}

#if JWCUT_PEER_GEOS || JWCUT_PEER_BOOST
std::vector<TPeerSegment> Segments(const TInput& in) {
    TJGdata jg;
    in.make(jg);
    std::vector<TPeerSegment> s;
    s.reserve(static_cast<std::size_t>(jg.EntLineN));
    for (int k = 0; k < jg.EntLineN; ++k) {
        const TJwwEntLine& l = jg.EntLine[static_cast<std::size_t>(k)];
        s.push_back({l.x1, l.y1, l.x2, l.y2});
    }
    return s;
}

TRun Peer(const TInput& in, TPeerResult (*work)(const std::vector<TPeerSegment>&)) {
    return PeerRun<TPeerSegment>([&] { return Segments(in); }, work);
}
#endif

// The peers of one input; a peer not built stays not run (cut < 0).
struct TPeers {
    TRun geos, boostCut, boostFind;
};

TPeers RunPeers([[maybe_unused]] const TInput& in) {
    TPeers p;
#if JWCUT_PEER_GEOS
    p.geos = Peer(in, NodeWithGeos);
#endif
#if JWCUT_PEER_BOOST
    p.boostCut = Peer(in, CutWithBoost);
    p.boostFind = Peer(in, FindWithBoost);
#endif
    return p;
}

// ---- The arc mode against the peers.

// A peer's time as a multiple of ours ("-" where it did not run).
void PrintRatio(double ours, const TRun& peer) {
    if (peer.cut < 0 || !(ours > 0))
        std::printf(" %7s", "-");
    else
        std::printf(" %6.2fx", peer.cut / ours);
}

void PrintArcsOnSegments(const TInput& in, const TRun& a, [[maybe_unused]] const TRun& standard,
                         [[maybe_unused]] const TPeers& p) {
    std::printf("%-24s %9lld %9lld %10lld %8.3f %8.3f %9.3f %7.0f", in.name.c_str(), a.linesIn, a.crossings,
                a.linesOut, a.count, a.cut, a.count + a.cut, static_cast<double>(a.peakKb) / 1024);
    std::printf(" %8.3f", standard.count + standard.cut);
#if JWCUT_PEER_GEOS || JWCUT_PEER_BOOST
    PrintRatio(a.cut, p.geos);
    PrintRatio(a.cut, p.boostCut);
#endif
    std::printf("\n");
}

#if JWCUT_PEER_CGAL
// The input's lines, circles and arcs of circles (|he| = 1) as the curve
// peers take them; ellipse arcs are left out and counted.
std::vector<TPeerCurve> Curves(const TInput& in, long long& ellipses) {
    TJGdata jg;
    in.make(jg);
    std::vector<TPeerCurve> out;
    ellipses = 0;
    for (int k = 0; k < jg.EntLineN; ++k) {
        const TJwwEntLine& l = jg.EntLine[static_cast<std::size_t>(k)];
        TPeerCurve c;
        c.x1 = l.x1, c.y1 = l.y1, c.x2 = l.x2, c.y2 = l.y2;
        out.push_back(c);
    }
    for (int k = 0; k < jg.EntCircN; ++k) {
        const TJwwEntCircle& e = jg.EntCirc[static_cast<std::size_t>(k)];
        TPeerCurve c;
        c.kind = TPeerCurve::kCircle;
        c.cx = e.cx, c.cy = e.cy, c.r = e.cr;
        out.push_back(c);
    }
    for (int k = 0; k < jg.EntArcN; ++k) {
        const TJwwEntArc& a = jg.EntArc[static_cast<std::size_t>(k)];
        if (std::fabs(a.he) != 1) {
            ++ellipses;
            continue;
        }
        TPeerCurve c;
        c.cx = a.cx, c.cy = a.cy, c.r = a.cr;
        const bool whole = std::fmod(a.ea - a.sa, 360.0) == 0;
        c.kind = whole ? TPeerCurve::kCircle : TPeerCurve::kArc;
        // Counter-clockwise in the world: he = -1 runs the other way.
        c.sa = a.he > 0 ? a.ka + a.sa : a.ka - a.ea;
        c.ea = a.he > 0 ? a.ka + a.ea : a.ka - a.sa;
        out.push_back(c);
    }
    return out;
}

// A CGAL run may take this long and this much memory; beyond, the child is
// stopped and the table says so.
constexpr unsigned kCgalSeconds = 600;
constexpr rlim_t kCgalBytes = rlim_t{8} << 30;

void CapCgal() {
    const rlimit cap{kCgalBytes, kCgalBytes};
    setrlimit(RLIMIT_AS, &cap);
    alarm(kCgalSeconds);
}

TRun CurvePeer(const TInput& in, TPeerResult (*work)(const std::vector<TPeerCurve>&)) {
    long long ellipses = 0;
    return PeerRun<TPeerCurve>([&] { return Curves(in, ellipses); }, work, CapCgal);
}
#endif

// One input of curves: ours, and CGAL's sweep and arrangement.
void CurveRow(const TInput& in) {
    const TRun a = OursArcs(in);
    std::printf("%-24s %9lld %10lld %10lld %8.3f %8.3f %7.0f", in.name.c_str(), a.linesIn, a.crossings, a.linesOut,
                a.count, a.cut, static_cast<double>(a.peakKb) / 1024);
#if JWCUT_PEER_CGAL
    long long ellipses = 0;
    Curves(in, ellipses);
    const TRun points = CurvePeer(in, PointsWithCgal);
    const TRun arranged = CurvePeer(in, ArrangeWithCgal);
    auto show = [](const TRun& r, bool edges) {
        if (r.cut < 0) return std::printf(" %9s %10s %s%7s", "over", "-", edges ? "           " : "", "-");
        if (edges)
            return std::printf(" %9.3f %10lld %10lld %7.0f", r.cut, r.crossings, r.linesOut,
                               static_cast<double>(r.peakKb) / 1024);
        return std::printf(" %9.3f %10lld %7.0f", r.cut, r.crossings, static_cast<double>(r.peakKb) / 1024);
    };
    std::printf(" %8lld", ellipses);
    show(points, false);
    show(arranged, true);
#endif
    std::printf("\n");
}

// How far a peer's figure lies from ours, as a share of ours.
double Off(long long peer, long long ours) {
    return static_cast<double>(peer - ours) / static_cast<double>(ours > 0 ? ours : 1);
}

// ' ' when the peer's crossings and lines out (where it makes pieces) are
// ours, '~' when they differ by at most 0.1%, '*' beyond.
char Mark(const TRun& peer, const TRun& ours) {
    double off = std::fabs(Off(peer.crossings, ours.crossings));
    if (peer.linesOut > 0) off = std::max(off, std::fabs(Off(peer.linesOut, ours.linesOut)));
    return off == 0 ? ' ' : off <= 1e-3 ? '~' : '*';
}

void PrintPeers(const TInput& in, const TRun& ours, const TPeers& p) {
    auto time = [&](const TRun& r, bool peer) {
        if (r.cut < 0) return std::printf(" %10s ", "-");
        return std::printf(" %10.3f%c", r.cut, peer ? Mark(r, ours) : ' ');
    };
    auto peak = [](const TRun& r) {
        if (r.cut < 0) return std::printf(" %6s", "-");
        return std::printf(" %6.0f", static_cast<double>(r.peakKb) / 1024);
    };
    std::printf("%-24s", in.name.c_str());
    TRun all = ours;
    all.cut = ours.count + ours.cut;
    time(all, false);
    time(ours, false);
    time(p.geos, true);
    time(p.boostCut, true);
    time(p.boostFind, true);
    std::printf("  ");
    peak(ours);
    peak(p.geos);
    peak(p.boostCut);
    peak(p.boostFind);
    std::printf("\n");
}

// Every figure of a peer that is not ours, one line per peer.
void PrintDifferences(const std::vector<TInput>& inputs, const std::vector<TRun>& ours,
                      const std::vector<TPeers>& peers) {
    bool any = false;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        auto line = [&](const char* lib, const TRun& r) {
            const bool crossings = r.crossings != ours[k].crossings;
            const bool lines = r.linesOut > 0 && r.linesOut != ours[k].linesOut;
            if (r.cut < 0 || (!crossings && !lines)) return;
            if (!any) std::printf("\nWhere a peer's figures are not ours:\n");
            any = true;
            std::printf("  %-24s %-10s", inputs[k].name.c_str(), lib);
            if (crossings)
                std::printf("  crossings %lld (ours %lld, %+.4f%%)", r.crossings, ours[k].crossings,
                            100 * Off(r.crossings, ours[k].crossings));
            if (lines)
                std::printf("  lines out %lld (ours %lld, %+.4f%%)", r.linesOut, ours[k].linesOut,
                            100 * Off(r.linesOut, ours[k].linesOut));
            std::printf("\n");
        };
        line("GEOS", peers[k].geos);
        line("Boost cut", peers[k].boostCut);
        line("Boost find", peers[k].boostFind);
    }
    if (!any) std::printf("\nEvery peer found our crossings and made our lines out.\n");
}

// The curve inputs' table; returns main's result.
int CurveTable(const std::vector<TInput>& inputs) {
    if (inputs.empty()) return 0;
    std::printf("\nThe arc mode on drawings of lines, circles and arcs. Figures: lines, circles\n"
                "and arcs; crossings: pairs of figures whose meeting cuts; pieces: the entries\n"
                "after the cut.\n");
#if JWCUT_PEER_CGAL
    std::printf("CGAL: its arrangement with the circle-segment traits over the exact kernel, given\n"
                "the same lines, circles and arcs of circles; the ellipse arcs are left out (it has\n"
                "no such curve) and counted. points: compute_intersection_points, the distinct\n"
                "points where curves meet; arrangement: insert, its vertices and edges (the pieces;\n"
                "CGAL also splits every circle and arc at its leftmost and rightmost points). Its\n"
                "time leaves out building its curves. over: stopped after %u s or at %llu GiB.\n",
                kCgalSeconds, static_cast<unsigned long long>(kCgalBytes >> 30));
#else
    std::printf("(CGAL not installed: no peer on curves.)\n");
#endif
    std::printf("\n%-24s %9s %10s %10s %8s %8s %7s", "input", "figures", "crossings", "pieces", "count", "cut",
                "peak MB");
#if JWCUT_PEER_CGAL
    std::printf(" %8s %9s %10s %7s %9s %10s %10s %7s", "ellipses", "CGAL pts", "points", "peak", "CGAL arr",
                "vertices", "edges", "peak");
#endif
    std::printf("\n");
    for (const TInput& in : inputs) CurveRow(in);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--write") == 0) {
        const std::optional<TInput> in = FindCuttingInput("bench_cutting", argv[2]);
        if (!in) return 2;
        return WriteCuttingInput(*in, argv[3]) ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const TInput& in : CuttingInputs(false)) std::printf("%s\n", in.name.c_str());
        return 0;
    }
    std::vector<TInput> inputs, curveInputs;
    const bool quick = argc == 2 && std::strcmp(argv[1], "--quick") == 0;
    const bool single = argc == 3 && std::strcmp(argv[1], "--input") == 0;
    // Anything else would start the whole table, which takes many minutes.
    if (argc > 1 && !quick && !single) {
        std::fprintf(stderr, "usage: bench_cutting [--quick | --input NAME | --list | --write NAME FILE]\n");
        return 2;
    }
    if (single) {
        const std::optional<TInput> in = FindCuttingInput("bench_cutting", argv[2]);
        if (!in) return 2;
        bool curves = false;
        for (const bool q : {false, true})
            for (const TInput& c : CurveInputs(q)) curves = curves || c.name == in->name;
        (curves ? curveInputs : inputs).push_back(*in);
    } else {
        inputs = CuttingInputs(quick);
        curveInputs = CurveInputs(quick);
    }
    if (inputs.empty()) return CurveTable(curveInputs);

    std::printf("Sparse: segments of one length and random direction, each crossing 3 others on\n"
                "average (crossings ~ 1.5 n); -spatial: the same segments in the order of a\n"
                "curve through the drawing. Grid: long horizontal and vertical lines across the\n"
                "whole drawing, shuffled. Hatched: sparse segments under two areas of long\n"
                "slanting hatch lines. Times in seconds; peak: the child process's peak RSS from\n"
                "its input ready.\n"
                "The cut splits into the outer steps of the lines as read and of the pieces.\n\n");
    std::printf("%-24s %9s %9s %5s %10s %9s %9s %9s %8s %9s %9s\n", "input", "lines", "crossings", "x/seg",
                "lines out", "count", "cut", "count+cut", "peak MB", "cut read", "cut piece");
    std::vector<TRun> ours;
    for (const TInput& in : inputs) {
        ours.push_back(Ours(in));
        PrintOurs(in, ours.back());
    }

    if (!single) {
        std::printf("\nThe quadratic loops (the tests' oracle) against ours on the same input:\n");
        std::printf("%-24s %9s %9s %9s %9s %12s %12s\n", "input", "count", "cut", "ours", "ours cut",
                    "ratio total", "ratio cut");
        for (int n : quick ? std::vector<int>{5000} : std::vector<int>{10000, 20000}) {
            const TInput in{"sparse-" + std::to_string(n), [n](TJGdata& jg) { MakeSparse(jg, n, 1); }};
            const TRun o = Oracle(in);
            const TRun f = Ours(in);
            std::printf("%-24s %9.3f %9.3f %9.4f %9.4f %11.0fx %11.0fx%s\n", in.name.c_str(), o.count, o.cut,
                        f.count + f.cut, f.cut, (o.count + o.cut) / (f.count + f.cut), o.cut / f.cut,
                        o.linesOut == f.linesOut && o.crossings == f.crossings ? "" : "  (results differ!)");
        }
    }

#if JWCUT_PEER_GEOS || JWCUT_PEER_BOOST
    std::printf("\nOther libraries on the same segments, each in a child of its own, against ours.\n"
                "ours: count + cut; ours cut: the cutting pass alone; GEOS: MCIndexNoder and its\n"
                "pieces; Boost cut: an R-tree, the crossings and the pieces; Boost find: the same\n"
                "without the pieces. A peer's time leaves out putting the segments into its own\n"
                "form; its peak starts from the plain segments. After a time, ~: its crossings or\n"
                "lines out differ from ours by at most 0.1%%, *: by more (listed below).\n\n");
    std::printf("%-24s  %s   %s\n", "", "------------------------ seconds -------------------------",
                "-------- peak MB ---------");
    std::printf("%-24s %10s  %10s  %10s  %10s  %10s    %6s %6s %6s %6s\n", "input", "ours", "ours cut", "GEOS",
                "Boost cut", "Boost find", "ours", "GEOS", "B cut", "B find");
    std::vector<TPeers> peers;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        peers.push_back(RunPeers(inputs[k]));
        PrintPeers(inputs[k], ours[k], peers.back());
    }
    PrintDifferences(inputs, ours, peers);
#else
    std::printf("\n(GEOS and Boost.Geometry not installed: no peer comparison.)\n");
    const std::vector<TPeers> peers(inputs.size());
#endif

    std::printf("\nThe arc mode (jwcut --arcs) on the same segments: every meeting found once on the\n"
                "segments as read, each segment split once, no piece shorter than the tolerance.\n"
                "Crossings: pairs that cut; lines out: the entries after the cut. standard: the\n"
                "standard run's count + cut from the first table. The peers' times as multiples of\n"
                "our arc mode's cut alone, above 1 where the peer is slower (GEOS: MCIndexNoder\n"
                "with its pieces; Boost cut: the R-tree, the crossings and the pieces).\n\n");
    std::printf("%-24s %9s %9s %10s %8s %8s %9s %7s %8s %7s %7s\n", "input", "lines", "crossings", "lines out",
                "count", "cut", "count+cut", "peak MB", "standard", "GEOS", "B cut");
    for (std::size_t k = 0; k < inputs.size(); ++k)
        PrintArcsOnSegments(inputs[k], OursArcs(inputs[k]), ours[k], peers[k]);
    return CurveTable(curveInputs);
}
