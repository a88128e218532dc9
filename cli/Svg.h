// A picture of the selection as read, before cutting: line segments told
// apart by how they take part (target, curve, left alone), the crossings
// that cut marked, and the other entities drawn lightly. Scaled to fit, with
// the drawing's y axis pointing up.
#pragma once

#include <string>

#include "CrossMarks.h"
#include "JwwGaibu.h"
#include "RunSequence.h"

struct TSvgInput {
    const TJGdata* jg = nullptr;
    bool curves = false;
    TCounts counts;
    const TCrossMarks* marks = nullptr;
    std::u16string title;          // shown at the top (the file's name)
    int maxLines = 200000;         // segments drawn at most
    int maxMarks = 20000;          // crossings marked at most, spread evenly
};

// The whole SVG document, UTF-8.
std::string DrawSelectionSvg(const TSvgInput& in);
