/*
 * Builds SVG path data for drawings on an integer grid, appending commands to d_ while px_ and py_
 * track where the pen stands and pen_ says whether it has been placed. Segment drops repeats
 * through seen_, turns a segment round when its far end is at the pen so the chain continues, and
 * writes it as a relative h, v or l command. MoveTo picks the shorter of an absolute M or a
 * relative m. TSvgTiles keeps one TSvgPath per square cell in a map keyed by (row, column), so
 * Elements writes the paths row by row.
 */
#include "SvgPath.h"

#include <algorithm>
#include <charconv>
#include <utility>

std::size_t TSvgPath::THash::operator()(const TKey& k) const {
    // splitmix-style mixing of the four coordinates.
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::int32_t v : {k.a, k.b, k.c, k.d}) {
        h ^= static_cast<std::uint32_t>(v);
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    return static_cast<std::size_t>(h);
}

namespace {

// lead marks the first number after a command letter; a negative number needs no space, so after
// "l" the pairs (3, -4) and (-3, 4) become "l3-4" and "l-3 4".
void AppendNum(std::string& s, long long v, bool lead) {
    // A minus sign separates numbers by itself.
    if (!lead && v >= 0) s += ' ';
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    s.append(buf, r.ptr);
}

// A command letter and two numbers: "l-3 4".
void AppendPair(std::string& s, char command, long long a, long long b) {
    s += command;
    AppendNum(s, a, true);
    AppendNum(s, b, false);
}

}  // namespace

void TSvgPath::Num(long long v, bool lead) { AppendNum(d_, v, lead); }

void TSvgPath::MoveTo(long long x, long long y) {
    if (pen_ && x == px_ && y == py_) return;
    // Relative when that is shorter: neighbouring items are usually near.
    std::string abs, rel;
    AppendPair(abs, 'M', x, y);
    if (pen_) AppendPair(rel, 'm', x - px_, y - py_);
    // With the pen at (100,100), a move to (103,104) gives "M103 104" (8 chars) or "m3 4" (4), so
    // the relative form wins; on a tie the absolute form is kept.
    d_ += pen_ && rel.size() < abs.size() ? rel : abs;
    px_ = x, py_ = y, pen_ = true;
}

void TSvgPath::Segment(long long x1, long long y1, long long x2, long long y2) {
    // One key for both directions.
    TKey key{static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1),
             static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y2)};
    // Ordering the ends (smaller x, then y, first) gives (1,2)-(0,0) and (0,0)-(1,2) the same key.
    if (std::make_pair(key.c, key.d) < std::make_pair(key.a, key.b)) {
        std::swap(key.a, key.c);
        std::swap(key.b, key.d);
    }
    if (!seen_.insert(key).second) return;
    // Swapping here makes the MoveTo below do nothing, so no move breaks the chain.
    if (pen_ && x2 == px_ && y2 == py_) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    MoveTo(x1, y1);
    // Drawings are full of level and upright lines: "h" and "v" say them in
    // one number.
    if (y1 == y2) {
        d_ += 'h';
        Num(x2 - x1, true);
    } else if (x1 == x2) {
        d_ += 'v';
        Num(y2 - y1, true);
    } else {
        AppendPair(d_, 'l', x2 - x1, y2 - y1);
    }
    px_ = x2, py_ = y2;
}

// Both ends are equal, so Segment writes "h0" and a repeated dot is dropped like a segment.
void TSvgPath::Dot(long long x, long long y) { Segment(x, y, x, y); }

void TSvgPath::Arc(long long x1, long long y1, long long rx, long long ry, int rotation,
                   bool large, bool sweep, long long x2, long long y2) {
    MoveTo(x1, y1);
    d_ += 'A';
    Num(std::max(rx, 0ll), true);
    Num(std::max(ry, 0ll), false);
    Num(rotation, false);
    d_ += large ? " 1" : " 0";
    d_ += sweep ? " 1" : " 0";
    Num(x2, false);
    Num(y2, false);
    px_ = x2, py_ = y2;
}

void TSvgPath::Polygon(const long long* xy, int n) {
    if (n < 1) return;
    MoveTo(xy[0], xy[1]);
    for (int k = 1; k < n; ++k) {
        AppendPair(d_, 'l', xy[2 * k] - xy[2 * k - 2], xy[2 * k + 1] - xy[2 * k - 1]);
    }
    d_ += 'z';
    // After "z" the pen is back at the first point.
    px_ = xy[0], py_ = xy[1];
}

namespace {

// Rounds toward negative infinity: FloorDiv(-1, 10) is -1 where plain division gives 0, so x = -1
// falls in cell -1, not cell 0.
long long FloorDiv(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

TSvgPath& TSvgTiles::At(long long x, long long y) {
    return paths_[{FloorDiv(y, cell_), FloorDiv(x, cell_)}];
}

void TSvgTiles::Segment(long long x1, long long y1, long long x2, long long y2) {
    // Both directions of a segment pick the same end, so a repeat reaches the same TSvgPath and
    // its seen_ drops it.
    const bool firstLower = std::make_pair(x1, y1) <= std::make_pair(x2, y2);
    At(firstLower ? x1 : x2, firstLower ? y1 : y2).Segment(x1, y1, x2, y2);
}

std::string TSvgTiles::Elements() const {
    std::string s;
    for (const auto& [cell, path] : paths_) {
        if (path.Empty()) continue;
        s += "<path d=\"";
        s += path.Data();
        s += "\"/>\n";
    }
    return s;
}

std::vector<const TSvgPath*> TSvgTiles::Paths() const {
    std::vector<const TSvgPath*> out;
    for (const auto& entry : paths_) out.push_back(&entry.second);
    return out;
}
