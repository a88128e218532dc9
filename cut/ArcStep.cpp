// The arc mode's step: every meeting of two targets found once, on the
// drawing as read and on all cores; then each target's cut points sorted
// along it, thinned so that no piece is shorter than the tolerance, and the
// target split once. Nothing is tested twice, so the step always ends and
// keeps no memories; the order of the cut points is fixed by their
// parameters and partners, so no result depends on the threads.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <vector>

#include "ArcClosure.h"
#include "ArcCuts.h"
#include "ArcCutting.h"
#include "ArcMeet.h"
#include "ArcTargets.h"
#include "BigBuffer.h"
#include "CutGrid.h"
#include "LayoutExtent.h"
#include "LoopStatus.h"
#include "MyFunc.h"
#include "OnCores.h"
#include "PairWalk.h"

using namespace cutting;
using namespace cutting::arcs;

namespace {

// The items of the index, in the order of the first grid cell of their
// boxes, so that the walks of neighbouring items read neighbouring memory:
// each item's box (as a diagonal), a line item's segment, and its target
// (the target's number times two, plus one when the target has several
// items); and each target's items.
class TItems {
public:
    explicit TItems(const TArcTargets& t) {
        std::vector<TSeg> boxes;
        std::vector<int> of;
        std::vector<int> count(t.Count() + 1, 0);
        for (std::size_t k = 0; k < t.Count(); ++k) {
            const std::size_t before = boxes.size();
            AddBoxes(t.Shape(k), boxes);
            of.resize(boxes.size(), static_cast<int>(k));
            count[k + 1] = static_cast<int>(boxes.size() - before);
        }
        const std::size_t n = boxes.size();
        TLayoutExtent extent;
        for (const TSeg& b : boxes) extent.Add(Widened(b));
        TCutGrid cells;
        cells.Reset(extent.Box(), n / 2 + 1);
        std::vector<int> cell(n);
        std::vector<std::size_t> start(cells.CellCount() + 1, 0);
        for (std::size_t i = 0; i < n; ++i) {
            cell[i] = cells.FirstCell(cells.FineCells(Widened(boxes[i])));
            ++start[static_cast<std::size_t>(cell[i]) + 1];
        }
        for (std::size_t c = 1; c < start.size(); ++c) start[c] += start[c - 1];
        box_.resize(n);
        line_.resize(n);
        owner_.resize(n);
        for (std::size_t k = 1; k < count.size(); ++k) count[k] += count[k - 1];
        first_ = count;
        at_.resize(n);
        std::vector<int> next(count.begin(), count.end() - 1);
        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t p = start[static_cast<std::size_t>(cell[i])]++;
            const std::size_t k = static_cast<std::size_t>(of[i]);
            box_[p] = boxes[i];
            if (t.IsLine(k)) {
                const TJwwEntLine& l = t.Line(k);
                line_[p] = TSeg{l.x1, l.y1, l.x2, l.y2};
            }
            owner_[p] = 2 * of[i] + (first_[k + 1] - first_[k] > 1 ? 1 : 0);
            at_[static_cast<std::size_t>(next[k]++)] = static_cast<int>(p);
        }
    }

    const std::vector<TSeg>& Boxes() const { return box_; }
    int Size() const { return static_cast<int>(box_.size()); }
    int Target(int i) const { return owner_[static_cast<std::size_t>(i)] >> 1; }
    const TSeg& LineOf(int i) const { return line_[static_cast<std::size_t>(i)]; }

    // The targets in the order of their first items: neighbours in the
    // drawing come close together.
    std::vector<int> TargetsInPlace() const {
        std::vector<int> order;
        std::vector<char> seen(first_.size() - 1, 0);
        for (const int o : owner_) {
            const std::size_t k = static_cast<std::size_t>(o >> 1);
            if (!seen[k]) order.push_back(static_cast<int>(k));
            seen[k] = 1;
        }
        return order;
    }

    // Items i of target a and j of target b are the first pair of the two
    // targets' items whose boxes meet, so each pair of targets is met once.
    bool FirstMeeting(int i, int j, int a, int b) const {
        if (((owner_[static_cast<std::size_t>(i)] | owner_[static_cast<std::size_t>(j)]) & 1) == 0) return true;
        for (int p = first_[static_cast<std::size_t>(a)]; p < first_[static_cast<std::size_t>(a) + 1]; ++p) {
            const TCutBox bp = Widened(box_[static_cast<std::size_t>(at_[static_cast<std::size_t>(p)])]);
            for (int q = first_[static_cast<std::size_t>(b)]; q < first_[static_cast<std::size_t>(b) + 1]; ++q)
                if (!Apart(bp, Widened(box_[static_cast<std::size_t>(at_[static_cast<std::size_t>(q)])])))
                    return at_[static_cast<std::size_t>(p)] == i && at_[static_cast<std::size_t>(q)] == j;
        }
        return false;
    }

private:
    std::vector<TSeg> box_, line_;
    std::vector<int> owner_;
    std::vector<int> first_, at_;
};

// Calls sink[worker].Take(a, b, meeting) for every pair of targets a < b
// whose meeting cuts, on all cores. Sink needs Take only.
template <class Sink>
void MeetAll(const TArcTargets& targets, const TItems& items, const TItemIndex& index, TLoopStatus& progress,
             TStage stage, std::vector<Sink>& sinks) {
    const int n = items.Size();
    // Blocks small enough that every worker gets many: where a few items
    // meet most others (the long lines of a grid, numbered side by side),
    // one block would otherwise hold nearly all the work.
    const int block = std::clamp(n / (64 * static_cast<int>(sinks.size())), 16, kBlock);
    const int blocks = (n + block - 1) / block;
    std::vector<TPairWalk> walks(sinks.size());
    std::atomic<int> done{0};
    RunOnCores(blocks, static_cast<unsigned>(sinks.size()), [&](unsigned worker, int b, bool reporting) {
        TPairWalk& walk = walks[worker];
        Sink& sink = sinks[worker];
        TMeeting meeting;
        const int last = std::min(n, (b + 1) * block);
        for (int i = b * block; i < last; ++i) {
            const int oi = items.Target(i);
            index.Prefetch(n, i + 1);
            walk.ForEach(index, items.Boxes()[static_cast<std::size_t>(i)], i, n, TPairs::kEachOnce, [&](int j) {
                const int oj = items.Target(j);
                if (oi == oj) return true;
                const bool iFirst = oi < oj;
                const int a = iFirst ? oi : oj, c = iFirst ? oj : oi;
                if (!items.FirstMeeting(iFirst ? i : j, iFirst ? j : i, a, c)) return true;
                const std::size_t ua = static_cast<std::size_t>(a), uc = static_cast<std::size_t>(c);
                const bool lineA = targets.IsLine(ua), lineC = targets.IsLine(uc);
                const TSeg& la = items.LineOf(iFirst ? i : j);
                const TSeg& lc = items.LineOf(iFirst ? j : i);
                // Either way round: a short segment seldom has a long hatch
                // line's ends on one side of its carrier, though the hatch
                // line has both its ends on one side of the hatch's. Meet
                // tests the first way only, and finds nothing either way.
                if (lineA && lineC &&
                    (LinesFarApart(la.x1, la.y1, la.x2, la.y2, lc.x1, lc.y1, lc.x2, lc.y2) ||
                     LinesFarApart(lc.x1, lc.y1, lc.x2, lc.y2, la.x1, la.y1, la.x2, la.y2)))
                    return true;
                const TShape sa = lineA ? SegShape(la) : targets.Shape(ua);
                const TShape sc = lineC ? SegShape(lc) : targets.Shape(uc);
                Meet(sa, sc, meeting);
                if (meeting.Counts()) sink.Take(a, c, meeting);
                return true;
            });
        }
        const int now = done.fetch_add(last - b * block) + (last - b * block);
        if (reporting) progress.Step(stage, now, n);
    });
    progress.Step(stage, n, n);
}

// Every cut point of every target, found on all cores, grouped by target and
// sorted along it, and closed over (TClosure). The index of the meetings is
// gone before the closure's is made.
TCutLists FindCuts(const TArcTargets& targets, const TCutOptions& options, TLoopStatus& progress, TStage stage) {
    const unsigned workers = CoreWorkers(options.tuning.workers);
    std::vector<int> order;
    TCutLists lists = [&] {
        // Room for about three cuts a target in the first blocks.
        std::vector<TCutSink> sinks(workers, TCutSink(3 * targets.Count() / workers + 16));
        const TItems items(targets);
        const int n = items.Size();
        // One item meets nothing (and an index of fewer than two is not laid).
        if (n < 2) return TCutLists(sinks, targets.Count(), workers);
        TItemIndex index(items.Boxes(), TEveryRecord{});
        index.Lay(-1, n, options.tuning);
        MeetAll(targets, items, index, progress, stage, sinks);
        order = items.TargetsInPlace();
        return TCutLists(sinks, targets.Count(), workers);
    }();
    if (!order.empty()) CloseCuts(targets, std::move(order), options.tuning, workers, lists);
    return lists;
}

// Thins every target's cut points (each group's kept points first, as Thin
// leaves them) and calls take(cut) for each cut point at whose place its
// target is cut. Returns how many each target keeps.
template <class Take>
std::vector<std::size_t> ForEachEffectiveCut(const TArcTargets& targets, TCutLists& lists, Take take) {
    std::vector<std::size_t> kept(targets.Count(), 0);
    std::vector<TCutRec> given;
    std::vector<char> effective;
    for (std::size_t k = 0; k < targets.Count(); ++k) {
        TCutRec* c = lists.cuts.data() + lists.first[k];
        const std::size_t n = lists.first[k + 1] - lists.first[k];
        given.assign(c, c + n);
        effective.assign(n, 0);
        kept[k] = Thin(targets, static_cast<int>(k), c, n, effective.data());
        for (std::size_t i = 0; i < n; ++i)
            if (effective[i]) take(given[i]);
    }
    return kept;
}

// ---- Splitting into the model.
class TSplitter {
public:
    TSplitter(TJGdata& jg, const TArcTargets& targets, const TCutLists& lists, const std::vector<std::size_t>& kept)
        : jg_(jg), targets_(targets), lists_(lists), kept_(kept) {}

    void Target(std::size_t k, int entry) {
        const std::size_t n = kept_[k];
        if (n == 0) return;
        const TCutRec* c = lists_.cuts.data() + lists_.first[k];
        const TJwwEntNo e = targets_.Entity(k);
        const TShape s = targets_.Shape(k);
        if (e.yn == ynLine) return Line(static_cast<std::size_t>(e.no), c, n);
        if (e.yn == ynCircle) return Closed(s, CircleAsArc(jg_.EntCirc[static_cast<std::size_t>(e.no)]), c, n, entry, -1);
        if (s.closed) return Closed(s, jg_.EntArc[static_cast<std::size_t>(e.no)], c, n, -1, e.no);
        OpenArc(s, static_cast<std::size_t>(e.no), c, n);
    }

private:
    void Line(std::size_t i, const TCutRec* c, std::size_t n) {
        TJwwEntLine& l = jg_.EntLine[i];
        const TJwwEntLine parent = l;
        l.x2 = c[0].p.x;
        l.y2 = c[0].p.y;
        for (std::size_t k = 0; k < n; ++k) {
            TJwwEntLine piece = parent;
            piece.x1 = c[k].p.x;
            piece.y1 = c[k].p.y;
            if (k + 1 < n) {
                piece.x2 = c[k + 1].p.x;
                piece.y2 = c[k + 1].p.y;
            }
            jg_.SetEntNo(ynLine, jg_.EntLineN);
            ++jg_.EntLineN;
            GrowByBlock(jg_.EntLine, jg_.EntLineN);
            jg_.EntLine[static_cast<std::size_t>(jg_.EntLineN) - 1] = piece;
        }
    }

    int AddArc(const TJwwEntArc& a) {
        ++jg_.EntArcN;
        GrowByBlock(jg_.EntArc, jg_.EntArcN);
        jg_.EntArc[static_cast<std::size_t>(jg_.EntArcN) - 1] = a;
        return jg_.EntArcN - 1;
    }

    static TJwwEntArc With(TJwwEntArc a, const TAngles& g) {
        a.sa = g.sa;
        a.ea = g.ea;
        return a;
    }

    void OpenArc(const TShape& s, std::size_t i, const TCutRec* c, std::size_t n) {
        const TJwwEntArc parent = jg_.EntArc[i];
        jg_.EntArc[i] = With(parent, PieceAngles(s, 0, Degrees(c[0].t), true));
        for (std::size_t k = 0; k < n; ++k) {
            const double to = k + 1 < n ? Degrees(c[k + 1].t) : s.sweepDeg;
            jg_.SetEntNo(ynArc, AddArc(With(parent, PieceAngles(s, Degrees(c[k].t), to, false))));
        }
    }

    // A circle or whole ellipse: n >= 2 arcs, the first from its first cut
    // point, in place of the entity: a circle's first arc takes the
    // circle's index entry; an ellipse's is written over its own record.
    void Closed(const TShape& s, TJwwEntArc parent, const TCutRec* c, std::size_t n, int circleEntry, int arc) {
        auto piece = [&](std::size_t k) {
            const double to = k + 1 < n ? Degrees(c[k + 1].t) : Degrees(c[0].t) + 360;
            return With(parent, PieceAngles(s, Degrees(c[k].t), to, false));
        };
        if (circleEntry >= 0)
            jg_.EntNo[static_cast<std::size_t>(circleEntry)] = TJwwEntNo{ynArc, AddArc(piece(0))};
        else
            jg_.EntArc[static_cast<std::size_t>(arc)] = piece(0);
        for (std::size_t k = 1; k < n; ++k) jg_.SetEntNo(ynArc, AddArc(piece(k)));
    }

    TJGdata& jg_;
    const TArcTargets& targets_;
    const TCutLists& lists_;
    const std::vector<std::size_t>& kept_;
};

// The target of each line, circle and arc of the model (-1: none).
struct TTargetOf {
    std::vector<int> line, circle, arc;
    explicit TTargetOf(const TJGdata& jg, const TArcTargets& t)
        : line(static_cast<std::size_t>(jg.EntLineN), -1),
          circle(static_cast<std::size_t>(jg.EntCircN), -1),
          arc(static_cast<std::size_t>(jg.EntArcN), -1) {
        for (std::size_t k = 0; k < t.Count(); ++k) {
            const TJwwEntNo e = t.Entity(k);
            List(e.yn)[static_cast<std::size_t>(e.no)] = static_cast<int>(k);
        }
    }
    std::vector<int>& List(int yn) { return yn == ynLine ? line : yn == ynCircle ? circle : arc; }
    int Of(const TJwwEntNo& e) const {
        const std::vector<int>& l = e.yn == ynLine ? line : e.yn == ynCircle ? circle : arc;
        if (e.yn != ynLine && e.yn != ynCircle && e.yn != ynArc) return -1;
        return e.no >= 0 && static_cast<std::size_t>(e.no) < l.size() ? l[static_cast<std::size_t>(e.no)] : -1;
    }
};


}  // namespace

// Each target's cut points, thinned: the first kept[k] of target k's group
// are where it is cut. `print` tells the model they were found on.
class TArcFound {
public:
    TArcFound(std::uint64_t p, TCutLists l) : print(p), lists(std::move(l)) {}
    std::uint64_t print;
    TCutLists lists;
    std::vector<std::size_t> kept;
};

namespace {

// A hash of all that makes the targets: the curve switch, and the numbers
// and attribute bits of every line, circle and arc, in list order.
std::uint64_t TargetsPrint(const TJGdata& jg, bool curves) {
    std::uint64_t h = 0xcbf29ce484222325u;
    auto mix = [&h](std::uint64_t v) { h = (h ^ v) * 0x100000001b3u; };
    auto real = [&mix](double v) { mix(std::bit_cast<std::uint64_t>(v)); };
    mix(curves);
    mix(static_cast<std::uint64_t>(jg.EntLineN));
    for (int i = 0; i < jg.EntLineN; ++i) {
        const TJwwEntLine& l = jg.EntLine[static_cast<std::size_t>(i)];
        for (const double v : {l.x1, l.y1, l.x2, l.y2}) real(v);
        mix(static_cast<std::uint64_t>(l.att.Attr) << 32 ^ static_cast<std::uint32_t>(l.CrvNo));
    }
    mix(static_cast<std::uint64_t>(jg.EntCircN));
    for (int i = 0; i < jg.EntCircN; ++i) {
        const TJwwEntCircle& c = jg.EntCirc[static_cast<std::size_t>(i)];
        for (const double v : {c.cx, c.cy, c.cr}) real(v);
        mix(static_cast<std::uint64_t>(c.att.Attr));
    }
    mix(static_cast<std::uint64_t>(jg.EntArcN));
    for (int i = 0; i < jg.EntArcN; ++i) {
        const TJwwEntArc& a = jg.EntArc[static_cast<std::size_t>(i)];
        for (const double v : {a.cx, a.cy, a.cr, a.sa, a.ea, a.he, a.ka}) real(v);
        mix(static_cast<std::uint64_t>(a.att.Attr));
    }
    return h;
}

}  // namespace

bool IsTargetCircle(const TJwwEntCircle& c) {
    TShape s;
    return ShapeOfCircle(c, s);
}

bool IsTargetArc(const TJwwEntArc& a) {
    TShape s;
    return ShapeOfArc(a, s);
}

int CountArcTargets(const TJGdata& jg, const TCutOptions& options, TStatusDisplay& status) {
    TLoopStatus progress(status);
    const int n = CountSelectedFigures(jg);
    progress.Step(TStage::TargetCount, 0, n);
    const int sum = static_cast<int>(TArcTargets(jg, options.curves).Count());
    progress.Step(TStage::TargetCount, n, n);
    progress.Finish();
    return sum;
}

int CountArcCrossings(const TJGdata& jg, const TCutOptions& options, TStatusDisplay& status, TArcFoundPtr* keep) {
    TLoopStatus progress(status);
    const TArcTargets targets(jg, options.curves);
    auto found = std::make_shared<TArcFound>(TargetsPrint(jg, options.curves),
                                             FindCuts(targets, options, progress, TStage::CrossingCount));
    // A pair counts when one of the two is cut at its meeting: a line that
    // ends on a circle and nothing else does not, as the circle stays whole.
    // Each effective cut's pair, first target and second; a group of the
    // first targets' counts sorted and counted each on its own, rather than
    // one sort of all.
    std::vector<std::uint32_t> lows, highs;
    const std::size_t nt = targets.Count();
    std::vector<std::size_t> start(nt + 1, 0);
    bigbuffer::ReserveAdvised(lows, found->lists.cuts.size());
    bigbuffer::ReserveAdvised(highs, found->lists.cuts.size());
    found->kept = ForEachEffectiveCut(targets, found->lists, [&](const TCutRec& c) {
        const int lo = std::min(c.target, c.partner);
        lows.push_back(static_cast<std::uint32_t>(lo));
        highs.push_back(static_cast<std::uint32_t>(std::max(c.target, c.partner)));
        ++start[static_cast<std::size_t>(lo) + 1];
    });
    for (std::size_t k = 0; k < nt; ++k) start[k + 1] += start[k];
    std::vector<std::uint32_t> partners(highs.size());
    {
        std::vector<std::size_t> at(start.begin(), start.end() - 1);
        for (std::size_t i = 0; i < lows.size(); ++i) partners[at[lows[i]]++] = highs[i];
    }
    std::size_t distinct = 0;
    for (std::size_t k = 0; k < nt; ++k) {
        const auto b = partners.begin() + static_cast<std::ptrdiff_t>(start[k]);
        const auto e = partners.begin() + static_cast<std::ptrdiff_t>(start[k + 1]);
        std::sort(b, e);
        distinct += static_cast<std::size_t>(std::unique(b, e) - b);
    }
    progress.Finish();
    if (keep) {
        // The cut needs the points kept only.
        found->lists.KeepFirst(found->kept);
        *keep = std::move(found);
    }
    return static_cast<int>(distinct);
}

TCrossMarks FindArcCrossMarks(const TJGdata& jg, const TCutOptions& options, std::size_t maxMarks) {
    TNullStatus quiet;
    TLoopStatus progress(quiet);
    const TArcTargets targets(jg, options.curves);
    TCutLists lists = FindCuts(targets, options, progress, TStage::CrossingCount);
    // The places of the counted meetings: a crossing cuts both at one point,
    // marked once.
    TCrossMarks out;
    ForEachEffectiveCut(targets, lists, [&](const TCutRec& c) { out.points.push_back(TCrossMark{c.p.x, c.p.y}); });
    std::sort(out.points.begin(), out.points.end(),
              [](const TCrossMark& a, const TCrossMark& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    out.points.erase(std::unique(out.points.begin(), out.points.end(),
                                 [](const TCrossMark& a, const TCrossMark& b) { return a.x == b.x && a.y == b.y; }),
                     out.points.end());
    out.complete = out.points.size() <= maxMarks;
    if (!out.complete) out.points.resize(maxMarks);
    return out;
}

void CutAtArcCrossings(TJGdata& jg, const TCutOptions& options, TStatusDisplay& status, const TArcFoundPtr& found) {
    TLoopStatus progress(status);
    progress.Step(TStage::CutStart);
    const TArcTargets targets(jg, options.curves);
    const std::uint64_t print = TargetsPrint(jg, options.curves);
    TArcFoundPtr use = found && found->print == print && found->kept.size() == targets.Count() ? found : nullptr;
    if (!use) {
        auto made = std::make_shared<TArcFound>(print, FindCuts(targets, options, progress, TStage::Cutting));
        made->kept.resize(targets.Count());
        // Each target's points on their own: thinned on all cores.
        ForEachOnCores(targets.Count(), 256, CoreWorkers(options.tuning.workers), [&](std::size_t k) {
            made->kept[k] = Thin(targets, static_cast<int>(k), made->lists.cuts.data() + made->lists.first[k],
                                 made->lists.first[k + 1] - made->lists.first[k]);
        });
        use = std::move(made);
    }
    std::size_t pieces = 0;
    for (const std::size_t k : use->kept) pieces += k;
    // The lists as the block rule leaves them at their counts, with room
    // for the pieces, so that they are not copied again and again.
    GrowByBlock(jg.EntLine, jg.EntLineN);
    GrowByBlock(jg.EntArc, jg.EntArcN);
    bigbuffer::ReserveAdvised(jg.EntLine, static_cast<std::size_t>(jg.EntLineN) + pieces + 1000);
    bigbuffer::ReserveAdvised(jg.EntArc, static_cast<std::size_t>(jg.EntArcN) + pieces + 1000);
    bigbuffer::ReserveAdvised(jg.EntNo, static_cast<std::size_t>(jg.EntN) + pieces + 1000);
    const TTargetOf targetOf(jg, targets);
    TSplitter split(jg, targets, use->lists, use->kept);
    const int entries = jg.EntN;
    for (int e = 0; e < entries; ++e) {
        const int k = targetOf.Of(jg.EntNo[static_cast<std::size_t>(e)]);
        if (k >= 0) split.Target(static_cast<std::size_t>(k), e);
    }
    progress.Finish();
    jg.EntLine.resize(static_cast<std::size_t>(jg.EntLineN));
    jg.EntArc.resize(static_cast<std::size_t>(jg.EntArcN));
}
