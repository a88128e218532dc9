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
            const std::size_t room = static_cast<std::size_t>(n0_) + pieces + 1000;
            bigbuffer::ReserveAdvised(lines_, room);
            bigbuffer::ReserveAdvised(jg_.EntNo, static_cast<std::size_t>(jg_.EntN) + room - static_cast<std::size_t>(n0_));
            kin_.Reserve(pieces + 1000);
            cuts_.Reserve(pieces + 1000);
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
    // About how many pieces the pass will append: each crossing of two lines
    // as read cuts each line it does not end on, counted for a sample of the
    // outer lines and scaled up, with a quarter more for good measure.
    std::size_t EstimatePieces() {
        const int step = std::max(1, n0_ / 4096);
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
        const double estimate = 1.25 * cuts * (n0_ - 1) / sampled;
        // A guess, not a promise: never reserve beyond reason.
        return static_cast<std::size_t>(std::min(estimate, 64.0 * n0_ + 1e6));
    }

    bool Target(int j) const { return index_.Takes(j); }

    // Indexes the lines after i; lines up to i are never examined again as
    // the later line of a pair.
    void Relayout(int i) {
        index_.Lay(i, jg_.EntLineN, tuning_);
        liveAtLayout_ = jg_.EntLineN - i;
    }

    void Outer(int i) {
        a_ = SegOf(lines_[static_cast<std::size_t>(i)]);
        aBox_ = Widened(a_);
        aTame_ = Tame(a_);
        const TLineKin ki = kin_.Of(i);
        oi_ = ki.origin;
        aPartner_ = ki.partner;
        const int nStart = jg_.EntLineN;
        stepPairs_.clear();
        int j = i;  // the last line tested
        if (aTame_) {
            // Line i may be cut while its candidates are tested: it only
            // shrinks, or stretches by up to the grid beyond its box, which
            // may meet lines left out before. Then the walk starts again,
            // after the last line tested, with the line's new box.
            for (bool again = true; again;) {
                again = false;
                const TCutBox near = aBox_;
                walk_.ForEach(
                    index_, a_, j, nStart, TPairs::kLater,
                    [&](int c) {
                        j = c;
                        if (!Test(i, c)) return true;
                        if (!aTame_) return false;
                        again = !Inside(aBox_, near);
                        return !again;
                    },
                    [&](int c) { kin_.Prefetch(c); });
            }
            // The pieces made while testing line i follow all older lines.
            if (aTame_) j = std::max(j, nStart - 1);
        }
        for (++j; j < jg_.EntLineN; ++j)
            if (Target(j)) Test(i, j);
    }

    // Tests line i (whose current end points are a_) against line j and cuts
    // both at their crossing. True when line i changed.
    bool Test(int i, int j) {
        const std::size_t uj = static_cast<std::size_t>(j);
        const TSeg b = SegOf(lines_[uj]);
        const bool bTame = Tame(b);
        if (aTame_ && bTame && Apart(aBox_, Widened(b))) return false;
        const TLineKin kj = kin_.Of(j);
        const int oj = kj.origin;
        if (oj == oi_) return false;

        double px, py;
        // The pair's point, if it has one. A piece cut off because of the
        // other line starts at it.
        bool known = false;
        if (kj.partner == oi_) {
            known = true;
            px = b.x1;
            py = b.y1;
        } else if (aPartner_ == oj) {
            known = true;
            px = a_.x1;
            py = a_.y1;
        } else if (i < n0_ && oj > i) {
            // Line i as read and a later original line were never tested
            // before this step: only this step can have met the pair, and
            // not before line j itself when j is a line as read.
            if (j >= n0_) {
                for (const TStepPair& q : stepPairs_) {
                    if (q.other == oj) {
                        known = true;
                        px = q.px;
                        py = q.py;
                        break;
                    }
                }
            }
        } else if (i >= n0_ || j >= n0_) {
            if (const TPairPoints::TEntry* e = pairs_.Find(static_cast<std::uint32_t>(oi_), static_cast<std::uint32_t>(oj))) {
                known = true;
                px = e->px;
                py = e->py;
            }
        }
        if (known) {
            if (!CrossPointInBounds(a_.x1, a_.y1, a_.x2, a_.y2, b.x1, b.y1, b.x2, b.y2, px, py))
                return false;
        } else {
            if (CrossPoint(a_.x1, a_.y1, a_.x2, a_.y2, b.x1, b.y1, b.x2, b.y2, px, py) != 1)
                return false;
            pairs_.Add(static_cast<std::uint32_t>(oi_), static_cast<std::uint32_t>(oj), px, py);
            if (i < n0_) stepPairs_.push_back(TStepPair{oj, px, py});
        }
        if (!Finite(px, py)) return false;

        bool changed = false;
        if (!AtEnd(px, py, a_) && cuts_.FirstCutThere(oi_, a_, px, py, jg_.EntLineN)) {
            const double ex = a_.x2, ey = a_.y2;
            TJwwEntLine& li = lines_[static_cast<std::size_t>(i)];
            li.x2 = px;
            li.y2 = py;
            Append(i, oj, px, py, ex, ey);
            a_.x2 = px;
            a_.y2 = py;
            aBox_ = Widened(a_);
            aTame_ = Tame(a_);
            changed = true;
        }
        if (!AtEnd(px, py, b) && cuts_.FirstCutThere(oj, b, px, py, jg_.EntLineN)) {
            TJwwEntLine& lj = lines_[uj];
            lj.x2 = px;
            lj.y2 = py;
            Append(j, oi_, px, py, b.x2, b.y2);
            // Line j is tested again later: keep it indexed where it is now.
            index_.Moved(j, b, TSeg{b.x1, b.y1, px, py});
        }
        return changed;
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
    // The pairs that an outer line as read met in its step, with their points.
    struct TStepPair {
        int other;
        double px, py;
    };
    std::vector<TStepPair> stepPairs_;
    // The outer line of the current step, as a working copy.
    TSeg a_{};
    TCutBox aBox_{};
    bool aTame_ = false;
    int oi_ = 0;
    int aPartner_ = -1;
};

}  // namespace

void CutAtCrossings(TJGdata& jg, const TCutOptions& options, TStatusDisplay& status) {
    TLoopStatus progress(status);
    progress.Step(TStage::CutStart);
    if (jg.EntLineN % 1000 == 1) jg.EntLine.resize(static_cast<std::size_t>(jg.EntLineN) + 999);
    {
        TCutPass pass(jg, options);
        pass.Run(progress);
    }
    progress.Finish();
    jg.EntLine.resize(static_cast<std::size_t>(jg.EntLineN));
}
