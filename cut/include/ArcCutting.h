// The arc mode's face: its targets and its three operations, reached through
// the facade (Cutting.h) when TCutOptions::arcs is set.
//
// Lines, circles and arcs (ellipse arcs and whole ellipses included) are
// targets; every meeting of two targets is found once on the drawing as
// read, and each target is then split once at its own cut points, none of
// them closer than the mode's tolerance to another or to an end.
#pragma once

#include <cmath>
#include <memory>

#include "CrossMarks.h"
#include "CutOptions.h"
#include "JwwGaibu.h"
#include "StatusDisplay.h"

// Circles and arcs take part: Attr bit 4 clear (the arcs of angle dimensions
// stay whole), a radius above 1e-10, a flatness whose size is above 1e-10,
// and every number finite and below 1e100.
bool IsTargetCircle(const TJwwEntCircle& c);
bool IsTargetArc(const TJwwEntArc& a);

// The figures the arc mode's dialog shows as selected: lines, circles, arcs.
inline int CountSelectedFigures(const TJGdata& jg) { return jg.EntLineN + jg.EntCircN + jg.EntArcN; }

int CountArcTargets(const TJGdata& jg, const TCutOptions& options, TStatusDisplay& status);

// The cut points a count found, kept for the cut of the same model: finding
// them is most of the mode's work. The cut uses them only while the targets'
// numbers and the curve switch are those counted, and finds them again
// otherwise.
class TArcFound;
using TArcFoundPtr = std::shared_ptr<const TArcFound>;

// Pairs of targets whose meeting cuts at least one of them. With `keep`,
// the cut points found are handed out for CutAtArcCrossings.
int CountArcCrossings(const TJGdata& jg, const TCutOptions& options, TStatusDisplay& status,
                      TArcFoundPtr* keep = nullptr);
// Splits every target at its cut points (those of `found` when they belong
// to this model). The first piece of each keeps the entity's place in EntNo
// (a circle's first arc takes the circle's entry); the other pieces follow
// all entities, in the order of their parents' entries, each parent's
// pieces along it.
void CutAtArcCrossings(TJGdata& jg, const TCutOptions& options, TStatusDisplay& status,
                       const TArcFoundPtr& found = nullptr);
// The points where the counted meetings cut, for pictures.
TCrossMarks FindArcCrossMarks(const TJGdata& jg, const TCutOptions& options, std::size_t maxMarks);
