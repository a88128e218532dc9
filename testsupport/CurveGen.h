// Seeded drawings of lines, circles, arcs and ellipse arcs for the arc
// mode's tests and benchmarks (the line generators are in SegmentGen.h).
#pragma once

#include <cstdint>

#include "JwwGaibu.h"

// Adds a circle, or an arc of an ellipse ("ci x y r sa ea he ka", angles in
// degrees), the way the reader does (AddEntityRecord).
void AddCircle(TJGdata& jg, double cx, double cy, double r, const TJwwEntAttr& att = {});
void AddArc(TJGdata& jg, double cx, double cy, double r, double sa, double ea, double he = 1, double ka = 0,
            const TJwwEntAttr& att = {});

// A floor plan of about `entities` entities, in shuffled order: rooms whose
// wall faces are lines, doors in the walls (an opening with jambs, or a door
// drawn over a whole wall: a leaf line from the hinge and a quarter arc from
// the leaf's end to the wall), round tables with chairs (small rectangles,
// some of them under the table's edge), counters with fillets in a corner
// (arcs tangent to two lines; the lines end at the tangent points, or run on
// to the corner), oval rugs (ellipse arcs and whole ellipses, tilted) and
// hatch lines across some rooms, ending on the wall faces. Units are mm.
void MakePlan(TJGdata& jg, int entities, std::uint64_t seed);

// `circles` concentric circles (radii 10 apart, with some jitter) crossed by
// `radials` radial lines that run from inside the smallest circle to beyond
// the largest and meet no other line; shuffled.
void MakeConcentric(TJGdata& jg, int circles, int radials, std::uint64_t seed);

// About n entities in a square of side 10, built feature by feature to meet
// the arc mode's rules: lines tangent to circles and circles tangent to
// circles, inside and outside, exactly and 1e-10, 1e-9 and 2e-8 off (one of
// them a circle of radius 1000 against the square); concentric circles, the
// same circle twice, an arc on a circle; arcs ending on lines, on arcs and on
// circles; door swings in a wall; fillets; ellipse arcs and whole ellipses
// (flat, tall, mirrored, tilted) against lines and circles and lines tangent
// to them; crossings near 0 and 360 degrees and arcs across 0 (sa > ea);
// arcs with he = -1; lines ending on a circle from outside (one point) and
// chords (two points); zero-length lines; and entities that are no targets
// (attribute bit 4, no radius, no flatness, so flat that it folds onto
// itself, numbers beyond 1e100 or not finite, lines of curves). Every fourth seed (seed % 4 == 3) puts the
// square 10^5 to 10^6 from the origin.
void MakeTrickyCurves(TJGdata& jg, int n, std::uint64_t seed);
