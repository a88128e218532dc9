// Adding entities to the model from code: the attribute setters (running
// state only, nothing queued) and one builder per kind, each with an overload
// that gives the new entity an explicit attribute record.
#include <string>
#include <utility>
#include <vector>

#include "JwwAttrRules.h"
#include "JwwGaibu.h"
#include "JwwTolerance.h"
#include "MyFunc.h"

using jwtol::AbsAtMostEps;
using jwtol::AtLeastMinusEps;
using jwtol::AtMostEps;
using jwtol::PointsCoincide;

namespace {

// The common steps of an addition: index entry, count, room (whatever the
// list's current length: the cutting trims the line list), running attributes.
template <class T>
T& AddEntity(TJGdata& g, int yn, int& count, std::vector<T>& list) {
    // The index entry is given the count before it is raised, so it names slot count - 1 after the
    // increment, which is exactly the element reset and returned below.
    g.SetEntNo(yn, count);
    ++count;
    GrowByBlock(list, count);
    T& e = list[static_cast<std::size_t>(count) - 1];
    // Resetting before the running attributes are applied keeps a slot that held an earlier entity
    // from passing any of its fields to the new one; done the other way round, the reset would
    // wipe the attributes.
    e = T{};
    g.SetEntAttr(e.att);
    return e;
}

// A circular solid of either record: the colour of solids and the seven
// shared numbers; the caller adds the last field.
template <class T>
T& AddCircularSolid(TJGdata& g, int yn, int& count, std::vector<T>& list, double ax, double ay,
                    double ar, double ah, double aka, double asa, double ada) {
    // The solid's colour is the running solid colour set by A_SCol or A_SColRGB, not the pen
    // colour in att.
    T& e = AddEntity(g, yn, count, list);
    e.Color = g.w_SlCol;
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
    e.he = ah;
    e.ka = aka;
    e.sa = asa;
    e.da = ada;
    return e;
}

// The text settings of a new text from the running state.
void FillTextSettings(const TJGdata& g, TJwwEntText& t) {
    // A text type from 1 to 10 takes width, height, spacing and colour from that Mojisyu entry;
    // any other value, 0 included, takes the free running size and colour. Example: w_Mjs 3 reads
    // Mojisyu[3], w_Mjs 0 reads w_MjsW, w_MjsH, w_MjsD and w_MjsC.
    t.cc = g.w_Mbs;
    t.cn = g.w_Mjs;
    if (g.w_Mjs >= 1 && g.w_Mjs <= 10) {
        const TJwwMojisyu& m = g.Mojisyu[static_cast<std::size_t>(g.w_Mjs)];
        t.mw = m.MjsW;
        t.mh = m.MjsH;
        t.md = m.MjsD;
        t.att.Col = m.MjsC;
    } else {
        t.mw = g.w_MjsW;
        t.mh = g.w_MjsH;
        t.md = g.w_MjsD;
        t.att.Col = g.w_MjsC;
    }
    t.fo = g.w_Font;
}

// True when both components lie within the tolerance of zero; A_Text and A_Dim use it to refuse a
// text whose second pair of numbers is such a null vector.
bool NoDirection(double x2, double y2) {
    return AbsAtMostEps(x2) && AbsAtMostEps(y2);
}

// A ring solid is refused when its radius or inner radius is at most the tolerance, when the inner
// radius is not below the outer one within the tolerance, or when its flatness is near zero.
// Example: r 5 and ri 5 count as collapsed.
bool RingCollapsed(double r, double h, double ri) {
    return AtMostEps(r) || AtMostEps(ri) || AtLeastMinusEps(ri, r) || AbsAtMostEps(h);
}

// The attribute record of the entity that index entry p names (null for a
// kind without a list).
TJwwEntAttr* AttrOfEntry(TJGdata& g, int p) {
    // The entry's kind selects the list and its no the element; a kind not listed here yields
    // null, and GiveAttr then copies nothing.
    const TJwwEntNo en = g.EntNo[static_cast<std::size_t>(p)];
    const auto i = static_cast<std::size_t>(en.no);
    switch (en.yn) {
        case ynLine: return &g.EntLine[i].att;
        case ynCircle: return &g.EntCirc[i].att;
        case ynArc: return &g.EntArc[i].att;
        case ynText: return &g.EntText[i].att;
        case ynPnt: return &g.EntPnt[i].att;
        case ynMark: return &g.EntMark[i].att;
        case ynDim: return &g.EntDim[i].att;
        case ynBlk: return &g.EntBlk[i].att;
        case ynSld2: return &g.EntSld2[i].att;
        case ynSld3: return &g.EntSld3[i].att;
        case ynSld4: return &g.EntSld4[i].att;
        case ynSldC: return &g.EntSldC[i].att;
        case ynSldE: return &g.EntSldE[i].att;
        case ynSldO: return &g.EntSldO[i].att;
        case ynSldG: return &g.EntSldG[i].att;
        default: return nullptr;
    }
}

// The explicit-attribute overloads: when the plain build (which ran between
// noting before and this call) added an entity, it takes all of at.
bool GiveAttr(TJGdata& g, int before, const TJwwEntAttr& at) {
    // An unchanged EntN means the plain build refused its input and added nothing, so no attribute
    // is overwritten; otherwise the newest index entry, EntN - 1, names the entity just built.
    if (g.EntN == before) return false;
    if (TJwwEntAttr* a = AttrOfEntry(g, g.EntN - 1)) TJGdata::CopyEntAttr(*a, at);
    return true;
}

}  // namespace

// ---- Attribute setters.

void TJGdata::A_LGrp(int lgrp) { w_LGrp = lgrp; }

void TJGdata::A_Lay(int lay) { w_Lay = lay; }

void TJGdata::A_Col(int col, int mode) {
    // With mode 1 the colour is first mapped through GetColorItems; aCol always keeps the display
    // colour of the value stored.
    if (mode == 1) col = GetColorItems(col);
    w_Col = col;
    aCol = GetColorDisp(col);
}

void TJGdata::A_Ltp(int ltp, int mode) {
    if (mode == 1) ltp = GetLtypeItems(ltp);
    w_Ltp = ltp;
}

void TJGdata::A_Wid(int wid) {
    // Example: -1 takes the host's CurWid, and 30001 or -5 becomes 0.
    w_Wid = jwattr::Width(*this, wid);
}

void TJGdata::A_Mjs(int mjs, double mw, double mh, double md, int col, int mode) {
    // The colour is mapped before TextType runs, so a host colour that TextType substitutes for an
    // out-of-range text type is stored as it is, without being mapped.
    if (mode == 1) col = GetColorItems(col);
    jwattr::TextType(*this, mjs, mw, mh, md, col);
    w_MjsW = mw;
    w_MjsH = mh;
    w_MjsD = md;
    w_MjsC = col;
    w_Mjs = mjs;
    aCol = GetColorDisp(col);
}

void TJGdata::A_Mbs(int mbs) { w_Mbs = jwattr::TextSetting(mbs); }

void TJGdata::A_Font(const std::u16string& fnt) {
    w_Font = jwattr::Font(*this, fnt);
}

void TJGdata::A_PCol(int col, int mode) {
    if (mode == 1) col = GetColorItems(col);
    w_PtCol = col;
    aCol = GetColorDisp(col);
}

void TJGdata::A_SCol(int col) {
    // The colour is clamped to 24 bits first; its display colour then comes from GetColorDisp,
    // whereas A_SColRGB uses the packed value itself as display colour.
    w_SlCol = jwattr::SolidColour(col);
    aSCol = GetColorDisp(w_SlCol);
}

void TJGdata::A_SColRGB(int r, int g, int b) {
    w_SlCol = jwattr::SolidColourRGB(r, g, b);
    aSCol = w_SlCol;
}

// Bits 1, 2, 4 and 16 are kept; bit 8 is kept only when bit 16 is clear. Example: 24 becomes 16, 9
// stays 9, and 32 becomes 0.
void TJGdata::A_Attr(int att) {
    int v = att & (1 | 2 | 4 | 16);
    if ((att & 8) != 0 && (att & 16) == 0) v += 8;
    w_Attr = v;
}

// Pen colours 1 to 9 index kPen directly, so its slot 0 is never read; colours 101 to 116 index
// kSxf at col - 101, for example 103 reads kSxf[2]; any other value gives black.
int TJGdata::GetColorDisp(int col) const {
    struct Rgb {
        int r, g, b;
    };
    static constexpr Rgb kPen[10] = {
        {0, 0, 0},      {0, 192, 192}, {0, 0, 0},     {0, 192, 0},   {192, 192, 0},
        {192, 0, 192},  {0, 0, 255},   {0, 128, 128}, {255, 0, 128}, {255, 128, 255},
    };
    static constexpr Rgb kSxf[16] = {
        {0, 0, 0},       {255, 0, 0},     {0, 255, 0},     {0, 0, 255},
        {255, 255, 0},   {255, 0, 255},   {0, 255, 255},   {0, 0, 0},
        {192, 0, 128},   {192, 128, 64},  {255, 128, 0},   {128, 192, 128},
        {0, 128, 255},   {128, 64, 255},  {192, 192, 192}, {128, 128, 128},
    };
    Rgb c{0, 0, 0};
    if (col >= 1 && col <= 9)
        c = kPen[col];
    else if (col >= 101 && col <= 116)
        c = kSxf[col - 101];
    return PackRGB(c.r, c.g, c.b);
}

// ---- Builders.

void TJGdata::A_Line(double ax1, double ay1, double ax2, double ay2) {
    // A line whose ends coincide is not added, so EntN stays unchanged and an explicit-attribute
    // overload skips it.
    if (PointsCoincide(ax1, ay1, ax2, ay2)) return;
    TJwwEntLine& e = AddEntity(*this, ynLine, EntLineN, EntLine);
    // CrvNo 0 marks the line as no curve's segment, so IsTargetLine counts it for cutting whatever
    // the curve switch, provided Attr bit 4 is clear.
    e.CrvNo = 0;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
}

void TJGdata::A_Ten(double ax, double ay) {
    TJwwEntPnt& e = AddEntity(*this, ynPnt, EntPntN, EntPnt);
    e.att.Col = w_PtCol;
    e.px = ax;
    e.py = ay;
}

void TJGdata::A_Mark(double ax, double ay, double abai, double aang, int acod) {
    TJwwEntMark& e = AddEntity(*this, ynMark, EntMarkN, EntMark);
    e.att.Col = w_PtCol;
    e.px = ax;
    e.py = ay;
    // A scale near zero becomes 1, and a code outside -7 to 11 becomes -3.
    e.bai = AbsAtMostEps(abai) ? 1.0 : abai;
    e.ang = aang;
    e.cod = (acod < -7 || acod > 11) ? -3 : acod;
}

void TJGdata::A_Circle(double ax, double ay, double ar) {
    // A radius at most the tolerance, negative ones included, adds nothing.
    if (AtMostEps(ar)) return;
    TJwwEntCircle& e = AddEntity(*this, ynCircle, EntCircN, EntCirc);
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
}

void TJGdata::A_Arc(double ax, double ay, double ar, double asa, double aea, double ah, double aka) {
    if (AtMostEps(ar)) return;
    TJwwEntArc& e = AddEntity(*this, ynArc, EntArcN, EntArc);
    e.cx = ax;
    e.cy = ay;
    e.cr = ar;
    e.sa = asa;
    e.ea = aea;
    // A flatness near zero becomes 1, so the arc keeps a usable shape.
    e.he = AbsAtMostEps(ah) ? 1.0 : ah;
    e.ka = aka;
}

void TJGdata::A_Text(int ano, double ax1, double ay1, double ax2, double ay2,
                     const std::u16string& am) {
    // Text that is empty or blanks only is refused, as is a null direction.
    if (NoDirection(ax2, ay2) || StripBlanks(am).empty()) return;
    TJwwEntText& e = AddEntity(*this, ynText, EntTextN, EntText);
    // A number outside 0 to 9 becomes 0.
    e.no = (ano < 0 || ano > 9) ? 0 : ano;
    FillTextSettings(*this, e);
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
    e.st = am;
}

void TJGdata::A_Dim(double lx1, double ly1, double lx2, double ly2,
                    double tx1, double ty1, double tx2, double ty2, const std::u16string& m) {
    // With blank text, the dimension shows its line's length, snapped by SnapToEps and formatted
    // by FloatText; the text is made before the entity is added.
    if (PointsCoincide(lx1, ly1, lx2, ly2) || NoDirection(tx2, ty2)) return;
    std::u16string text = !StripBlanks(m).empty()
                              ? m
                              : FloatText(jwtol::SnapToEps(Distance2D(lx1, ly1, lx2, ly2)));
    TJwwEntDim& e = AddEntity(*this, ynDim, EntDimN, EntDim);
    // AddEntity applied the running attributes only to the dimension's own att, so its line and
    // text receive them separately here.
    SetEntAttr(e.lin.att);
    e.lin.CrvNo = 0;
    e.lin.x1 = lx1;
    e.lin.y1 = ly1;
    e.lin.x2 = lx2;
    e.lin.y2 = ly2;
    SetEntAttr(e.txt.att);
    // The dimension's text always gets number 2, whatever number a plain A_Text call would take.
    e.txt.no = 2;
    FillTextSettings(*this, e.txt);
    e.txt.x1 = tx1;
    e.txt.y1 = ty1;
    e.txt.x2 = tx2;
    e.txt.y2 = ty2;
    e.txt.st = std::move(text);
}

void TJGdata::A_Solid2(double ax1, double ay1, double ax2, double ay2) {
    if (PointsCoincide(ax1, ay1, ax2, ay2)) return;
    TJwwEntSld2& e = AddEntity(*this, ynSld2, EntSld2N, EntSld2);
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
}

void TJGdata::A_Solid3(double ax1, double ay1, double ax2, double ay2, double ax3, double ay3) {
    if (PointsCoincide(ax1, ay1, ax2, ay2) || PointsCoincide(ax2, ay2, ax3, ay3) ||
        PointsCoincide(ax3, ay3, ax1, ay1))
        return;
    TJwwEntSld3& e = AddEntity(*this, ynSld3, EntSld3N, EntSld3);
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
    e.x3 = ax3;
    e.y3 = ay3;
}

void TJGdata::A_Solid4(double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3, double ax4, double ay4) {
    // The checks run in this order and the first match decides. When corners 1 and 3 or 2 and 4
    // coincide, nothing is added; any other coinciding pair leaves a triangle of the three
    // remaining corners, which A_Solid3 may still refuse.
    if (PointsCoincide(ax2, ay2, ax1, ay1)) {
        A_Solid3(ax1, ay1, ax3, ay3, ax4, ay4);
        return;
    }
    if (PointsCoincide(ax3, ay3, ax1, ay1)) return;
    if (PointsCoincide(ax4, ay4, ax1, ay1)) {
        A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
        return;
    }
    if (PointsCoincide(ax3, ay3, ax2, ay2)) {
        A_Solid3(ax1, ay1, ax2, ay2, ax4, ay4);
        return;
    }
    if (PointsCoincide(ax4, ay4, ax2, ay2)) return;
    if (PointsCoincide(ax4, ay4, ax3, ay3)) {
        A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
        return;
    }
    TJwwEntSld4& e = AddEntity(*this, ynSld4, EntSld4N, EntSld4);
    e.Color = w_SlCol;
    e.x1 = ax1;
    e.y1 = ay1;
    e.x2 = ax2;
    e.y2 = ay2;
    e.x3 = ax3;
    e.y3 = ay3;
    e.x4 = ax4;
    e.y4 = ay4;
}

void TJGdata::A_SolidC(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int acod) {
    // Only codes -1, 0, 5 and 100 are accepted; with any other code, or a degenerate radius or
    // flatness, nothing is added.
    if (AtMostEps(ar) || AbsAtMostEps(ah) ||
        (acod != -1 && acod != 0 && acod != 5 && acod != 100))
        return;
    AddCircularSolid(*this, ynSldC, EntSldCN, EntSldC, ax, ay, ar, ah, aka, asa, ada).fl = acod;
}

void TJGdata::A_SolidD(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, int acod) {
    // This builder accepts only codes 0 and 100, and its entity goes to the EntSldE list.
    if (AtMostEps(ar) || AbsAtMostEps(ah) || (acod != 0 && acod != 100)) return;
    AddCircularSolid(*this, ynSldE, EntSldEN, EntSldE, ax, ay, ar, ah, aka, asa, ada).fl = acod;
}

void TJGdata::A_SolidO(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
    if (RingCollapsed(ar, ah, ari)) return;
    AddCircularSolid(*this, ynSldO, EntSldON, EntSldO, ax, ay, ar, ah, aka, asa, ada).ri = ari;
}

void TJGdata::A_SolidG(double ax, double ay, double ar, double ah, double aka, double asa,
                       double ada, double ari) {
    if (RingCollapsed(ar, ah, ari)) return;
    AddCircularSolid(*this, ynSldG, EntSldGN, EntSldG, ax, ay, ar, ah, aka, asa, ada).ri = ari;
}

// ---- Builders with an explicit attribute record.

void TJGdata::A_Line(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2) {
    // Each of these overloads notes EntN, runs the plain build, and then lets GiveAttr replace the
    // running attributes with at in full, but only when the build actually added an entity.
    const int before = EntN;
    A_Line(ax1, ay1, ax2, ay2);
    GiveAttr(*this, before, at);
}

void TJGdata::A_Ten(TJwwEntAttr at, double ax, double ay) {
    const int before = EntN;
    A_Ten(ax, ay);
    GiveAttr(*this, before, at);
}

void TJGdata::A_Mark(TJwwEntAttr at, double ax, double ay, double abai, double aang, int acod) {
    const int before = EntN;
    A_Mark(ax, ay, abai, aang, acod);
    GiveAttr(*this, before, at);
}

void TJGdata::A_Circle(TJwwEntAttr at, double ax, double ay, double ar) {
    const int before = EntN;
    A_Circle(ax, ay, ar);
    GiveAttr(*this, before, at);
}

void TJGdata::A_Arc(TJwwEntAttr at, double ax, double ay, double ar, double asa, double aea,
                    double ah, double aka) {
    const int before = EntN;
    A_Arc(ax, ay, ar, asa, aea, ah, aka);
    GiveAttr(*this, before, at);
}

void TJGdata::A_Text(TJwwEntAttr at, int ano, double ax1, double ay1, double ax2, double ay2,
                     const std::u16string& am) {
    const int before = EntN;
    A_Text(ano, ax1, ay1, ax2, ay2, am);
    GiveAttr(*this, before, at);
}

void TJGdata::A_Dim(TJwwEntAttr at, double lx1, double ly1, double lx2, double ly2,
                    double tx1, double ty1, double tx2, double ty2, const std::u16string& m) {
    const int before = EntN;
    A_Dim(lx1, ly1, lx2, ly2, tx1, ty1, tx2, ty2, m);
    // When nothing was added, the last EntDim element belongs to an older dimension, so the method
    // stops here instead of overwriting it.
    if (!GiveAttr(*this, before, at)) return;
    TJwwEntDim& e = EntDim[static_cast<std::size_t>(EntDimN) - 1];
    // GiveAttr set only the dimension's own att; its line and its text carry separate records, and
    // both take at as well.
    CopyEntAttr(e.lin.att, at);
    CopyEntAttr(e.txt.att, at);
    // The dimension text keeps the colour of its text type.
    if (e.txt.cn >= 1 && e.txt.cn <= 10)
        e.txt.att.Col = Mojisyu[static_cast<std::size_t>(e.txt.cn)].MjsC;
}

void TJGdata::A_Solid2(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2) {
    const int before = EntN;
    A_Solid2(ax1, ay1, ax2, ay2);
    GiveAttr(*this, before, at);
}

void TJGdata::A_Solid3(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3) {
    const int before = EntN;
    A_Solid3(ax1, ay1, ax2, ay2, ax3, ay3);
    GiveAttr(*this, before, at);
}

void TJGdata::A_Solid4(TJwwEntAttr at, double ax1, double ay1, double ax2, double ay2,
                       double ax3, double ay3, double ax4, double ay4) {
    const int before = EntN;
    A_Solid4(ax1, ay1, ax2, ay2, ax3, ay3, ax4, ay4);
    GiveAttr(*this, before, at);  // the 3-point solid of a corner rule too
}

void TJGdata::A_SolidC(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int acod) {
    const int before = EntN;
    A_SolidC(ax, ay, ar, ah, aka, asa, ada, acod);
    GiveAttr(*this, before, at);
}

void TJGdata::A_SolidD(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, int acod) {
    const int before = EntN;
    A_SolidD(ax, ay, ar, ah, aka, asa, ada, acod);
    GiveAttr(*this, before, at);
}

void TJGdata::A_SolidO(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
    const int before = EntN;
    A_SolidO(ax, ay, ar, ah, aka, asa, ada, ari);
    GiveAttr(*this, before, at);
}

void TJGdata::A_SolidG(TJwwEntAttr at, double ax, double ay, double ar, double ah, double aka,
                       double asa, double ada, double ari) {
    const int before = EntN;
    A_SolidG(ax, ay, ar, ah, aka, asa, ada, ari);
    GiveAttr(*this, before, at);
}
