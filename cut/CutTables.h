// The two memories of the cutting pass, kept compact because a large
// selection has millions of crossings:
//   TPairPoints - for a pair of original lines, the crossing point found the
//                 first time pieces of the two lines crossed;
//   TCutPoints  - for an original line, the points where one of its pieces
//                 was cut. Every cut appends exactly one piece, which starts at
//                 the cut point and keeps that start for good, so the table
//                 only holds piece numbers and reads the rest from the lines.
// Both are open-addressing hash tables with linear probing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "JwwGaibu.h"

// Where a line of the cutting pass comes from: the line as read that it is a
// piece of (itself for a line as read) and, for a piece, the original line at
// whose crossing it was cut off (-1 for a line as read). A piece starts at the
// crossing point of its two lines.
struct TLineKin {
    int origin;
    int partner;
};

// The kin of every line, kept beside the model: the first n0 lines are the
// lines as read, the rest are pieces in the order they were appended.
class TKinTable {
public:
    explicit TKinTable(int n0) : n0_(n0) {}
    TLineKin Of(int k) const {
        return k < n0_ ? TLineKin{k, -1} : pieces_[static_cast<std::size_t>(k - n0_)];
    }
    // The kin of the next piece.
    void Add(const TLineKin& kin) { pieces_.push_back(kin); }
    // Asks the memory for the kin of line k ahead of its use.
    void Prefetch([[maybe_unused]] int k) const {
#if defined(__GNUC__)
        if (k >= n0_) __builtin_prefetch(&pieces_[static_cast<std::size_t>(k - n0_)]);
#endif
    }
    void Reserve(std::size_t pieces);

private:
    const int n0_;
    std::vector<TLineKin> pieces_;
};

class TPairPoints {
public:
    struct TEntry {
        std::uint32_t a, b;  // original lines, a < b; a is kFree in a free slot
        double px, py;
    };

    explicit TPairPoints(std::size_t expected = 0);
    // The point of the pair, or null when none is known yet.
    const TEntry* Find(std::uint32_t a, std::uint32_t b) const;
    // Records the point of a pair that has none yet.
    void Add(std::uint32_t a, std::uint32_t b, double px, double py);
    std::size_t Size() const { return used_; }

private:
    static constexpr std::uint32_t kFree = 0xffffffffu;
    std::size_t Home(std::uint32_t a, std::uint32_t b) const;
    void Grow();
    // The entries themselves sit in the slots, so that a lookup reads one
    // place in memory rather than a slot and then its entry.
    std::vector<TEntry> slots_;
    std::size_t used_ = 0;
    std::size_t mask_ = 0;
};

class TCutPoints {
public:
    // lines: the line list; kin: where each of its lines comes from.
    TCutPoints(const std::vector<TJwwEntLine>& lines, const TKinTable& kin, std::size_t expected = 0);
    // True when a piece of original line o already starts at (px, py), that is
    // when o was cut there before. Otherwise records that piece `piece`, about
    // to be appended from (px, py), belongs to o, and answers false.
    // seenBefore false promises that o was never cut, which skips the search.
    bool CheckAndAdd(int o, double px, double py, int piece, bool seenBefore);

private:
    static std::uint64_t Hash(int o, double px, double py);
    void Grow();
    const std::vector<TJwwEntLine>& lines_;
    const TKinTable& kin_;
    // (hash high half << 32) | (piece + 1); 0 when free.
    std::vector<std::uint64_t> slots_;
    std::size_t used_ = 0;
    std::size_t mask_ = 0;
};
