// The cutting pass (the counts are in CutCounts.cpp). It walks the pairs of
// target lines in the literal order (outer line i upwards, later line j
// upwards) and gives exactly the results of testing every pair; the pair walk
// only leaves out pairs whose boxes, widened as the bounds tests of CrossPoint
// widen them, do not overlap, since such a pair can never cross.
//
// The pass also keeps three memories so that it always ends:
//   - the original line of every line (a piece inherits its parent's), kept
//     in a table beside the model; two pieces of one original line are
//     collinear and are never tested;
//   - per pair of original lines, the point of their first crossing; later
//     tests between their pieces use that point with the bounds tests only,
//     so rounding never makes a second, slightly different cut;
//   - per original line, the points where it was cut; it is never cut twice
//     at the same point.
// Without them near-coincident crossings cut slivers off each other forever.
// A crossing point that is not finite (only lines with coordinates beyond any
// drawing give one) cuts nothing, for the same reason.
#include "Cutting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "BigBuffer.h"
#include "CutTables.h"
#include "LoopStatus.h"
#include "PairWalk.h"
#include "TargetTest.h"

using namespace cutting;

namespace {

// ---- The cutting pass.

class TCutPass {
public:
    TCutPass(TJGdata& jg, const TCutOptions& options)
        : jg_(jg),
          lines_(jg.EntLine),
          tuning_(options.tuning),
          stats_(options.stats),
          n0_(jg.EntLineN),
          index_(jg.EntLine, TTargetTest{&jg.EntLine, options.curves}),
          kin_(jg.EntLineN),
          pairs_(jg.EntLineN),
          cuts_(jg.EntLine, kin_, jg.EntLineN) {}

    void Run(TLoopStatus& progress) {
        if (jg_.EntLineN >= 2) {
            Relayout(-1);
            // Room for the pieces, so that the lists are not copied (and
            // their memory touched anew) again and again while they grow.
            const std::size_t pieces = EstimatePieces();
            const std::size_t room = static_cast<std::size_t>(n0_) + pieces + kBlockRoom;
            bigbuffer::ReserveAdvised(lines_, room);
            bigbuffer::ReserveAdvised(jg_.EntNo, static_cast<std::size_t>(jg_.EntN) + room - static_cast<std::size_t>(n0_));
            kin_.Reserve(pieces + kBlockRoom);
            cuts_.Reserve(pieces + kBlockRoom);
        }
        for (int i = 0; i <= jg_.EntLineN - 2; ++i) {
            progress.Step(TStage::Cutting, i + 1, jg_.EntLineN);
            if (!Target(i)) continue;
            // Pieces crowd the cells: lay the grid out anew, finer, for the
            // lines still to come.
            if (jg_.EntLineN - i > 2 * liveAtLayout_ + tuning_.relayoutSlack) Relayout(i);
            // The outer lines come in no spatial order: ask for the cells
            // of the next ones ahead of time.
            index_.Prefetch(jg_.EntLineN, i + 1);
            Outer(i);
        }
        if (stats_) *stats_ = walk_.Stats();
    }

private:
    // The model's lists grow by the block rule (GrowByBlock), up to 999
    // entries beyond their count: the room reserved covers that block too.
    static constexpr std::size_t kBlockRoom = 1000;
    // About this many outer lines are sampled for the estimate: a walk each,
    // little beside the pass, and enough for a reservation, which the lists
    // outgrow safely (by a copy) when it falls short.
    static constexpr int kEstimateSample = 4096;
    // A quarter more than the sample's figure: pieces cross further lines
    // too, and a copy of grown lists costs more than unused address space.
    static constexpr double kEstimateMargin = 1.25;
    // A guess, not a promise: never more than this many pieces a line as
    // read, plus a floor for small selections.
    static constexpr double kMaxPiecesPerLine = 64;
    static constexpr double kMaxPiecesFloor = 1e6;

    // About how many pieces the pass will append: each crossing of two lines
    // as read cuts each line it does not end on, counted for a sample of the
    // outer lines and scaled up, with a margin.
    std::size_t EstimatePieces() {
        const int step = std::max(1, n0_ / kEstimateSample);
        double cuts = 0;
        int sampled = 0;
        for (int i = 0; i < n0_ - 1; i += step) {
            ++sampled;
            if (!Target(i)) continue;
            const TSeg a = SegOf(lines_[static_cast<std::size_t>(i)]);
            if (!Tame(a)) continue;
            walk_.ForEach(index_, a, i, n0_, TPairs::kLater, [&](int j) {
                const TSeg b = SegOf(lines_[static_cast<std::size_t>(j)]);
                double px, py;
                if (CrossPoint(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, px, py) == 1)
                    cuts += (AtEnd(px, py, a) ? 0 : 1) + (AtEnd(px, py, b) ? 0 : 1);
                return true;
            });
        }
        if (sampled == 0) return 0;
        const double estimate = kEstimateMargin * cuts * (n0_ - 1) / sampled;
        return static_cast<std::size_t>(std::min(estimate, kMaxPiecesPerLine * n0_ + kMaxPiecesFloor));
    }

    bool Target(int j) const { return index_.Takes(j); }

    // Indexes the lines after i; lines up to i are never examined again as
    // the later line of a pair.
    void Relayout(int i) {
        index_.Lay(i, jg_.EntLineN, tuning_);
        liveAtLayout_ = jg_.EntLineN - i;
    }

    // The outer line of the current step, as a working copy: a cut moves its
    // second end, and Test hands the new ends back through this copy, which
    // the step's walk reads for its restarts.
    struct TOuter {
        int line;
        TSeg seg;
        TCutBox box;  // Widened(seg)
        bool tame;    // Tame(seg)
        int origin;
        int partner;

        void Take(const TSeg& s) {
            seg = s;
            box = Widened(s);
            tame = Tame(s);
        }
    };

    TOuter OuterLine(int i) const {
        const TLineKin ki = kin_.Of(i);
        const TSeg s = SegOf(lines_[static_cast<std::size_t>(i)]);
        return TOuter{i, s, Widened(s), Tame(s), ki.origin, ki.partner};
    }

    void Outer(int i) {
        TOuter a = OuterLine(i);
        const int nStart = jg_.EntLineN;
        stepPairs_.clear();
        int j = i;  // the last line tested
        if (a.tame) {
            // Line i may be cut while its candidates are tested: it only
            // shrinks, or stretches by up to the grid beyond its box, which
            // may meet lines left out before. Then the walk starts again,
            // after the last line tested, with the line's new box.
            for (bool again = true; again;) {
                again = false;
                const TCutBox near = a.box;
                walk_.ForEach(
                    index_, a.seg, j, nStart, TPairs::kLater,
                    [&](int c) {
                        j = c;
                        if (!Test(a, c)) return true;
                        if (!a.tame) return false;
                        again = !Inside(a.box, near);
                        return !again;
                    },
                    [&](int c) { kin_.Prefetch(c); });
            }
            // The pieces made while testing line i follow all older lines.
            if (a.tame) j = std::max(j, nStart - 1);
        }
        for (++j; j < jg_.EntLineN; ++j)
            if (Target(j)) Test(a, j);
    }

    // Whether outer line i and original line oj can have met in this step
    // only. Below n0 a line's number is its origin, so an origin compares
    // with a line number: before step i the outer lines were the lines as
    // read below i, of origins neither i nor oj > i, and pieces come later.
    // So when i is a line as read, a later original line oj met it in no
    // earlier step, and this step's pairs know all it met.
    bool MetOnlyInThisStep(int i, int oj) const { return i < n0_ && oj > i; }

    // The point of the pair of outer line a and line j (end points b, kin
    // kj) if it has one already, from the first of four sources that can
    // hold it:
    //   - the partner of j: a piece cut off at a's origin starts at the point;
    //   - the partner of a: likewise, a starts at it;
    //   - this step's pairs, for a pair met in this step only
    //     (MetOnlyInThisStep), and only for a piece j: a line as read comes
    //     before all pieces of its own origin;
    //   - the pair table, when either line is a piece (two lines as read
    //     never met before).
    bool KnownPoint(const TOuter& a, int j, const TSeg& b, const TLineKin& kj, double& px, double& py) const {
        const int oj = kj.origin;
        if (kj.partner == a.origin) {
            px = b.x1;
            py = b.y1;
            return true;
        }
        if (a.partner == oj) {
            px = a.seg.x1;
            py = a.seg.y1;
            return true;
        }
        if (MetOnlyInThisStep(a.line, oj)) {
            if (j < n0_) return false;
            for (const TStepPair& q : stepPairs_) {
                if (q.other == oj) {
                    px = q.px;
                    py = q.py;
                    return true;
                }
            }
            return false;
        }
        if (a.line >= n0_ || j >= n0_) {
            if (const TPairPoints::TEntry* e =
                    pairs_.Find(static_cast<std::uint32_t>(a.origin), static_cast<std::uint32_t>(oj))) {
                px = e->px;
                py = e->py;
                return true;
            }
        }
        return false;
    }

    // Tests outer line a against line j and cuts both at their crossing.
    // True when line a changed (a then holds its new ends).
    bool Test(TOuter& a, int j) {
        const TSeg b = SegOf(lines_[static_cast<std::size_t>(j)]);
        if (a.tame && Tame(b) && Apart(a.box, Widened(b))) return false;
        const TLineKin kj = kin_.Of(j);
        const int oj = kj.origin;
        if (oj == a.origin) return false;

        const TSeg& s = a.seg;
        double px, py;
        if (KnownPoint(a, j, b, kj, px, py)) {
            if (!CrossPointInBounds(s.x1, s.y1, s.x2, s.y2, b.x1, b.y1, b.x2, b.y2, px, py)) return false;
        } else {
            if (CrossPoint(s.x1, s.y1, s.x2, s.y2, b.x1, b.y1, b.x2, b.y2, px, py) != 1) return false;
            pairs_.Add(static_cast<std::uint32_t>(a.origin), static_cast<std::uint32_t>(oj), px, py);
            if (MetOnlyInThisStep(a.line, oj)) stepPairs_.push_back(TStepPair{oj, px, py});
        }
        if (!Finite(px, py)) return false;

        const bool changed = !AtEnd(px, py, s) && cuts_.FirstCutThere(a.origin, s, px, py, jg_.EntLineN);
        if (changed) {
            const double ex = s.x2, ey = s.y2;
            Cut(a.line, oj, px, py, ex, ey);
            a.Take(TSeg{s.x1, s.y1, px, py});
        }
        if (!AtEnd(px, py, b) && cuts_.FirstCutThere(oj, b, px, py, jg_.EntLineN)) {
            Cut(j, a.origin, px, py, b.x2, b.y2);
            // Line j is tested again later: keep it indexed where it is now.
            index_.Moved(j, b, TSeg{b.x1, b.y1, px, py});
        }
        return changed;
    }

    // Cuts line k at (px, py): it now ends there, and its rest, up to
    // (ex, ey), becomes a piece cut off at the crossing with original line by.
    void Cut(int k, int by, double px, double py, double ex, double ey) {
        TJwwEntLine& l = lines_[static_cast<std::size_t>(k)];
        l.x2 = px;
        l.y2 = py;
        Append(k, by, px, py, ex, ey);
    }

    // Appends the piece (px, py)-(ex, ey) of line `parent`, cut off at the
    // crossing with original line `by`.
    void Append(int parent, int by, double px, double py, double ex, double ey) {
        const TJwwEntLine& p = lines_[static_cast<std::size_t>(parent)];
        const TJwwEntAttr att = p.att;
        const int crv = p.CrvNo;
        const int o = kin_.Of(parent).origin;
        jg_.SetEntNo(ynLine, jg_.EntLineN);
        ++jg_.EntLineN;
        GrowByBlock(lines_, jg_.EntLineN);
        const int k = jg_.EntLineN - 1;
        TJwwEntLine& nl = lines_[static_cast<std::size_t>(k)];
        nl.att = att;
        nl.CrvNo = crv;
        nl.x1 = px;
        nl.y1 = py;
        nl.x2 = ex;
        nl.y2 = ey;
        kin_.Add(TLineKin{o, by});
        index_.Add(k);
    }

    TJGdata& jg_;
    std::vector<TJwwEntLine>& lines_;
    const TCutTuning tuning_;
    TCutStats* const stats_;
    const int n0_;  // lines as read; the rest are pieces
    TPairIndex<TJwwEntLine, TTargetTest> index_;
    TPairWalk walk_;
    TKinTable kin_;
    int liveAtLayout_ = 0;
    TPairPoints pairs_;
    TCutPoints cuts_;
    // The later original lines that an outer line as read met in its step
    // (MetOnlyInThisStep), with their points: one entry per such line that
    // crosses it, so no more than the lines it crosses in its step, and it
    // is cleared at every step. It is searched from the front: a handful.
    struct TStepPair {
        int other;
        double px, py;
    };
    std::vector<TStepPair> stepPairs_;
};

}  // namespace

void CutAtCrossings(TJGdata& jg, const TCutOptions& options, TStatusDisplay& status, const TArcFoundPtr& found) {
    if (options.arcs) return CutAtArcCrossings(jg, options, status, found);
    TLoopStatus progress(status);
    progress.Step(TStage::CutStart);
    // The list as the block rule leaves it at this count (a list trimmed by
    // an earlier cut is shorter); the pass appends by the same rule.
    GrowByBlock(jg.EntLine, jg.EntLineN);
    {
        TCutPass pass(jg, options);
        pass.Run(progress);
    }
    progress.Finish();
    jg.EntLine.resize(static_cast<std::size_t>(jg.EntLineN));
}
