// The path data ("d") of one colour class of the picture: points on an
// integer grid (the picture's resolution), short relative commands, chains
// of segments that meet, and each segment or dot only once.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class TSvgPath {
public:
    // A segment; it continues the chain when one of its ends is where the
    // pen stands. A segment both of whose ends fall on one grid point becomes
    // a dot (a zero-length subpath, which a round cap shows).
    void Segment(long long x1, long long y1, long long x2, long long y2);
    // A dot, for markers and crossings: "h0".
    void Dot(long long x, long long y);
    // An elliptical arc from the pen (moved to x1, y1 first) to x2, y2.
    void Arc(long long x1, long long y1, long long rx, long long ry, int rotation,
             bool large, bool sweep, long long x2, long long y2);
    // A closed polygon of n points.
    void Polygon(const long long* xy, int n);

    const std::string& Data() const { return d_; }
    bool Empty() const { return d_.empty(); }

private:
    void MoveTo(long long x, long long y);
    void Num(long long v, bool lead);

    std::string d_;
    long long px_ = 0, py_ = 0;
    bool pen_ = false;
    struct TKey {
        std::int32_t a, b, c, d;
        bool operator==(const TKey&) const = default;
    };
    struct THash {
        std::size_t operator()(const TKey& k) const;
    };
    std::unordered_set<TKey, THash> seen_;
};

// One colour class cut into square cells of the picture, one path per cell
// (by where an item starts): a browser paints the picture tile by tile and
// skips the paths whose bounds miss the tile, so a large drawing is not
// walked whole for every tile.
class TSvgTiles {
public:
    explicit TSvgTiles(long long cell) : cell_(cell) {}
    // The path of the cell that holds the grid point.
    TSvgPath& At(long long x, long long y);
    // A segment, in the cell of its lower end so that copies meet there.
    void Segment(long long x1, long long y1, long long x2, long long y2);
    void Dot(long long x, long long y) { At(x, y).Dot(x, y); }
    // "<path d=.../>" for each cell that holds something, row by row.
    std::string Elements() const;
    bool Empty() const { return paths_.empty(); }
    // Every cell's path data, for the tests.
    std::vector<const TSvgPath*> Paths() const;

private:
    long long cell_;
    std::map<std::pair<long long, long long>, TSvgPath> paths_;
};
