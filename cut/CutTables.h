// The three memories of the cutting pass, kept compact because a large
// selection has millions of crossings:
//   TKinTable   - the original line of every line, so that two pieces of one
//                 line are never tested against each other;
//   TPairPoints - for a pair of original lines, the crossing point found the
//                 first time pieces of the two lines crossed;
//   TCutPoints  - for an original line, the points where one of its pieces
//                 was cut. Every cut appends exactly one piece, which starts at
//                 the cut point and keeps that start for good, so the table
//                 only holds piece numbers and reads the rest from the lines.
// The last two are asked on every crossing, so each answers most questions
// without a look into a large table: TPairPoints from a word of bits per
// original line that its step keeps at hand, TCutPoints from the order of
// the pieces along the line. Their tables are open-addressing hash tables with linear probing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "CutGeometry.h"
#include "JwwGaibu.h"

namespace cutting {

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

    // n0: the original lines. The table starts with room for as many pairs
    // (a sparse drawing has about 1.5 per line): sized from the piece
    // estimate, whose margin would often double it, it took 50 MB more at
    // 10^6 lines.
    explicit TPairPoints(int n0);
    // The point of the pair (a, b) (either order), or null when none is known
    // yet. Original line a's word of bits answers most misses, so the line
    // whose step asks should come first. A line with dozens of partners
    // (a hatch line crossed all along) has a third of its bits set; b's word
    // then answers most of the rest, for a read of a small array instead of
    // one of the large table.
    JWCUT_HOT_INLINE const TEntry* Find(std::uint32_t a, std::uint32_t b) const {
        if ((partners_[a] & Bit(b)) == 0 || (partners_[b] & Bit(a)) == 0) return nullptr;
        return FindInTable(std::min(a, b), std::max(a, b));
    }
    // Records the point of a pair that has none yet.
    void Add(std::uint32_t a, std::uint32_t b, double px, double py);
    std::size_t Size() const { return used_; }

private:
    static constexpr std::uint32_t kFree = 0xffffffffu;
    // Each original line has a word with a bit set for each of its partners
    // (a few partners share a bit): a clear bit means no point. A partner's
    // bit is the top six bits of a golden-ratio multiply (2^64 / phi, odd),
    // which spreads neighbouring line numbers over the word's 64 bits.
    static constexpr std::uint64_t kGoldenRatio64 = 0x9e3779b97f4a7c15ULL;
    static constexpr int kBitOfWordShift = 64 - 6;
    static std::uint64_t Bit(std::uint32_t line) {
        return std::uint64_t{1} << ((line * kGoldenRatio64) >> kBitOfWordShift);
    }
    const TEntry* FindInTable(std::uint32_t a, std::uint32_t b) const;
    std::size_t Home(std::uint32_t a, std::uint32_t b) const;
    void Grow();
    std::vector<std::uint64_t> partners_;
    // The entries themselves sit in the slots, so that a lookup reads one
    // place in memory rather than a slot and then its entry.
    std::vector<TEntry> slots_;
    std::size_t used_ = 0;
    std::size_t mask_ = 0;
};

// While every cut of an original line falls strictly inside the piece it
// cuts, along the line's longer axis, its pieces cover stretches of that axis
// that share no inner point, so a point strictly inside a piece starts no
// other piece and needs no look-up. The first cut that breaks this (a stretch
// beyond the piece, a piece of no length along the axis) makes the line
// irregular: from then on its cut points, the earlier ones too, are kept in a
// table.
class TCutPoints {
public:
    // lines: the line list; kin: where each of its lines comes from; the
    // first n0 lines are the original ones.
    TCutPoints(const std::vector<TJwwEntLine>& lines, const TKinTable& kin, int n0);
    void Reserve(std::size_t pieces);
    // True, and remembered, when no piece of original line o starts at
    // (px, py) yet, that is when o was not cut there before. `piece` is the
    // line being cut (as it is now), newPiece the number of the piece that
    // the cut appends, which starts at (px, py).
    bool FirstCutThere(int o, const TSeg& piece, double px, double py, int newPiece);

private:
    enum : std::uint8_t { kUncut, kAlongX, kAlongY, kIrregular };
    struct TOrigin {
        std::int32_t newest = -1;  // its newest piece
        std::uint8_t state = kUncut;
    };
    static bool StrictlyInside(std::uint8_t axis, const TSeg& s, double px, double py);
    // Whether a piece of o starts at (px, py), from the table; otherwise
    // records newPiece there.
    bool CheckAndAdd(int o, double px, double py, int newPiece, bool search);
    static std::uint64_t Hash(int o, double px, double py);
    void Grow();

    const std::vector<TJwwEntLine>& lines_;
    const TKinTable& kin_;
    const int n0_;
    std::vector<TOrigin> origins_;
    // Per piece, the piece of the same original line appended before it
    // (-1 for its first): an irregular line's points are found through it.
    std::vector<std::int32_t> older_;
    // (hash high half << 32) | (piece + 1); 0 when free.
    std::vector<std::uint64_t> slots_;
    std::size_t used_ = 0;
    std::size_t mask_ = 0;
};

}  // namespace cutting
