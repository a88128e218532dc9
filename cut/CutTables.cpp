#include "CutTables.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "BigBuffer.h"

namespace cutting {

namespace {

// The finaliser of splitmix64: every input bit reaches every output bit, so
// the low bits (a slot) and the high bits (a fingerprint) of point
// coordinates and line pairs, which differ in a few bits only, are both well
// spread.
std::uint64_t SplitMix64Finish(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

std::uint64_t Bits(double d) {
    // 0 and -0 are the same point: hash them alike.
    if (d == 0) d = 0;
    std::uint64_t u;
    std::memcpy(&u, &d, sizeof u);
    return u;
}

// Tables are filled to at most three quarters: each slot holds a fingerprint,
// so a probe past a taken slot rarely reads more than the slot.
bool Crowded(std::size_t used, std::size_t slots) { return (used + 1) * 4 > slots * 3; }

std::size_t TableSize(std::size_t expected) {
    return std::bit_ceil(std::max<std::size_t>(expected * 4 / 3 + 1, 1024));
}

}  // namespace

// ---- TKinTable

void TKinTable::Reserve(std::size_t pieces) { bigbuffer::ReserveAdvised(pieces_, pieces); }

// ---- TPairPoints

TPairPoints::TPairPoints(int n0) : partners_(static_cast<std::size_t>(std::max(n0, 0)), 0) {
    bigbuffer::AssignAdvised(slots_, TableSize(partners_.size()), TEntry{kFree, 0, 0, 0});
    mask_ = slots_.size() - 1;
}

std::size_t TPairPoints::Home(std::uint32_t a, std::uint32_t b) const {
    return static_cast<std::size_t>(SplitMix64Finish((std::uint64_t{a} << 32) | b)) & mask_;
}

const TPairPoints::TEntry* TPairPoints::FindInTable(std::uint32_t a, std::uint32_t b) const {
    for (std::size_t p = Home(a, b);; p = (p + 1) & mask_) {
        const TEntry& e = slots_[p];
        if (e.a == kFree) return nullptr;
        if (e.a == a && e.b == b) return &e;
    }
}

void TPairPoints::Add(std::uint32_t a, std::uint32_t b, double px, double py) {
    partners_[a] |= Bit(b);
    partners_[b] |= Bit(a);
    if (a > b) std::swap(a, b);
    if (Crowded(used_, slots_.size())) Grow();
    std::size_t p = Home(a, b);
    while (slots_[p].a != kFree) p = (p + 1) & mask_;
    slots_[p] = TEntry{a, b, px, py};
    ++used_;
}

void TPairPoints::Grow() {
    std::vector<TEntry> old;
    bigbuffer::AssignAdvised(old, slots_.size() * 2, TEntry{kFree, 0, 0, 0});
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const TEntry& e : old) {
        if (e.a == kFree) continue;
        std::size_t p = Home(e.a, e.b);
        while (slots_[p].a != kFree) p = (p + 1) & mask_;
        slots_[p] = e;
    }
}

// ---- TCutPoints

TCutPoints::TCutPoints(const std::vector<TJwwEntLine>& lines, const TKinTable& kin, int n0)
    : lines_(lines), kin_(kin), n0_(n0), origins_(static_cast<std::size_t>(std::max(n0, 0))) {
    bigbuffer::AssignAdvised(slots_, TableSize(0), std::uint64_t{0});
    mask_ = slots_.size() - 1;
}

void TCutPoints::Reserve(std::size_t pieces) { bigbuffer::ReserveAdvised(older_, pieces); }

bool TCutPoints::StrictlyInside(std::uint8_t axis, const TSeg& s, double px, double py) {
    const double u = axis == kAlongX ? px : py;
    const double u1 = axis == kAlongX ? s.x1 : s.y1;
    const double u2 = axis == kAlongX ? s.x2 : s.y2;
    return (u1 < u && u < u2) || (u2 < u && u < u1);
}

bool TCutPoints::FirstCutThere(int o, const TSeg& piece, double px, double py, int newPiece) {
    TOrigin& origin = origins_[static_cast<std::size_t>(o)];
    if (origin.state != kIrregular) {
        // The first cut finds the original line whole: its axis is the one
        // its pieces are ordered along.
        if (origin.state == kUncut)
            origin.state = std::fabs(piece.x2 - piece.x1) >= std::fabs(piece.y2 - piece.y1) ? kAlongX : kAlongY;
        if (!StrictlyInside(origin.state, piece, px, py)) {
            origin.state = kIrregular;
            for (int k = origin.newest; k >= 0; k = older_[static_cast<std::size_t>(k - n0_)]) {
                const TJwwEntLine& l = lines_[static_cast<std::size_t>(k)];
                CheckAndAdd(o, l.x1, l.y1, k, false);
            }
        }
    }
    if (origin.state == kIrregular && CheckAndAdd(o, px, py, newPiece, true)) return false;
    older_.push_back(origin.newest);
    origin.newest = newPiece;
    return true;
}

std::uint64_t TCutPoints::Hash(int o, double px, double py) {
    return SplitMix64Finish(SplitMix64Finish(Bits(px) ^ static_cast<std::uint32_t>(o)) ^ Bits(py));
}

bool TCutPoints::CheckAndAdd(int o, double px, double py, int newPiece, bool search) {
    if (Crowded(used_, slots_.size())) Grow();
    // The slot's place comes from the tag alone, so growing needs no lines.
    const std::uint64_t tag = Hash(o, px, py) >> 32;
    std::size_t p = tag & mask_;
    for (;; p = (p + 1) & mask_) {
        const std::uint64_t s = slots_[p];
        if (s == 0) break;
        if (search && (s >> 32) == tag) {
            const std::size_t k = static_cast<std::size_t>(s & 0xffffffffu) - 1;
            const TJwwEntLine& l = lines_[k];
            if (kin_.Of(static_cast<int>(k)).origin == o && l.x1 == px && l.y1 == py)
                return true;
        }
    }
    slots_[p] = (tag << 32) | (static_cast<std::uint64_t>(newPiece) + 1);
    ++used_;
    return false;
}

void TCutPoints::Grow() {
    std::vector<std::uint64_t> old;
    bigbuffer::AssignAdvised(old, slots_.size() * 2, std::uint64_t{0});
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (std::uint64_t s : old) {
        if (s == 0) continue;
        std::size_t p = (s >> 32) & mask_;
        while (slots_[p] != 0) p = (p + 1) & mask_;
        slots_[p] = s;
    }
}

}  // namespace cutting
