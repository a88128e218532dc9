// What a caller may choose for the counts and the cutting: the curve switch
// (the dialog's check box) and the tuning of the spatial grid.
#pragma once

// The defaults suit every drawing we measured (bench_cutting); the tests turn
// them to extremes (cells far smaller than the crossing tolerance, re-layout
// at every chance) to reach the rare paths where a stretched line or piece
// moves into further cells. No setting changes a result, only the time.
struct TCutTuning {
    // Grid cells per indexed line.
    double cellsPerLine = 0.5;
    // The pass lays its grid out anew once the lines still to be examined
    // exceed twice their number at the last layout plus this.
    int relayoutSlack = 4096;
    // From this many lines on, the crossings are counted in the order of the
    // grid's cells (so that neighbouring lines are tested one after another)
    // and on several threads; below it, in line order on one.
    int spatialCountMin = 20000;
    // A fine cell holding more than this many entries, and more than
    // zoneFactor times the average of the cells in use, is crowded; the
    // lines within crowded areas get a finer grid of their own (a zone).
    // Lower than 64 and 8, the tiled input of bench_cutting reads 3.5 grid
    // entries per candidate instead of 4.9; the other inputs are as before.
    int zoneCrowded = 32;
    int zoneFactor = 4;
    // Threads the counts and the arc mode's search may use, the caller's
    // included; 0: as many as the machine offers, up to four.
    unsigned workers = 0;
};

// What the cutting pass's walks read, for tests and benchmarks: the grid
// entries collected, and the candidates among them whose boxes meet.
struct TCutStats {
    unsigned long long entriesRead = 0;
    unsigned long long candidates = 0;
};

struct TCutOptions {
    // Segments of curves take part too.
    bool curves = false;
    TCutTuning tuning{};
    // Where the pass reports what its walks read; none when null.
    TCutStats* stats = nullptr;
    // The arc mode: circles, arcs and ellipse arcs are targets too, every
    // crossing is found once on the drawing as read, and no piece shorter
    // than the mode's tolerance is made, so a second run changes nothing.
    // The counts then count lines, circles and arcs (ArcCutting.h).
    bool arcs = false;
};
