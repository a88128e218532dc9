// The counts shown in the dialog and the cutting pass over the model's line
// list. Both front ends call these; the curve switch is the dialog's check box.
#pragma once

#include "JwwGaibu.h"
#include "StatusDisplay.h"

// A line takes part in counting and cutting: Attr bit 4 clear, and not part
// of a curve unless curves are switched on.
inline bool IsTargetLine(const TJwwEntLine& line, bool curves) {
    return (line.att.Attr & 4) == 0 && (line.CrvNo <= 0 || curves);
}

int CountTargetLines(const TJGdata& jg, bool curves, TStatusDisplay& status);
int CountCrossings(const TJGdata& jg, bool curves, TStatusDisplay& status);
void CutAtCrossings(TJGdata& jg, bool curves, TStatusDisplay& status);
