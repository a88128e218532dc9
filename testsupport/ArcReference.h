// The arc mode written the slow, obvious way, for the tests: every pair of
// targets met in turn (no index), then each target's cut points sorted,
// thinned and turned into pieces by plain loops. And the same kind of piece
// list read out of a model that the engine has cut, so that a test can
// compare the two entry by entry, bit for bit.
#pragma once

#include <string>
#include <vector>

#include "CrossMarks.h"
#include "JwwGaibu.h"

// What one index entry of a model holds: a line, a circle or an arc record
// (the one of its kind is filled), or an entity of another kind, carried by
// its kind and place alone.
struct TArcPiece {
    // A record appended after the lists as read, at no place in particular.
    static constexpr int kNewRecord = -1;

    int yn = 0;
    int no = kNewRecord;
    // The index entry, in the model as read, of the entity the piece comes
    // from; -1 where the reader could not tell.
    int parent = -1;
    TJwwEntLine line;
    TJwwEntCircle circle;
    TJwwEntArc arc;
};

struct TArcReference {
    int targets = 0;
    // Pairs where one of the two is cut at its meeting.
    int crossings = 0;
    // The places of those cuts, each once, in the order of x, then y.
    std::vector<TCrossMark> marks;
    // The model's index after the cut, entry by entry.
    std::vector<TArcPiece> pieces;
    // The lists' counts as read: a new record lies beyond them.
    int lineN = 0, circN = 0, arcN = 0;
};

TArcReference ReferenceArcCut(const TJGdata& jg, bool curves);

// The entries of `after` (the model `before` once cut) as pieces, each with
// its parent found from the layout of the output: an entity's first piece
// in the entity's own entry, the other pieces after all the entries as
// read, parent by parent, each parent's pieces end to end along it (a
// line's share their end points, an arc's their angles, until the last
// reaches the parent's end). On a layout that does not fit, fault says where
// and the pieces from there on have no parent.
std::vector<TArcPiece> ReadArcPieces(const TJGdata& before, const TJGdata& after, std::string& fault);

// The first entry where got differs from the reference's pieces (kind,
// place, every field's bits), described; empty when none does.
std::string FirstDifference(const TArcReference& expected, const std::vector<TArcPiece>& got);

std::string Describe(const TArcPiece& p);
