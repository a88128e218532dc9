// The counts and the cutting pass. Both walk the pairs of target lines in the
// literal order (outer line i upwards, later line j upwards) and give exactly
// the results of testing every pair; a spatial grid only leaves out pairs
// whose boxes, widened as the bounds tests of CrossPoint widen them, do not
// overlap, since such a pair can never cross.
//
// The cutting pass also keeps three memories so that it always ends:
//   - the original line of every line (a piece inherits its parent's); two
//     pieces of one original line are collinear and are never tested;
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
#include <limits>
#include <string_view>
#include <vector>

#include "BigBuffer.h"
#include "CutGrid.h"
#include "CutTables.h"
#include "CutTuning.h"
#include "MyFunc.h"

namespace {

constexpr double kGrid = 1e-8;

// Up to this size the slopes, intercepts and crossing points of CrossPoint
// stay finite, so a crossing that passes its bounds tests lies within both
// widened boxes. Lines beyond it are rare enough to be tested against all.
constexpr double kTameLimit = 1e100;

struct TSeg {
    double x1, y1, x2, y2;
};

TSeg SegOf(const TJwwEntLine& l) { return TSeg{l.x1, l.y1, l.x2, l.y2}; }

bool Tame(const TSeg& s) {
    return std::fabs(s.x1) <= kTameLimit && std::fabs(s.y1) <= kTameLimit &&
           std::fabs(s.x2) <= kTameLimit && std::fabs(s.y2) <= kTameLimit;
}

// The box whose points pass the bounds tests of CrossPoint, computed with the
// same operations so that the comparison is exact.
TCutBox Widened(const TSeg& s) {
    return TCutBox{std::min(s.x1, s.x2) - kGrid, std::min(s.y1, s.y2) - kGrid,
                   std::max(s.x1, s.x2) + kGrid, std::max(s.y1, s.y2) + kGrid};
}

// No point lies in both boxes.
bool Apart(const TCutBox& a, const TCutBox& b) {
    return a.x0 > b.x1 || b.x0 > a.x1 || a.y0 > b.y1 || b.y0 > a.y1;
}

bool AtEnd(double px, double py, const TSeg& s) {
    return SamePoint(px, py, s.x1, s.y1) || SamePoint(px, py, s.x2, s.y2);
}

// Asks the memory for a line's end points ahead of their use.
inline void PrefetchLine([[maybe_unused]] const std::vector<TJwwEntLine>& lines, [[maybe_unused]] int j) {
#if defined(__GNUC__)
    const TJwwEntLine* l = &lines[static_cast<std::size_t>(j)];
    __builtin_prefetch(&l->x1);
    __builtin_prefetch(&l->y2);
#endif
}

bool Finite(double px, double py) { return std::isfinite(px) && std::isfinite(py); }

// Hands the loop texts to the status display when it wants one, and makes
// sure the last text of the loop is shown even when it was not wanted then.
class TLoopStatus {
public:
    explicit TLoopStatus(TStatusDisplay& s) : status_(s) {}

    void Text(const char16_t* text) {
        if (status_.Due()) {
            status_.Show(text);
            pending_ = kNone;
        } else {
            pending_ = kFixed;
            head_ = text;
        }
    }

    // head + k + "／" + n + ")"
    void Step(const char16_t* head, int k, int n) {
        if (status_.Due()) {
            status_.Show(StepText(head, k, n));
            pending_ = kNone;
        } else {
            pending_ = kStep;
            head_ = head;
            k_ = k;
            n_ = n;
        }
    }

    void Finish() {
        if (pending_ == kFixed) status_.Show(head_);
        if (pending_ == kStep) status_.Show(StepText(head_, k_, n_));
        pending_ = kNone;
    }

private:
    static std::u16string StepText(const char16_t* head, int k, int n) {
        return head + IntText(k) + u"／" + IntText(n) + u")";
    }

    enum { kNone, kFixed, kStep } pending_ = kNone;
    TStatusDisplay& status_;
    const char16_t* head_ = u"";
    int k_ = 0, n_ = 0;
};

// Lays the grid over the lines in (from, to) that `take` accepts; those too
// large for it go to `wild` (in increasing order) instead.
template <class Take>
void LayGrid(TCutGrid& grid, std::vector<int>& wild, const std::vector<TJwwEntLine>& lines,
             int from, int to, Take take) {
    wild.clear();
    constexpr double inf = std::numeric_limits<double>::infinity();
    TCutBox extent{inf, inf, -inf, -inf};
    std::size_t n = 0;
    for (int j = from + 1; j < to; ++j) {
        if (!take(j)) continue;
        const TSeg s = SegOf(lines[static_cast<std::size_t>(j)]);
        if (!Tame(s)) {
            wild.push_back(j);
            continue;
        }
        const TCutBox b = Widened(s);
        extent.x0 = std::min(extent.x0, b.x0);
        extent.y0 = std::min(extent.y0, b.y0);
        extent.x1 = std::max(extent.x1, b.x1);
        extent.y1 = std::max(extent.y1, b.y1);
        ++n;
    }
    if (n == 0) extent = TCutBox{0, 0, 0, 0};
    grid.Reset(extent, static_cast<std::size_t>(static_cast<double>(n) * CutTuning().cellsPerLine));
    for (int j = from + 1; j < to; ++j) {
        if (!take(j)) continue;
        const TSeg s = SegOf(lines[static_cast<std::size_t>(j)]);
        if (Tame(s)) grid.CountStatic(grid.Cells(Widened(s)));
    }
    grid.EndCount();
    for (int j = from + 1; j < to; ++j) {
        if (!take(j)) continue;
        const TSeg s = SegOf(lines[static_cast<std::size_t>(j)]);
        if (Tame(s)) grid.PlaceStatic(j, grid.Cells(Widened(s)));
    }
}

// The sorted, distinct lines e with lo < e < hi listed in the cells of r or
// among the wild ones.
void Gather(const TCutGrid& grid, const std::vector<int>& wild, const TCellRange& r, int lo,
            int hi, std::vector<int>& out) {
    out.clear();
    grid.Collect(r, lo, hi, out);
    for (auto w = std::upper_bound(wild.begin(), wild.end(), lo); w != wild.end() && *w < hi; ++w)
        out.push_back(*w);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// ---- The cutting pass.

class TCutPass {
public:
    TCutPass(TJGdata& jg, bool curves)
        : jg_(jg),
          lines_(jg.EntLine),
          curves_(curves),
          n0_(jg.EntLineN),
          kin_(static_cast<std::size_t>(jg.EntLineN)),
          cutBefore_(static_cast<std::size_t>(jg.EntLineN), 0),
          pairs_(static_cast<std::size_t>(jg.EntLineN)),
          cuts_(jg.EntLine, kin_, 2 * static_cast<std::size_t>(jg.EntLineN)) {
        for (int k = 0; k < n0_; ++k) kin_[static_cast<std::size_t>(k)] = TLineKin{k, -1};
    }

    void Run(TLoopStatus& progress) {
        if (jg_.EntLineN >= 2) {
            Relayout(-1);
            // Room for the pieces, so that the lists are not copied (and
            // their memory touched anew) again and again while they grow.
            const std::size_t room = static_cast<std::size_t>(n0_) + EstimatePieces() + 1000;
            bigbuffer::ReserveAdvised(lines_, room);
            bigbuffer::ReserveAdvised(jg_.EntNo, static_cast<std::size_t>(jg_.EntN) + room - static_cast<std::size_t>(n0_));
            bigbuffer::ReserveAdvised(kin_, room);
        }
        for (int i = 0; i <= jg_.EntLineN - 2; ++i) {
            progress.Step(u"線分切断処理中(", i + 1, jg_.EntLineN);
            if (!IsTargetLine(lines_[static_cast<std::size_t>(i)], curves_)) continue;
            // Pieces crowd the cells: lay the grid out anew, finer, for the
            // lines still to come.
            if (jg_.EntLineN - i > 2 * liveAtLayout_ + CutTuning().relayoutSlack) Relayout(i);
            PrefetchCells(i);
            Outer(i);
        }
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
            const TCutBox box = Widened(a);
            Gather(grid_, wild_, grid_.Cells(box), i, n0_, cand_);
            for (int j : cand_) {
                const TSeg b = SegOf(lines_[static_cast<std::size_t>(j)]);
                if (Tame(b) && Apart(box, Widened(b))) continue;
                double px, py;
                if (CrossPoint(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, px, py) != 1) continue;
                cuts += (AtEnd(px, py, a) ? 0 : 1) + (AtEnd(px, py, b) ? 0 : 1);
            }
        }
        if (sampled == 0) return 0;
        const double estimate = 1.25 * cuts * (n0_ - 1) / sampled;
        // A guess, not a promise: never reserve beyond reason.
        return static_cast<std::size_t>(std::min(estimate, 64.0 * n0_ + 1e6));
    }

    // The outer lines come in no spatial order: ask for the cells of the
    // next ones ahead of time.
    void PrefetchCells(int i) const {
        for (int d = 1; d <= 2; ++d) {
            const std::size_t k = static_cast<std::size_t>(i + d);
            if (k >= static_cast<std::size_t>(jg_.EntLineN)) return;
            const TSeg s = SegOf(lines_[k]);
            if (!Tame(s)) continue;
            const TCellRange r = grid_.Cells(Widened(s));
            if (d == 1)
                grid_.PrefetchEntries(r);
            else
                grid_.PrefetchHeads(r);
        }
    }

    bool Target(int j) const { return IsTargetLine(lines_[static_cast<std::size_t>(j)], curves_); }

    // Indexes the lines after i; lines up to i are never examined again as
    // the later line of a pair.
    void Relayout(int i) {
        LayGrid(grid_, wild_, lines_, i, jg_.EntLineN, [this](int j) { return Target(j); });
        liveAtLayout_ = jg_.EntLineN - i;
    }

    void Outer(int i) {
        a_ = SegOf(lines_[static_cast<std::size_t>(i)]);
        aBox_ = Widened(a_);
        aTame_ = Tame(a_);
        oi_ = kin_[static_cast<std::size_t>(i)].origin;
        aPartner_ = kin_[static_cast<std::size_t>(i)].partner;
        const int nStart = jg_.EntLineN;
        stepPairs_.clear();
        int j = i;  // the last line tested
        if (aTame_) {
            TCellRange r = grid_.Cells(aBox_);
            Gather(grid_, wild_, r, i, nStart, cand_);
            // The candidates' records lie scattered over the line list: ask
            // for all of them at once, so that the memory serves them
            // side by side.
            for (int c : cand_) PrefetchLine(lines_, c);
            for (std::size_t k = 0; k < cand_.size();) {
                j = cand_[k++];
                if (!Test(i, j)) continue;
                if (!aTame_) break;
                // Line i was cut: it only shrinks, or stretches by up to the
                // grid beyond its box, which may reach into further cells.
                const TCellRange nr = grid_.Cells(aBox_);
                if (!r.Contains(nr)) {
                    r = nr;
                    Gather(grid_, wild_, r, j, nStart, cand_);
                    k = 0;
                }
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
        const TLineKin kj = kin_[uj];
        const int oj = kj.origin;
        if (oj == oi_) return false;

        const std::uint32_t lo = static_cast<std::uint32_t>(std::min(oi_, oj));
        const std::uint32_t hi = static_cast<std::uint32_t>(std::max(oi_, oj));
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
            if (const TPairPoints::TEntry* e = pairs_.Find(lo, hi)) {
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
            pairs_.Add(lo, hi, px, py);
            if (i < n0_) stepPairs_.push_back(TStepPair{oj, px, py});
        }
        if (!Finite(px, py)) return false;

        bool changed = false;
        if (!AtEnd(px, py, a_) && FirstCutThere(oi_, px, py)) {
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
        if (!AtEnd(px, py, b) && FirstCutThere(oj, px, py)) {
            TJwwEntLine& lj = lines_[uj];
            lj.x2 = px;
            lj.y2 = py;
            Append(j, oi_, px, py, b.x2, b.y2);
            // Line j is tested again later: keep it listed in every cell its
            // box touches now.
            const TSeg nb{b.x1, b.y1, px, py};
            if (!Tame(nb)) {
                MarkWild(j);
            } else if (bTame) {
                const TCellRange before = grid_.Cells(Widened(b));
                const TCellRange after = grid_.Cells(Widened(nb));
                if (!before.Contains(after)) grid_.Extend(j, before, after);
            }
        }
        return changed;
    }

    // True, and remembered, when original line o was not cut at (px, py)
    // before; the cut appends the next piece.
    bool FirstCutThere(int o, double px, double py) {
        std::uint8_t& before = cutBefore_[static_cast<std::size_t>(o)];
        if (cuts_.CheckAndAdd(o, px, py, jg_.EntLineN, before != 0)) return false;
        before = 1;
        return true;
    }

    // Appends the piece (px, py)-(ex, ey) of line `parent`, cut off at the
    // crossing with original line `by`.
    void Append(int parent, int by, double px, double py, double ex, double ey) {
        const TJwwEntLine& p = lines_[static_cast<std::size_t>(parent)];
        const TJwwEntAttr att = p.att;
        const int crv = p.CrvNo;
        const int o = kin_[static_cast<std::size_t>(parent)].origin;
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
        kin_.push_back(TLineKin{o, by});
        const TSeg s{px, py, ex, ey};
        if (Tame(s))
            grid_.Append(k, grid_.Cells(Widened(s)));
        else
            MarkWild(k);
    }

    void MarkWild(int j) {
        const auto w = std::lower_bound(wild_.begin(), wild_.end(), j);
        if (w == wild_.end() || *w != j) wild_.insert(w, j);
    }

    TJGdata& jg_;
    std::vector<TJwwEntLine>& lines_;
    const bool curves_;
    const int n0_;  // lines as read; the rest are pieces
    std::vector<TLineKin> kin_;
    std::vector<std::uint8_t> cutBefore_;  // per original line
    TCutGrid grid_;
    std::vector<int> wild_;
    int liveAtLayout_ = 0;
    TPairPoints pairs_;
    TCutPoints cuts_;
    std::vector<int> cand_;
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

TCutTuning& CutTuning() {
    static TCutTuning tuning;
    return tuning;
}

bool IsTargetLine(const TJwwEntLine& line, bool curves) {
    return (line.att.Attr & 4) == 0 && (line.CrvNo <= 0 || curves);
}

int CountTargetLines(const TJGdata& jg, bool curves, TStatusDisplay& status) {
    TLoopStatus progress(status);
    int sum = 0;
    for (int i = 0; i < jg.EntLineN; ++i) {
        progress.Step(u"対象線分数算出中(", i + 1, jg.EntLineN);
        if (IsTargetLine(jg.EntLine[static_cast<std::size_t>(i)], curves)) ++sum;
    }
    progress.Finish();
    return sum;
}

int CountCrossings(const TJGdata& jg, bool curves, TStatusDisplay& status) {
    TLoopStatus progress(status);
    const std::vector<TJwwEntLine>& lines = jg.EntLine;
    const int n = jg.EntLineN;
    auto target = [&](int j) { return IsTargetLine(lines[static_cast<std::size_t>(j)], curves); };
    TCutGrid grid;
    std::vector<int> wild;
    std::vector<int> cand;
    if (n >= 2) LayGrid(grid, wild, lines, -1, n, target);
    int sum = 0;
    for (int i = 0; i <= n - 2; ++i) {
        progress.Step(u"交点数算出中(", i + 1, n);
        for (int d = 1; d <= 2 && i + d < n; ++d) {
            const TSeg s = SegOf(lines[static_cast<std::size_t>(i + d)]);
            if (!Tame(s)) continue;
            if (d == 1)
                grid.PrefetchEntries(grid.Cells(Widened(s)));
            else
                grid.PrefetchHeads(grid.Cells(Widened(s)));
        }
        if (!target(i)) continue;
        const TSeg a = SegOf(lines[static_cast<std::size_t>(i)]);
        const TCutBox aBox = Widened(a);
        const bool aTame = Tame(a);
        auto test = [&](int j) {
            const TSeg b = SegOf(lines[static_cast<std::size_t>(j)]);
            if (aTame && Tame(b) && Apart(aBox, Widened(b))) return;
            double px, py;
            if (CrossPoint(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, px, py) != 1) return;
            if (!Finite(px, py)) return;
            if (!AtEnd(px, py, a) || !AtEnd(px, py, b)) ++sum;
        };
        if (aTame) {
            Gather(grid, wild, grid.Cells(aBox), i, n, cand);
            for (int j : cand) PrefetchLine(lines, j);
            for (int j : cand) test(j);
        } else {
            for (int j = i + 1; j < n; ++j)
                if (target(j)) test(j);
        }
    }
    progress.Finish();
    return sum;
}

void CutAtCrossings(TJGdata& jg, bool curves, TStatusDisplay& status) {
    TLoopStatus progress(status);
    progress.Text(u"線分データ参照中です");
    if (jg.EntLineN % 1000 == 1) jg.EntLine.resize(static_cast<std::size_t>(jg.EntLineN) + 999);
    {
        TCutPass pass(jg, curves);
        pass.Run(progress);
    }
    progress.Finish();
    jg.EntLine.resize(static_cast<std::size_t>(jg.EntLineN));
}
