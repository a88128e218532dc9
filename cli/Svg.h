// A picture of the selection as read, before cutting: every entity drawn,
// the line segments (in the arc mode the circles and arcs too) told apart by
// how they take part (target, curve, left alone), and every crossing that
// cuts marked. Scaled to fit, with the drawing's y axis pointing up;
// coordinates are rounded to the picture's resolution and each colour class
// is one path, so a drawing of a few hundred thousand lines stays a few
// megabytes. Line widths and marks are given in pixels of the picture at its
// own size, the marks sized by how closely the crossings lie.
#pragma once

#include <string>

#include "CrossMarks.h"
#include "JwwGaibu.h"
#include "RunSequence.h"

struct TSvgInput {
    const TJGdata* jg = nullptr;
    bool curves = false;
    // The arc mode: its count labels, and the circles and arcs that take
    // part drawn as targets.
    bool arcs = false;
    TCounts counts;
    const TCrossMarks* marks = nullptr;
    std::u16string title;  // shown at the top (the file's name)
};

// The whole SVG document, UTF-8.
std::string DrawSelectionSvg(const TSvgInput& in);

// Grid units per picture pixel: path coordinates are integers on this grid,
// inside a group scaled by 1 / kSvgGrid.
constexpr int kSvgGrid = 2;

// Where the drawing lands in the picture: pixels, and the paths' grid.
struct TSvgView {
    double scale = 1, ox = 0, oy = 0, top = 0;
    double areaW = 0, areaH = 0;  // the drawing's extent, px
    double X(double x) const;
    double Y(double y) const;
    long long GX(double x) const;
    long long GY(double y) const;
    long long GLen(double len) const;
};

// The view DrawSelectionSvg uses for this input: the extent of every entity
// and crossing, scaled to fit.
TSvgView SvgViewFor(const TSvgInput& in);
