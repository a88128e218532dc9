#include "ArcReference.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "ArcMeet.h"
#include "ArcShape.h"
#include "ArcTargets.h"
#include "MyFunc.h"

using namespace cutting::arcs;

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameAttr(const TJwwEntAttr& a, const TJwwEntAttr& b) {
    return a.IPNo == b.IPNo && a.LGrp == b.LGrp && a.Lay == b.Lay && a.Col == b.Col && a.Ltp == b.Ltp &&
           a.Wid == b.Wid && a.Attr == b.Attr;
}

// An arc's sweep in degrees: ea - sa reduced into (0, 360].
double SweepDeg(double sa, double ea) {
    const double d = std::fmod(ea - sa, 360.0);
    return d > 0 ? d : d + 360;
}

// An angle in degrees reduced into [0, 360).
double Reduce360(double a) {
    double r = std::fmod(a, 360.0);
    if (r < 0) r += 360;
    return r >= 360 ? 0 : r;
}

TArcPiece PieceOf(const TJGdata& jg, const TJwwEntNo& en) {
    TArcPiece p;
    p.yn = en.yn;
    p.no = en.no;
    const std::size_t no = static_cast<std::size_t>(en.no);
    if (en.yn == ynLine) p.line = jg.EntLine[no];
    if (en.yn == ynCircle) p.circle = jg.EntCirc[no];
    if (en.yn == ynArc) p.arc = jg.EntArc[no];
    return p;
}

struct TCut {
    TArcCut at;
    int partner;
};

struct TAngles {
    double sa, ea;
};

// The written angles of a curve's piece from `from` to `to` degrees along
// it: the piece that keeps an open arc's place keeps its sa; every other
// starts in [0, 360) and ends its span later.
TAngles Written(const TShape& s, double from, double to, bool keepsStart) {
    if (keepsStart) return {s.saDeg, s.saDeg + to};
    const double sa = Reduce360(s.saDeg + from);
    return {sa, sa + (to - from)};
}

// Such a piece would be read back as a whole ellipse.
bool OneText(const TAngles& a) { return FloatText(a.sa) == FloatText(a.ea); }

double Deg(const TArcCut& c) { return c.t / kRadPerDeg; }

// A target's cut points along it: by parameter, ties by the partner's
// number, then by the point.
void SortAlong(std::vector<TCut>& cuts) {
    std::sort(cuts.begin(), cuts.end(), [](const TCut& a, const TCut& b) {
        if (a.at.t != b.at.t) return a.at.t < b.at.t;
        if (a.partner != b.partner) return a.partner < b.partner;
        if (a.at.p.x != b.at.p.x) return a.at.p.x < b.at.p.x;
        return a.at.p.y < b.at.p.y;
    });
}

// The sorted cut points a target is split at. A cut is dropped when it lies
// within its tolerance of an end, or within its or the previous kept one's
// tolerance of that one, or when a curve's piece up to it would be written
// with two equal angles; on a closed curve the last kept ones are dropped
// while they lie that close to the first (or the piece across the seam has
// two equal angles), and on an open arc the last one when the last piece
// has. A closed curve cut at one point stays whole.
//
// effective[i] tells whether the target is cut at the place of cuts[i]: a
// cut dropped beside a kept one is; one at an end, one whose first piece
// would be written with two equal angles, the last one dropped so from an
// open arc's end and any on a closed curve left whole are not.
std::vector<TArcCut> Thinned(const TShape& s, const std::vector<TCut>& cuts, std::vector<char>& effective) {
    TArcPoint ends[2];
    const int nEnds = EndsOf(s, ends);
    const bool curve = !s.IsLine();
    std::vector<TArcCut> kept;
    std::size_t lastKept = 0;
    effective.assign(cuts.size(), 0);
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const TArcCut& c = cuts[i].at;
        bool atEnd = false;
        for (int e = 0; e < nEnds; ++e)
            if (Dist(c.p, ends[e]) <= c.tol) atEnd = true;
        if (atEnd || (kept.empty() && curve && !s.closed && OneText(Written(s, 0, Deg(c), true)))) continue;
        effective[i] = 1;
        if (!kept.empty()) {
            const TArcCut& last = kept.back();
            if (Dist(c.p, last.p) <= std::max(c.tol, last.tol)) continue;
            if (curve && OneText(Written(s, Deg(last), Deg(c), false))) continue;
        }
        kept.push_back(c);
        lastKept = i;
    }
    if (s.closed) {
        while (kept.size() >= 2 && (Dist(kept.back().p, kept.front().p) <= std::max(kept.back().tol, kept.front().tol) ||
                                    OneText(Written(s, Deg(kept.back()), Deg(kept.front()) + 360, false))))
            kept.pop_back();
        if (kept.size() == 1) {
            kept.clear();
            effective.assign(cuts.size(), 0);
        }
    } else if (curve && !kept.empty() && OneText(Written(s, Deg(kept.back()), s.sweepDeg, false))) {
        kept.pop_back();
        effective[lastKept] = 0;
    }
    return kept;
}

// A line's pieces: from its start through each cut point to its end.
std::vector<TArcPiece> LinePieces(const TJwwEntLine& l, const std::vector<TArcCut>& cuts) {
    std::vector<TArcPiece> out;
    TArcPiece p;
    p.yn = ynLine;
    p.line = l;
    for (const TArcCut& c : cuts) {
        p.line.x2 = c.p.x;
        p.line.y2 = c.p.y;
        out.push_back(p);
        p.line.x1 = c.p.x;
        p.line.y1 = c.p.y;
    }
    p.line.x2 = l.x2;
    p.line.y2 = l.y2;
    out.push_back(p);
    return out;
}

// A curve's pieces between its cut points; a closed curve's first piece
// starts at its first cut point, an open arc's at its start.
std::vector<TArcPiece> CurvePieces(const TShape& s, const TJwwEntArc& parent, const std::vector<TArcCut>& cuts) {
    std::vector<double> at;
    if (!s.closed) at.push_back(0);
    for (const TArcCut& c : cuts) at.push_back(Deg(c));
    at.push_back(s.closed ? at.front() + 360 : s.sweepDeg);
    std::vector<TArcPiece> out;
    TArcPiece p;
    p.yn = ynArc;
    p.arc = parent;
    for (std::size_t k = 0; k + 1 < at.size(); ++k) {
        const TAngles a = Written(s, at[k], at[k + 1], k == 0 && !s.closed);
        p.arc.sa = a.sa;
        p.arc.ea = a.ea;
        out.push_back(p);
    }
    return out;
}

std::vector<TArcPiece> PiecesOf(const TJGdata& jg, const TJwwEntNo& en, const TShape& s,
                                const std::vector<TArcCut>& cuts) {
    const std::size_t no = static_cast<std::size_t>(en.no);
    if (cuts.empty()) return {PieceOf(jg, en)};
    if (en.yn == ynLine) return LinePieces(jg.EntLine[no], cuts);
    if (en.yn == ynArc) return CurvePieces(s, jg.EntArc[no], cuts);
    return CurvePieces(s, CircleAsArc(jg.EntCirc[no]), cuts);
}

}  // namespace

TArcReference ReferenceArcCut(const TJGdata& jg, bool curves) {
    TArcReference ref;
    ref.lineN = jg.EntLineN;
    ref.circN = jg.EntCircN;
    ref.arcN = jg.EntArcN;
    const TArcTargets targets(jg, curves);
    const std::size_t n = targets.Count();
    std::vector<TShape> shapes;
    for (std::size_t k = 0; k < n; ++k) shapes.push_back(targets.Shape(k));
    ref.targets = static_cast<int>(n);

    std::vector<std::vector<TCut>> cuts(n);
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            TMeeting m;
            Meet(shapes[i], shapes[j], m);
            for (int k = 0; k < m.nA; ++k) cuts[i].push_back({m.onA[k], static_cast<int>(j)});
            for (int k = 0; k < m.nB; ++k) cuts[j].push_back({m.onB[k], static_cast<int>(i)});
        }
    // Every point a target keeps (a piece's end to be) is a place of every
    // target within the tolerance of it: a target that passes there, away
    // from its ends, without a kept point within the tolerance of the
    // point's foot gets one there. Rounds until none is added.
    for (int round = 0; round < 8; ++round) {
        std::vector<std::vector<TArcCut>> keptNow(n);
        for (std::size_t i = 0; i < n; ++i) {
            SortAlong(cuts[i]);
            std::vector<char> effective;
            keptNow[i] = Thinned(shapes[i], cuts[i], effective);
        }
        std::vector<std::pair<std::size_t, TCut>> added;
        for (std::size_t i = 0; i < n; ++i)
            for (const TArcCut& c : keptNow[i])
                for (std::size_t k = 0; k < n; ++k) {
                    if (k == i) continue;
                    const double tol = Tolerance(shapes[i], shapes[k]);
                    const TNearest f = Nearest(shapes[k], c.p);
                    if (f.dist > tol) continue;
                    TArcPoint ends[2];
                    const int ne = EndsOf(shapes[k], ends);
                    if (ne == 2 && (Dist(f.foot, ends[0]) <= tol || Dist(f.foot, ends[1]) <= tol)) continue;
                    bool near = false;
                    for (const TArcCut& e : keptNow[k]) near = near || Dist(e.p, f.foot) <= tol;
                    if (!near) added.push_back({k, TCut{TArcCut{f.t, f.foot, tol}, static_cast<int>(i)}});
                }
        if (added.empty()) break;
        for (const auto& [k, c] : added) cuts[k].push_back(c);
    }
    // A pair counts where one of the two is cut at its meeting; the marks
    // are the places of those cuts, each place once.
    std::vector<std::vector<TArcCut>> kept(n);
    std::set<std::pair<std::size_t, std::size_t>> counted;
    for (std::size_t i = 0; i < n; ++i) {
        SortAlong(cuts[i]);
        std::vector<char> effective;
        kept[i] = Thinned(shapes[i], cuts[i], effective);
        for (std::size_t k = 0; k < cuts[i].size(); ++k) {
            if (!effective[k]) continue;
            const std::size_t partner = static_cast<std::size_t>(cuts[i][k].partner);
            counted.insert({std::min(i, partner), std::max(i, partner)});
            ref.marks.push_back({cuts[i][k].at.p.x, cuts[i][k].at.p.y});
        }
    }
    ref.crossings = static_cast<int>(counted.size());
    std::sort(ref.marks.begin(), ref.marks.end(),
              [](const TCrossMark& a, const TCrossMark& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    ref.marks.erase(std::unique(ref.marks.begin(), ref.marks.end(),
                                [](const TCrossMark& a, const TCrossMark& b) { return a.x == b.x && a.y == b.y; }),
                    ref.marks.end());

    // Every entry as it is; the first piece of a target takes its entry, the
    // others follow all entries, in the entries' order.
    std::map<std::pair<int, int>, int> entryOf;
    for (int k = 0; k < jg.EntN; ++k) {
        const TJwwEntNo& en = jg.EntNo[static_cast<std::size_t>(k)];
        entryOf.emplace(std::make_pair(en.yn, en.no), k);
        ref.pieces.push_back(PieceOf(jg, en));
        ref.pieces.back().parent = k;
    }
    std::vector<std::vector<TArcPiece>> later(static_cast<std::size_t>(jg.EntN));
    for (std::size_t i = 0; i < n; ++i) {
        const TJwwEntNo en = targets.Entity(i);
        const int entry = entryOf.at({en.yn, en.no});
        std::vector<TArcPiece> pieces = PiecesOf(jg, en, shapes[i], kept[i]);
        for (TArcPiece& p : pieces) p.parent = entry;
        TArcPiece& first = ref.pieces[static_cast<std::size_t>(entry)];
        // A line's and an arc's first piece stays in the entity's record; a
        // circle's first arc is a new one.
        const int no = first.yn == pieces.front().yn ? first.no : TArcPiece::kNewRecord;
        first = pieces.front();
        first.no = no;
        later[static_cast<std::size_t>(entry)].assign(pieces.begin() + 1, pieces.end());
    }
    for (const std::vector<TArcPiece>& l : later) ref.pieces.insert(ref.pieces.end(), l.begin(), l.end());
    return ref;
}

namespace {

// The largest absolute coordinate or radius, and so the entity's own
// tolerance: no piece is shorter than it, no cut closer to an end.
double OwnTolerance(double m) { return 1e-8 + 1e-13 * m; }

// The parent's length still to be covered by pieces after `covered`
// degrees of its sweep, as a distance along the curve.
double Uncovered(const TJwwEntArc& parent, double sweepDeg, double covered) {
    const double radius = std::fabs(parent.cr) * std::max(1.0, std::fabs(parent.he));
    return (sweepDeg - covered) * (std::acos(-1.0) / 180) * radius;
}

// Reads one parent's pieces: its own entry, then appended entries from
// `next` on while they continue it. Returns false when they stop short.
class TPieceReader {
public:
    TPieceReader(const TJGdata& before, const TJGdata& after) : before_(before), after_(after) {}

    bool Read(int entry, std::size_t& next, std::vector<TArcPiece>& out) {
        const TJwwEntNo& was = before_.EntNo[static_cast<std::size_t>(entry)];
        TArcPiece first = PieceOf(after_, after_.EntNo[static_cast<std::size_t>(entry)]);
        first.parent = entry;
        out[static_cast<std::size_t>(entry)] = first;
        if (was.yn == ynLine) return ReadLine(before_.EntLine[static_cast<std::size_t>(was.no)], first, entry, next, out);
        if (was.yn == ynCircle) {
            if (first.yn == ynCircle) return true;
            return ReadArc(CircleAsArc(before_.EntCirc[static_cast<std::size_t>(was.no)]), 360, first, entry, next,
                           out);
        }
        if (was.yn == ynArc) {
            const TJwwEntArc& a = before_.EntArc[static_cast<std::size_t>(was.no)];
            return ReadArc(a, SweepDeg(a.sa, a.ea), first, entry, next, out);
        }
        return true;
    }

private:
    bool ReadLine(const TJwwEntLine& parent, const TArcPiece& first, int entry, std::size_t& next,
                  std::vector<TArcPiece>& out) {
        if (first.yn != ynLine) return false;
        TJwwEntLine last = first.line;
        while (!(SameBits(last.x2, parent.x2) && SameBits(last.y2, parent.y2))) {
            if (next >= out.size()) return false;
            TArcPiece p = PieceOf(after_, after_.EntNo[next]);
            if (p.yn != ynLine || !SameAttr(p.line.att, parent.att) || p.line.CrvNo != parent.CrvNo ||
                !SameBits(p.line.x1, last.x2) || !SameBits(p.line.y1, last.y2))
                return false;
            p.parent = entry;
            last = p.line;
            out[next++] = p;
        }
        return true;
    }

    bool ReadArc(const TJwwEntArc& parent, double sweepDeg, const TArcPiece& first, int entry, std::size_t& next,
                 std::vector<TArcPiece>& out) {
        if (first.yn != ynArc) return false;
        const double tol = OwnTolerance(std::max({std::fabs(parent.cx), std::fabs(parent.cy), std::fabs(parent.cr),
                                                   std::fabs(parent.cr * parent.he)}));
        double covered = SweepDeg(first.arc.sa, first.arc.ea);
        while (Uncovered(parent, sweepDeg, covered) > tol / 2) {
            if (next >= out.size()) return false;
            TArcPiece p = PieceOf(after_, after_.EntNo[next]);
            const TJwwEntArc& a = p.arc;
            if (p.yn != ynArc || !SameAttr(a.att, parent.att) || !SameBits(a.cx, parent.cx) ||
                !SameBits(a.cy, parent.cy) || !SameBits(a.cr, parent.cr) || !SameBits(a.he, parent.he) ||
                !SameBits(a.ka, parent.ka))
                return false;
            p.parent = entry;
            covered += SweepDeg(a.sa, a.ea);
            out[next++] = p;
        }
        return true;
    }

    const TJGdata& before_;
    const TJGdata& after_;
};

}  // namespace

std::vector<TArcPiece> ReadArcPieces(const TJGdata& before, const TJGdata& after, std::string& fault) {
    fault.clear();
    std::vector<TArcPiece> out(static_cast<std::size_t>(std::max(after.EntN, 0)));
    for (int k = 0; k < after.EntN; ++k) out[static_cast<std::size_t>(k)] = PieceOf(after, after.EntNo[static_cast<std::size_t>(k)]);
    if (after.EntN < before.EntN) {
        fault = "fewer entries than read";
        return out;
    }
    TPieceReader reader(before, after);
    std::size_t next = static_cast<std::size_t>(before.EntN);
    for (int k = 0; k < before.EntN; ++k)
        if (!reader.Read(k, next, out)) {
            fault = "the pieces of entry " + std::to_string(k) + " stop at entry " + std::to_string(next) +
                    " short of its end";
            return out;
        }
    if (next != out.size()) fault = "entries from " + std::to_string(next) + " on belong to no entity";
    std::set<std::pair<int, int>> records;
    for (const TArcPiece& p : out)
        if (!records.insert({p.yn, p.no}).second && fault.empty())
            fault = "two entries hold record " + std::to_string(p.no) + " of kind " + std::to_string(p.yn);
    return out;
}

std::string Describe(const TArcPiece& p) {
    char buf[512];
    const TJwwEntAttr& att = p.yn == ynLine ? p.line.att : p.yn == ynCircle ? p.circle.att : p.arc.att;
    int n = std::snprintf(buf, sizeof buf, "kind %d record %d of entry %d, attr %d col %d lay %d: ", p.yn, p.no,
                          p.parent, att.Attr, att.Col, att.Lay);
    const std::size_t at = static_cast<std::size_t>(n);
    if (p.yn == ynLine)
        std::snprintf(buf + at, sizeof buf - at, "line crv %d (%.17g, %.17g)-(%.17g, %.17g)", p.line.CrvNo, p.line.x1,
                      p.line.y1, p.line.x2, p.line.y2);
    else if (p.yn == ynCircle)
        std::snprintf(buf + at, sizeof buf - at, "circle (%.17g, %.17g) r %.17g", p.circle.cx, p.circle.cy,
                      p.circle.cr);
    else if (p.yn == ynArc)
        std::snprintf(buf + at, sizeof buf - at, "arc (%.17g, %.17g) r %.17g sa %.17g ea %.17g he %.17g ka %.17g",
                      p.arc.cx, p.arc.cy, p.arc.cr, p.arc.sa, p.arc.ea, p.arc.he, p.arc.ka);
    return buf;
}

namespace {

bool SameLine(const TJwwEntLine& a, const TJwwEntLine& b) {
    return SameAttr(a.att, b.att) && a.CrvNo == b.CrvNo && SameBits(a.x1, b.x1) && SameBits(a.y1, b.y1) &&
           SameBits(a.x2, b.x2) && SameBits(a.y2, b.y2);
}

bool SameCircle(const TJwwEntCircle& a, const TJwwEntCircle& b) {
    return SameAttr(a.att, b.att) && SameBits(a.cx, b.cx) && SameBits(a.cy, b.cy) && SameBits(a.cr, b.cr);
}

bool SameArc(const TJwwEntArc& a, const TJwwEntArc& b) {
    return SameAttr(a.att, b.att) && SameBits(a.cx, b.cx) && SameBits(a.cy, b.cy) && SameBits(a.cr, b.cr) &&
           SameBits(a.sa, b.sa) && SameBits(a.ea, b.ea) && SameBits(a.he, b.he) && SameBits(a.ka, b.ka);
}

// A new record lies past the list's count as read; a kept one in its place.
bool SamePlace(const TArcReference& ref, const TArcPiece& e, const TArcPiece& g) {
    if (e.no != TArcPiece::kNewRecord) return e.no == g.no;
    const int count = g.yn == ynLine ? ref.lineN : g.yn == ynCircle ? ref.circN : g.yn == ynArc ? ref.arcN : 0;
    return g.no >= count;
}

}  // namespace

std::string FirstDifference(const TArcReference& expected, const std::vector<TArcPiece>& got) {
    const std::vector<TArcPiece>& want = expected.pieces;
    for (std::size_t k = 0; k < std::max(want.size(), got.size()); ++k) {
        if (k >= want.size()) return "entry " + std::to_string(k) + " is one too many: " + Describe(got[k]);
        if (k >= got.size()) return "entry " + std::to_string(k) + " is missing: " + Describe(want[k]);
        const TArcPiece& e = want[k];
        const TArcPiece& g = got[k];
        bool same = e.yn == g.yn && SamePlace(expected, e, g);
        if (same && e.yn == ynLine) same = SameLine(e.line, g.line);
        if (same && e.yn == ynCircle) same = SameCircle(e.circle, g.circle);
        if (same && e.yn == ynArc) same = SameArc(e.arc, g.arc);
        if (!same)
            return "entry " + std::to_string(k) + "\n expected: " + Describe(e) + "\n got:      " + Describe(g);
    }
    return {};
}
