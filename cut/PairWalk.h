// Which later lines may cross a line: the one answer that the counts, the
// piece estimate, the cutting pass and the crossing marks all use.
//
// TPairIndex holds the widened boxes of a range of lines: the tame ones in
// the spatial grid (TZonedGrid), the wild ones (coordinates beyond
// kTameLimit) in a sorted list. TPairWalk asks it for one line's candidates and hands them, in
// increasing order, to an action. A candidate is every line of the range
// whose box shares a point with the line's box, and maybe a few more; no
// caller's result depends on which few, only the time does.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "CutGeometry.h"
#include "CutGrid.h"
#include "CutOptions.h"
#include "ZonedGrid.h"

namespace cutting {

// Asks the memory for a record (a line, or a segment) ahead of its use: its
// last byte too, unless the record is aligned to a cache line it fits in.
template <class Rec>
inline void PrefetchRecord([[maybe_unused]] const std::vector<Rec>& recs, [[maybe_unused]] int j) {
#if defined(__GNUC__)
    const char* r = reinterpret_cast<const char*>(&recs[static_cast<std::size_t>(j)]);
    __builtin_prefetch(r);
    if constexpr (alignof(Rec) % 64 != 0 || sizeof(Rec) > 64) __builtin_prefetch(r + sizeof(Rec) - 1);
#endif
}

// Every record takes part (a copy that holds only target lines).
struct TEveryRecord {
    bool operator()(int) const { return true; }
};

// Rec: the records whose end points are indexed (TJwwEntLine or TSeg). Take:
// which of them take part, a test on the record's number.
template <class Rec, class Take>
class TPairIndex {
public:
    TPairIndex(const std::vector<Rec>& recs, Take take) : recs_(recs), take_(take) {}

    // Indexes the records j with from < j < to that take part.
    void Lay(int from, int to, const TCutTuning& tuning) {
        wild_.clear();
        // The grid walks the lines several times; the first walk also picks
        // out the wild ones, which it skips.
        bool first = true;
        grid_.Lay(
            [&](auto f) {
                for (int j = from + 1; j < to; ++j) {
                    if (!take_(j)) continue;
                    if (Tame(Seg(j)))
                        f(j);
                    else if (first)
                        wild_.push_back(j);
                }
                first = false;
            },
            [&](int j) { return Widened(Seg(j)); },
            TZonedGrid::TLayout{tuning.cellsPerLine, tuning.zoneCrowded, tuning.zoneFactor});
    }

    // Adds record k, numbered above every record indexed so far.
    void Add(int k) {
        const TSeg s = Seg(k);
        if (Tame(s))
            grid_.Append(k, Widened(s));
        else
            MarkWild(k);
    }

    // Record j, indexed with the end points `before`, now has those of `now`.
    // A box that only shrank is still listed in every cell it touches; one
    // that grew is listed anew over all its cells, as the level it was listed
    // on may no longer be the one its box now calls for.
    void Moved(int j, const TSeg& before, const TSeg& now) {
        if (!Tame(now))
            MarkWild(j);
        else if (Tame(before) && !Inside(Widened(now), Widened(before)))
            grid_.Extend(j, Widened(now));
    }

    // Hints for the walks of the next records: the newest entries of the
    // cells of record `next`, and the cells' heads of the one after it.
    // Records at or past `count` are none.
    void Prefetch(int count, int next) const {
        for (int d = 0; d <= 1; ++d) {
            const int k = next + d;
            if (k >= count) return;
            const TSeg s = Seg(k);
            if (!Tame(s)) continue;
            const TCellRange r = grid_.Top().FineCells(Widened(s));
            if (d == 0)
                grid_.Top().PrefetchEntries(r);
            else
                grid_.Top().PrefetchHeads(r);
        }
    }

    TSeg Seg(int j) const { return SegOf(recs_[static_cast<std::size_t>(j)]); }
    bool Takes(int j) const { return take_(j); }
    const std::vector<Rec>& Recs() const { return recs_; }
    const TZonedGrid& Grid() const { return grid_; }
    const std::vector<int>& Wild() const { return wild_; }

private:
    void MarkWild(int j) {
        const auto w = std::lower_bound(wild_.begin(), wild_.end(), j);
        if (w == wild_.end() || *w != j) wild_.insert(w, j);
    }

    const std::vector<Rec>& recs_;
    Take take_;
    TZonedGrid grid_;
    std::vector<int> wild_;  // increasing
};

// Which pairs a walk meets.
enum class TPairs {
    // Every record after the line (lo < j < hi): the pass, the estimate.
    kLater,
    // Each pair once over all lines' walks, whatever their order (the
    // counts): the line meets the later records of its own grid level and
    // every record of the coarser levels, so a long slanting line never
    // walks the many fine cells of its box. Candidates may then lie below lo.
    kEachOnce,
};

// A walk's hint that asks for nothing.
struct TNoHint {
    void operator()(int) const {}
};

// One walk at a time; a thread keeps its own.
class TPairWalk {
public:
    // Calls act(j) for the candidates j with lo < j < hi (see TPairs) of the
    // segment `line`, in increasing order, until act returns false. A line
    // that is not tame has every record of the range that takes part as a
    // candidate.
    //
    // hint(j) is called for every candidate before the first act, so that a
    // caller can ask the memory for what it will read of each.
    template <class Rec, class Take, class Act, class Hint = TNoHint>
    void ForEach(const TPairIndex<Rec, Take>& index, const TSeg& line, int lo, int hi, TPairs pairs, Act act,
                 Hint hint = {}) {
        if (!Tame(line)) {
            for (int j = lo + 1; j < hi; ++j)
                if (index.Takes(j) && !act(j)) return;
            return;
        }
        Gather(index, Widened(line), lo, hi, pairs);
        for (const int j : cand_) hint(j);
        for (const int j : cand_)
            if (!act(j)) return;
    }

    // Grid entries read by the walks so far, and the candidates among them.
    const TCutStats& Stats() const { return stats_; }

private:
    // A walk that collected more entries than this drops the repeats with a
    // bit per record; a short one has few repeats, and the sort below drops
    // them for less than setting and clearing the bits would cost.
    static constexpr std::size_t kDropRepeatsFrom = 64;
    // Up to this many candidates an insertion sort, without std::sort's call
    // and set-up, is quicker (libstdc++'s sort switches at 16 as well).
    static constexpr std::size_t kInsertionSortMax = 16;

    // Fills cand_ with the sorted, distinct records listed in the cells that
    // `box` touches (as `pairs` says) whose boxes overlap it, and the wild
    // ones in (lo, hi). The boxes are read here, all records asked for at
    // once, so that the memory serves them side by side.
    template <class Rec, class Take>
    void Gather(const TPairIndex<Rec, Take>& index, const TCutBox& box, int lo, int hi, TPairs pairs) {
        const std::vector<Rec>& recs = index.Recs();
        std::vector<int>& out = cand_;
        raw_.clear();
        out.clear();
        index.Grid().Collect(box, lo, hi, raw_, pairs == TPairs::kEachOnce);
        stats_.entriesRead += raw_.size();
        // A long line's box meets the same records in many cells: drop the
        // repeats before their boxes are read and sorted.
        if (raw_.size() > kDropRepeatsFrom) {
            const std::size_t words = static_cast<std::size_t>(hi) / 64 + 1;
            if (seen_.size() < words) seen_.resize(std::max(words, 2 * seen_.size()), 0);
            std::size_t kept = 0;
            for (const int e : raw_) {
                std::uint64_t& word = seen_[static_cast<std::size_t>(e) / 64];
                const std::uint64_t bit = std::uint64_t{1} << (e % 64);
                raw_[kept] = e;
                kept += (word & bit) == 0;
                word |= bit;
            }
            raw_.resize(kept);
            for (const int e : raw_) seen_[static_cast<std::size_t>(e) / 64] = 0;
        }
        for (const int e : raw_) PrefetchRecord(recs, e);
        // Kept without a branch, as Apart is written. The grid lists only
        // tame records; one that a cut made wild is among the wild ones too,
        // so the box test may leave it out here.
        out.resize(raw_.size());
        std::size_t kept = 0;
        for (const int e : raw_) {
            out[kept] = e;
            kept += !Apart(box, Widened(index.Seg(e)));
        }
        out.resize(kept);
        stats_.candidates += kept;
        const std::vector<int>& wild = index.Wild();
        for (auto w = std::upper_bound(wild.begin(), wild.end(), lo); w != wild.end() && *w < hi; ++w)
            out.push_back(*w);
        if (out.size() <= kInsertionSortMax) {
            for (std::size_t k = 1; k < out.size(); ++k) {
                const int v = out[k];
                std::size_t m = k;
                for (; m > 0 && out[m - 1] > v; --m) out[m] = out[m - 1];
                out[m] = v;
            }
        } else {
            std::sort(out.begin(), out.end());
        }
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    TCutStats stats_;
    std::vector<int> raw_;
    // One bit per record, for a long walk: set for the records it met, and
    // all clear again when Gather returns.
    std::vector<std::uint64_t> seen_;
    std::vector<int> cand_;
};

}  // namespace cutting
