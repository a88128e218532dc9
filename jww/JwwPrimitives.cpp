// The entity records: one piece of geometry becomes one record of the host
// (or nothing, when it has collapsed), and the polyline staging list.
#include <string>

#include "JwwCollapse.h"
#include "JwwGaibu.h"
#include "JwwRecordText.h"
#include "JwwTolerance.h"
#include "MyFunc.h"

using jwrec::RecordText;
using jwtol::AbsAtMostEps;
using jwtol::AtMostEps;
using jwtol::PointsCoincide;
using jwdrop::FlatCircle;
using jwdrop::RingCollapsed;

namespace {

// Inverse of the reader's text rows: kind 1 gives "cv" and 9 gives "c2", while 0 and any value
// outside 1 to 9 fall back to "ch", so an unknown kind is written as kind 0.
const char* TextKeyword(int no) {
    switch (no) {
        case 1: return "cv";
        case 2: return "cs";
        case 3: return "cr";
        case 4: return "co";
        case 5: return "cp";
        case 6: return "ct";
        case 7: return "ck";
        case 8: return "cz";
        case 9: return "c2";
        default: return "ch";
    }
}

}  // namespace

// A segment whose ends coincide within the tolerance writes nothing. The record has no keyword:
// the reader takes a line of exactly four fields that no keyword row matches as a segment.
void TJGdata::S_Line(double x1, double y1, double x2, double y2) {
    if (PointsCoincide(x1, y1, x2, y2)) return;
    RecordText r;
    r.Num(x1).SNum(y1).SNum(x2).SNum(y2);
    SendMem(r.Str());
}

void TJGdata::S_PLineStart() { SendMem(u"pl"); }

void TJGdata::S_PLineEnd() { SendMem(u"#"); }

// No staged segment writes nothing. A single one is written as a plain segment without the "pl"
// and "#" bracket. Two or more go inside the bracket, each through S_Line, so a coincident one is
// still dropped there.
void TJGdata::S_PLine() {
    if (t_PLineN <= 0) return;
    if (t_PLineN == 1) {
        const TJwwPLine& p = t_PLine[0];
        S_Line(p.x1, p.y1, p.x2, p.y2);
        return;
    }
    S_PLineStart();
    for (int i = 0; i < t_PLineN; ++i) {
        const TJwwPLine& p = t_PLine[static_cast<std::size_t>(i)];
        S_Line(p.x1, p.y1, p.x2, p.y2);
    }
    S_PLineEnd();
}

// Count and list are cleared together. S_PLine indexes t_PLine by t_PLineN, so the two must stay
// equal.
void TJGdata::S_PLineReset() {
    t_PLineN = 0;
    t_PLine.clear();
}

// Each call appends exactly one segment and keeps t_PLineN equal to t_PLine.size().
void TJGdata::S_PLineSet(double px1, double py1, double px2, double py2) {
    ++t_PLineN;
    t_PLine.resize(static_cast<std::size_t>(t_PLineN));
    t_PLine.back() = TJwwPLine{px1, py1, px2, py2};
}

// Three fields in all, the count the reader needs to take a "pt" line as a point rather than a
// mark.
void TJGdata::S_Ten(double x, double y) {
    RecordText r;
    r.Lit("pt ").Num(x).SNum(y);
    SendMem(r.Str());
}

// A code outside -7 to 11 is written as -3 (12 becomes -3), and a scale within the tolerance of
// zero is written as 1. This gives six fields, the reader's minimum for a mark.
void TJGdata::S_Mark(double x, double y, double bai, double ang, int cod) {
    const int c = (cod >= -7 && cod <= 11) ? cod : -3;
    const double b = AbsAtMostEps(bai) ? 1.0 : bai;
    RecordText r;
    r.Lit("pt ").Num(x).SNum(y).SNum(b).SNum(ang).Ch(' ').Int(c);
    SendMem(r.Str());
}

// Four fields, which the reader takes as a circle. An arc shares the "ci" keyword but has eight.
void TJGdata::S_Circle(double x, double y, double rad) {
    if (AtMostEps(rad)) return;
    RecordText r;
    r.Lit("ci ").Num(x).SNum(y).SNum(rad);
    SendMem(r.Str());
}

// Dropped when FlatCircle judges the radius and flattening collapsed. Otherwise the eight fields
// reach the reader's arc row.
void TJGdata::S_Arc(double x, double y, double rad, double sa, double ea, double h, double ka) {
    if (FlatCircle(rad, h)) return;
    RecordText r;
    r.Lit("ci ").Num(x).SNum(y).SNum(rad).SNum(sa).SNum(ea).SNum(h).SNum(ka);
    SendMem(r.Str());
}

// The text follows the opening quotation mark through Str(m). The keyword, four numbers and the
// text give at least the six fields the reader's text rows need.
void TJGdata::S_Text(int no, double x1, double y1, double x2, double y2, const std::u16string& m) {
    if (jwdrop::TextCollapsed(x2, y2, m)) return;
    RecordText r;
    r.Lit(TextKeyword(no)).SNum(x1).SNum(y1).SNum(x2).SNum(y2).Lit(" \"");
    SendMem(r.Str(m));
}

// Blank text is replaced by the measured length after SnapToEps: a dimension from (0,0) to (3,4)
// gets the text of 5. Three records follow in order: "msg", the segment, then a "cs" text.
void TJGdata::S_Dim(double lx1, double ly1, double lx2, double ly2,
                    double tx1, double ty1, double tx2, double ty2, const std::u16string& m) {
    if (PointsCoincide(lx1, ly1, lx2, ly2) || jwdrop::NoDirection(tx2, ty2)) return;
    std::u16string text;
    if (!StripBlanks(m).empty())
        text = m;
    else
        text = FloatText(jwtol::SnapToEps(Distance2D(lx1, ly1, lx2, ly2)));
    SendMem(u"msg");
    RecordText line;
    line.Num(lx1).SNum(ly1).SNum(lx2).SNum(ly2);
    SendMem(line.Str());
    RecordText t;
    t.Lit("cs").SNum(tx1).SNum(ty1).SNum(tx2).SNum(ty2).Lit(" \"");
    SendMem(t.Str(text));
}

// Five fields, the reader's two-corner solid.
void TJGdata::S_Solid2(double x1, double y1, double x2, double y2) {
    if (PointsCoincide(x1, y1, x2, y2)) return;
    RecordText r;
    r.Lit("sl ").Num(x1).SNum(y1).SNum(x2).SNum(y2);
    SendMem(r.Str());
}

void TJGdata::S_Solid3(double x1, double y1, double x2, double y2, double x3, double y3) {
    if (jwdrop::Solid3Collapsed(x1, y1, x2, y2, x3, y3)) return;
    RecordText r;
    r.Lit("sl ").Num(x1).SNum(y1).SNum(x2).SNum(y2).SNum(x3).SNum(y3);
    SendMem(r.Str());
}

// The shape decides which corners remain. A leftover triangle still goes through S_Solid3, so it
// can collapse further there.
void TJGdata::S_Solid4(double x1, double y1, double x2, double y2,
                       double x3, double y3, double x4, double y4) {
    using jwdrop::Solid4Shape;
    switch (jwdrop::ShapeOfSolid4(x1, y1, x2, y2, x3, y3, x4, y4)) {
    case Solid4Shape::Corners134: S_Solid3(x1, y1, x3, y3, x4, y4); break;
    case Solid4Shape::Corners123: S_Solid3(x1, y1, x2, y2, x3, y3); break;
    case Solid4Shape::Corners124: S_Solid3(x1, y1, x2, y2, x4, y4); break;
    case Solid4Shape::Nothing: break;  // diagonal corners coincide
    case Solid4Shape::Whole: {
        RecordText r;
        r.Lit("sl ").Num(x1).SNum(y1).SNum(x2).SNum(y2).SNum(x3).SNum(y3).SNum(x4).SNum(y4);
        SendMem(r.Str());
        break;
    }
    }
}

// Written only for a code SolidCCodeWritten accepts. Both "sc" and "se" records are read back
// through ReadSolidC.
void TJGdata::S_SolidC(double x, double y, double rad, double h, double ka, double sa,
                       double da, int cod) {
    if (FlatCircle(rad, h) || !jwdrop::SolidCCodeWritten(cod)) return;
    RecordText r;
    r.Lit("sc ").Num(x).SNum(y).SNum(rad).SNum(h).SNum(ka).SNum(sa).SNum(da).Ch(' ').Int(cod);
    SendMem(r.Str());
}

void TJGdata::S_SolidD(double x, double y, double rad, double h, double ka, double sa,
                       double da, int cod) {
    if (FlatCircle(rad, h) || !jwdrop::SolidDCodeWritten(cod)) return;
    RecordText r;
    r.Lit("se ").Num(x).SNum(y).SNum(rad).SNum(h).SNum(ka).SNum(sa).SNum(da).Ch(' ').Int(cod);
    SendMem(r.Str());
}

// RingCollapsed also takes the inner value ri, unlike the filled solids, which test only radius
// and flattening.
void TJGdata::S_SolidO(double x, double y, double rad, double h, double ka, double sa,
                       double da, double ri) {
    if (RingCollapsed(rad, h, ri)) return;
    RecordText r;
    r.Lit("so ").Num(x).SNum(y).SNum(rad).SNum(h).SNum(ka).SNum(sa).SNum(da).SNum(ri);
    SendMem(r.Str());
}

void TJGdata::S_SolidG(double x, double y, double rad, double h, double ka, double sa,
                       double da, double ri) {
    if (RingCollapsed(rad, h, ri)) return;
    RecordText r;
    r.Lit("sg ").Num(x).SNum(y).SNum(rad).SNum(h).SNum(ka).SNum(sa).SNum(da).SNum(ri);
    SendMem(r.Str());
}
