// Provisional: the arc mode's operations, to be replaced by the step.
#include "ArcCutting.h"

bool IsTargetCircle(const TJwwEntCircle&) { return false; }
bool IsTargetArc(const TJwwEntArc&) { return false; }
int CountArcTargets(const TJGdata&, const TCutOptions&, TStatusDisplay&) { return 0; }
int CountArcCrossings(const TJGdata&, const TCutOptions&, TStatusDisplay&) { return 0; }
void CutAtArcCrossings(TJGdata&, const TCutOptions&, TStatusDisplay&) {}
TCrossMarks FindArcCrossMarks(const TJGdata&, const TCutOptions&, std::size_t) { return {}; }
