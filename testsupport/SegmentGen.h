// Seeded selections of line segments for the cutting tests and benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "JwwGaibu.h"

// splitmix64: the same numbers on every platform and library.
class TRng {
public:
    explicit TRng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    double Uniform();                           // [0, 1)
    double Range(double lo, double hi);         // [lo, hi)
    int Below(int n);                           // 0 .. n - 1
    bool Chance(double p) { return Uniform() < p; }

private:
    std::uint64_t state_;
};

// A new entity of kind yn at the end of its list, the way the reader adds
// one: index entry, then the list grown by its block rule.
template <class T>
T& AddEntityRecord(TJGdata& jg, int yn, int& count, std::vector<T>& list) {
    jg.SetEntNo(yn, count);
    ++count;
    GrowByBlock(list, count);
    return list[static_cast<std::size_t>(count) - 1];
}

// Adds a line segment the way the reader does.
void AddLine(TJGdata& jg, double x1, double y1, double x2, double y2,
             const TJwwEntAttr& att = {}, int crvNo = 0);

// n segments of length L and random direction, centred uniformly in a square
// of side 100000. L is chosen so that a segment crosses `crossings` others on
// average (2 n L^2 / (pi W^2) = crossings, edges of the square neglected): the
// crossing count of the selection is then about n * crossings / 2.
void MakeSparse(TJGdata& jg, int n, std::uint64_t seed, double crossings = 3.0);

// h horizontal and v vertical lines, each across the whole drawing, evenly
// spread with some jitter, in shuffled order: about h * v crossings.
void MakeGridDrawing(TJGdata& jg, int h, int v, std::uint64_t seed);

// A dense detail: h horizontal and v vertical lines across a square of the
// given side somewhere in the drawing, in shuffled order (about h * v
// crossings), as a detail drawn at full size beside a plan at a small scale.
void MakeDetail(TJGdata& jg, int h, int v, double side, std::uint64_t seed);

// `parts` small details of different sizes (sides from 1/10000 to 1/100 of
// the drawing) scattered over it, each a few dozen lines.
void MakeTiles(TJGdata& jg, int parts, std::uint64_t seed);

// Puts the lines in a random order. Only for a model that holds lines alone.
void ShuffleLines(TJGdata& jg, std::uint64_t seed);

// Puts the lines in the order of their midpoints along a Hilbert curve over
// a 65536 x 65536 grid on the midpoints' extent, ties in their former order,
// as a drawing whose lines were drawn area by area. Only for a model that
// holds lines alone.
void SortLinesSpatially(TJGdata& jg);

// About k parallel slanting lines 45 degrees to the axes across a square area
// of the drawing, as hatching draws them: long lines whose boxes overlap.
// Odd seeds give falling lines, even seeds rising ones.
void MakeHatching(TJGdata& jg, int k, std::uint64_t seed);

// About n lines in a small square built to meet the tolerances: near-vertical
// lines and near-parallel pairs at the snapping band's edges, T-junctions and
// crossings just beyond an end (within 1e-10 and within 1e-8), shared end
// points, fans of lines through nearly one point at shallow angles,
// zero-length lines, collinear overlaps and copies, lattice lines with exact
// crossings, lines of curves and lines with attribute bit 4. With wild set, a
// few lines get coordinates far beyond any drawing (1e150, infinity). The
// square has side `side` and its corner at (origin, origin); a tiny side puts
// the tolerances on the scale of the spatial index's cells.
void MakeTricky(TJGdata& jg, int n, std::uint64_t seed, bool wild = false, double side = 10,
                double origin = 0);

// A detail of n lines in the square of side `side` with its lower left corner
// at (ox, oy): half of them a hatch at one slant across the square, half
// random segments of 0.06 times the side inside it.
void MakeScaledDetail(TJGdata& jg, int n, double side, double ox, double oy, std::uint64_t seed);

// `sparse` segments (as MakeSparse, about 3 crossings each) in a sheet of side
// 1000, and one detail of `perDetail` lines (MakeScaledDetail) in a square of
// each side in `sides`, all shuffled. Side by side, the details lie anywhere
// on the sheet; nested, each lies inside the one before.
void MakeMultiScale(TJGdata& jg, int sparse, int perDetail, const std::vector<double>& sides, bool nested,
                    std::uint64_t seed);

// k short lines 10^6 to 10^15 away from the middle of the drawing, as a bad
// import or a mistyped coordinate leaves them.
void AddStrays(TJGdata& jg, int k, std::uint64_t seed);

// n lines whose coordinates all come from eight values between 10^-10 and
// 10^15 in size (0 among them), of either sign, as a fuzzer makes them:
// details nested at every scale, copies, shared ends and overlaps.
void MakeFewValues(TJGdata& jg, int n, std::uint64_t seed);
