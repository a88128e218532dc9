// The cutting engine's three operations on the model's line list: the two
// counts shown in the dialog and the cutting pass; and the points of the
// counted crossings, for pictures. Both front ends call these; none of them
// knows either front end.
#pragma once

#include "ArcCutting.h"
#include "CrossMarks.h"
#include "CutOptions.h"
#include "JwwGaibu.h"
#include "StatusDisplay.h"

// A line takes part in counting and cutting: Attr bit 4 clear, and not part
// of a curve unless curves are switched on.
inline bool IsTargetLine(const TJwwEntLine& line, bool curves) {
    return (line.att.Attr & 4) == 0 && (line.CrvNo <= 0 || curves);
}

// With options.arcs these are the arc mode's (ArcCutting.h): the targets
// then include circles and arcs.
int CountTargetLines(const TJGdata& jg, const TCutOptions& options, TStatusDisplay& status);
// The arc mode's count can hand its cut points (`keep`) to the cut of the
// same model (`found`); the standard run ignores both.
int CountCrossings(const TJGdata& jg, const TCutOptions& options, TStatusDisplay& status,
                   TArcFoundPtr* keep = nullptr);
void CutAtCrossings(TJGdata& jg, const TCutOptions& options, TStatusDisplay& status,
                    const TArcFoundPtr& found = nullptr);

// The selection's size as the dialog shows it: lines, or with options.arcs
// lines, circles and arcs.
inline int CountSelected(const TJGdata& jg, const TCutOptions& options) {
    return options.arcs ? CountSelectedFigures(jg) : jg.EntLineN;
}

// The same with the curve switch alone and the default tuning.
inline int CountTargetLines(const TJGdata& jg, bool curves, TStatusDisplay& status) {
    return CountTargetLines(jg, TCutOptions{curves}, status);
}
inline int CountCrossings(const TJGdata& jg, bool curves, TStatusDisplay& status) {
    return CountCrossings(jg, TCutOptions{curves}, status);
}
inline void CutAtCrossings(TJGdata& jg, bool curves, TStatusDisplay& status) {
    CutAtCrossings(jg, TCutOptions{curves}, status);
}
