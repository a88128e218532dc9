// A picture of the selection as read, before cutting: every entity drawn,
// the line segments told apart by how they take part (target, curve, left
// alone), and every crossing that cuts marked. Scaled to fit, with the
// drawing's y axis pointing up; coordinates are rounded to the picture's
// resolution and each colour class is one path, so a drawing of a few
// hundred thousand lines stays a few megabytes. Line widths and marks are
// given in pixels of the picture at its own size, the marks sized by how
// closely the crossings lie.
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
    std::u16string title;  // shown at the top (the file's name)
};

// The whole SVG document, UTF-8.
std::string DrawSelectionSvg(const TSvgInput& in);

// Grid units per picture pixel: path coordinates are integers on this grid,
// inside a group scaled by 1 / kSvgGrid. Exposed for the tests.
constexpr int kSvgGrid = 2;
