// The records that change the running attribute state, open and close curves
// and dimensions, set indicated points, and add entities.
#include <climits>
#include <cmath>

#include "JwwGaibu.h"
#include "MyFunc.h"

namespace {

// The first field without its keyword (empty when the field is shorter).
std::u16string_view After(std::u16string_view t0, std::size_t keywordLength) {
    return keywordLength < t0.size() ? t0.substr(keywordLength) : std::u16string_view();
}

// The layer-group or layer digit of "lg"/"ly": the third character read as
// one hexadecimal digit; anything else, or none, gives 0.
int HexDigitAt2(std::u16string_view t0) {
    if (t0.size() < 3) return 0;
    const char16_t text[2] = {u'$', t0[2]};
    return ToIntView(std::u16string_view(text, 2));
}

// Adds one element of kind yn: its index entry, the count raised, the list
// grown by the block rule. Returns the new element.
template <class T>
T& AddEntity(TJGdata& jg, int yn, int& count, std::vector<T>& list) {
    jg.SetEntNo(yn, count);
    ++count;
    GrowByBlock(list, count);
    return list[static_cast<std::size_t>(count) - 1];
}

// Solid corners closer than this in both x and y are one corner.
constexpr double kSolidEps = 1e-12;

struct Corner {
    double x, y;
};

bool Same(Corner a, Corner b) {
    return std::fabs(a.x - b.x) <= kSolidEps && std::fabs(a.y - b.y) <= kSolidEps;
}

}  // namespace

// Every entity record but the line record ends with this.
void TJGdata::EndEntity() {
    NoteEntityAdded();
    w_Attr = 0;
    w_IPNo = 0;
    w_CrvFl = false;
    w_DimFl = false;
}

// ---- Attribute records. Each but "z1".."z5" ends a curve; the first record
// of an attribute also gives the host's current value.

void TJGdata::ReadLGrp() {
    const int g = HexDigitAt2(Fld(0));
    if (w_FlgLGrp) {
        CurLGrp = g;
        w_FlgLGrp = false;
    }
    w_LGrp = g;
    if (r_N >= 2 && static_cast<std::size_t>(w_LGrp) < LGrpStat.size())
        LGrpStat[static_cast<std::size_t>(w_LGrp)] = FldInt(1);
    w_CrvFl = false;
}

void TJGdata::ReadLay() {
    const int l = HexDigitAt2(Fld(0));
    if (w_FlgLay) {
        CurLay = l;
        w_FlgLay = false;
    }
    w_Lay = l;
    // w_LGrp comes from a single hex digit here, but a builder may have set
    // it to anything before reading.
    if (r_N >= 2 && w_LGrp >= 0 && w_LGrp < 16 &&
        static_cast<std::size_t>(w_LGrp * 16 + w_Lay) < LayStat.size())
        LayStat[static_cast<std::size_t>(w_LGrp * 16 + w_Lay)] = FldInt(1);
    w_CrvFl = false;
}

void TJGdata::ReadCol() {
    const int c = ToIntView(After(Fld(0), 2));
    if (w_FlgCol) {
        CurCol = c;
        w_FlgCol = false;
    }
    w_Col = c;
    if (c == 10 && r_N >= 2) w_SlCol = FldInt(1);
    w_CrvFl = false;
}

void TJGdata::ReadLtp() {
    const int t = ToIntView(After(Fld(0), 2));
    if (w_FlgLtp) {
        CurLtp = t;
        w_FlgLtp = false;
    }
    w_Ltp = t;
    w_CrvFl = false;
}

void TJGdata::ReadWid() {
    const int w = ToIntView(After(Fld(0), 2));
    if (w_FlgWid) {
        CurWid = w;
        w_FlgWid = false;
    }
    w_Wid = w;
    WidF = true;
    w_CrvFl = false;
}

void TJGdata::ReadFont() {
    const std::u16string_view s = After(Fld(0), 3);
    if (CurFont.empty()) CurFont = s;
    w_Font = s;
    w_CrvFl = false;
}

void TJGdata::ReadMjs() {
    const int m = ToIntView(After(Fld(0), 2));
    const bool sizes = m == 0 && r_N >= 5;
    if (w_FlgMjs) {
        CurMjs = m;
        if (sizes) {
            CurMjsW = FldNum(1);
            CurMjsH = FldNum(2);
            CurMjsD = FldNum(3);
            CurMjsC = FldInt(4);
        }
        w_FlgMjs = false;
    }
    w_Mjs = m;
    if (sizes) {
        w_MjsW = FldNum(1);
        w_MjsH = FldNum(2);
        w_MjsD = FldNum(3);
        w_MjsC = FldInt(4);
    }
    w_CrvFl = false;
}

void TJGdata::ReadMbs() {
    const std::u16string_view t0 = Fld(0);
    int b = t0.size() >= 3 ? ToIntView(t0.substr(2, 1)) : 0;
    if (b < 0 || b > 8) b = 0;
    w_Mbs = b;
    w_CrvFl = false;
}

void TJGdata::ReadAttrBit(int bit) {
    w_Attr |= bit;
}

void TJGdata::ReadPCol() {
    w_PtCol = ToIntView(After(Fld(0), 2));
    w_CrvFl = false;
}

// ---- Brackets.

void TJGdata::ReadCurveStart() {
    if (w_CrvNo < INT_MAX) ++w_CrvNo;
    w_CrvFl = true;
    w_DimFl = false;
}

void TJGdata::ReadDimStart() {
    w_DimFl = true;
    w_CrvFl = false;
}

void TJGdata::ReadBracketEnd() {
    w_CrvFl = false;
    w_DimFl = false;
}

// ---- Indicated points.

// "hp" + number + optional marker, then x and y. A marker later in the list
// overrides an earlier one; the number is the text between "hp" and the
// marker.
void TJGdata::ReadIndPoint() {
    const std::u16string_view t0 = Fld(0);
    std::u16string_view s = After(t0, 2);
    int sta = 0;
    static constexpr std::u16string_view kMarkers[] = {u"-", u"ln", u"ci", u"ch"};
    for (int m = 0; m < 4; ++m) {
        const std::size_t p = t0.find(kMarkers[m]);
        if (p == std::u16string_view::npos) continue;
        s = p > 2 ? t0.substr(2, p - 2) : std::u16string_view();
        sta = m + 1;
    }
    const int k = ToIntView(s);
    if (k < 1 || k > 99 || static_cast<std::size_t>(k) >= IPoints.size()) return;
    TJwwIndPoint& ip = IPoints[static_cast<std::size_t>(k)];
    ip.flg = true;
    ip.x = FldNum(1);
    ip.y = FldNum(2);
    ip.sta = sta;
    ++IPointN;
}

// "hhp" + number + optional marker: the indicated point of the next entity.
void TJGdata::ReadIndPointNo() {
    const std::u16string_view t0 = Fld(0);
    std::size_t c = t0.size();
    static constexpr std::u16string_view kMarkers[] = {u"ln", u"ci", u"ch"};
    for (std::u16string_view marker : kMarkers) {
        const std::size_t p = t0.find(marker);
        if (p != std::u16string_view::npos && p >= 3) c = p - 3;
    }
    w_IPNo = ToIntView(After(t0, 3).substr(0, c));
}

// ---- Entities.

void TJGdata::ReadCircle() {
    TJwwEntCircle& e = AddEntity(*this, ynCircle, EntCircN, EntCirc);
    SetEntAttr(e.att);
    e.cx = FldNum(1);
    e.cy = FldNum(2);
    e.cr = FldNum(3);
    EndEntity();
}

void TJGdata::ReadArc() {
    TJwwEntArc& e = AddEntity(*this, ynArc, EntArcN, EntArc);
    SetEntAttr(e.att);
    e.cx = FldNum(1);
    e.cy = FldNum(2);
    e.cr = FldNum(3);
    e.sa = FldNum(4);
    e.ea = FldNum(5);
    e.he = FldNum(6);
    e.ka = FldNum(7);
    EndEntity();
}

// A text takes its sizes and its colour from its text type (1 to 10), or
// from the explicit sizes for any other type; never from the line colour.
void TJGdata::FillText(TJwwEntText& t, int no) const {
    SetEntAttr(t.att);
    t.no = no;
    t.cc = w_Mbs;
    t.cn = w_Mjs;
    if (t.cn >= 1 && t.cn <= 10) {
        const TJwwMojisyu& m = Mojisyu[static_cast<std::size_t>(t.cn)];
        t.mw = m.MjsW;
        t.mh = m.MjsH;
        t.md = m.MjsD;
        t.att.Col = m.MjsC;
    } else {
        t.mw = w_MjsW;
        t.mh = w_MjsH;
        t.md = w_MjsD;
        t.att.Col = w_MjsC;
    }
    t.x1 = FldNum(1);
    t.y1 = FldNum(2);
    t.x2 = FldNum(3);
    t.y2 = FldNum(4);
    t.fo = w_Font;
    t.st = Fld(5);
}

// A "cs" text in dimension mode is the text of a dimension whose line is the
// pending dimension line; any other text is an ordinary text.
void TJGdata::ReadText(int no) {
    if (w_DimFl && no == 2) {
        TJwwEntDim& d = AddEntity(*this, ynDim, EntDimN, EntDim);
        SetEntAttr(d.att);
        d.lin = EntSunLine;
        d.lin.CrvNo = 0;
        FillText(d.txt, 2);
    } else {
        FillText(AddEntity(*this, ynText, EntTextN, EntText), no);
    }
    EndEntity();
}

void TJGdata::ReadPoint() {
    TJwwEntPnt& e = AddEntity(*this, ynPnt, EntPntN, EntPnt);
    SetEntAttr(e.att);
    e.att.Col = w_PtCol;
    e.px = FldNum(1);
    e.py = FldNum(2);
    EndEntity();
}

void TJGdata::ReadMark() {
    TJwwEntMark& e = AddEntity(*this, ynMark, EntMarkN, EntMark);
    SetEntAttr(e.att);
    e.att.Col = w_PtCol;
    e.px = FldNum(1);
    e.py = FldNum(2);
    e.bai = FldNum(3);
    e.ang = FldNum(4);
    e.cod = FldInt(5);
    EndEntity();
}

void TJGdata::ReadBlock() {
    TJwwEntBlk& e = AddEntity(*this, ynBlk, EntBlkN, EntBlk);
    SetEntAttr(e.att);
    e.px = FldNum(1);
    e.py = FldNum(2);
    e.nam = Fld(3);
    EndEntity();
}

namespace {

void StoreSolid2(TJGdata& jg, Corner a, Corner b) {
    TJwwEntSld2& e = AddEntity(jg, ynSld2, jg.EntSld2N, jg.EntSld2);
    jg.SetEntAttr(e.att);
    e.Color = jg.w_SlCol;
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
}

void StoreSolid3(TJGdata& jg, Corner a, Corner b, Corner c) {
    TJwwEntSld3& e = AddEntity(jg, ynSld3, jg.EntSld3N, jg.EntSld3);
    jg.SetEntAttr(e.att);
    e.Color = jg.w_SlCol;
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    e.x3 = c.x;
    e.y3 = c.y;
}

void StoreSolid4(TJGdata& jg, Corner a, Corner b, Corner c, Corner d) {
    TJwwEntSld4& e = AddEntity(jg, ynSld4, jg.EntSld4N, jg.EntSld4);
    jg.SetEntAttr(e.att);
    e.Color = jg.w_SlCol;
    e.x1 = a.x;
    e.y1 = a.y;
    e.x2 = b.x;
    e.y2 = b.y;
    e.x3 = c.x;
    e.y3 = c.y;
    e.x4 = d.x;
    e.y4 = d.y;
}

}  // namespace

void TJGdata::ReadSolid2() {
    StoreSolid2(*this, {FldNum(1), FldNum(2)}, {FldNum(3), FldNum(4)});
    EndEntity();
}

// Three corners: a repeated corner makes a two-point solid.
void TJGdata::ReadSolid3() {
    const Corner p1{FldNum(1), FldNum(2)}, p2{FldNum(3), FldNum(4)}, p3{FldNum(5), FldNum(6)};
    if (Same(p1, p2))
        StoreSolid2(*this, p1, p3);
    else if (Same(p2, p3))
        StoreSolid2(*this, p1, p2);
    else
        StoreSolid3(*this, p1, p2, p3);
    EndEntity();
}

// Four corners: repeated corners make a two- or three-point solid; the first
// rule that holds decides.
void TJGdata::ReadSolid4() {
    const Corner p1{FldNum(1), FldNum(2)}, p2{FldNum(3), FldNum(4)};
    const Corner p3{FldNum(5), FldNum(6)}, p4{FldNum(7), FldNum(8)};
    if (Same(p1, p2) && Same(p1, p3))
        StoreSolid2(*this, p1, p4);
    else if (Same(p2, p3) && Same(p2, p4))
        StoreSolid2(*this, p1, p2);
    else if (Same(p1, p2) && Same(p3, p4))
        StoreSolid2(*this, p1, p3);
    else if (Same(p4, p1) || Same(p4, p2) || Same(p4, p3))
        StoreSolid3(*this, p1, p2, p3);
    else if (Same(p3, p1) || Same(p3, p2))
        StoreSolid3(*this, p1, p2, p4);
    else if (Same(p2, p1))
        StoreSolid3(*this, p1, p3, p4);
    else
        StoreSolid4(*this, p1, p2, p3, p4);
    EndEntity();
}

void TJGdata::ReadSolidC(int yn, int& count, std::vector<TJwwEntSldC>& list) {
    TJwwEntSldC& e = AddEntity(*this, yn, count, list);
    SetEntAttr(e.att);
    e.Color = w_SlCol;
    e.cx = FldNum(1);
    e.cy = FldNum(2);
    e.cr = FldNum(3);
    e.he = FldNum(4);
    e.ka = FldNum(5);
    e.sa = FldNum(6);
    e.da = FldNum(7);
    e.fl = FldInt(8);
    EndEntity();
}

void TJGdata::ReadSolidD(int yn, int& count, std::vector<TJwwEntSldD>& list) {
    TJwwEntSldD& e = AddEntity(*this, yn, count, list);
    SetEntAttr(e.att);
    e.Color = w_SlCol;
    e.cx = FldNum(1);
    e.cy = FldNum(2);
    e.cr = FldNum(3);
    e.he = FldNum(4);
    e.ka = FldNum(5);
    e.sa = FldNum(6);
    e.da = FldNum(7);
    e.ri = FldNum(8);
    EndEntity();
}

// Four numbers: a line segment, or in dimension mode the pending dimension
// line. Curve and dimension mode stay as they are.
void TJGdata::ReadLine() {
    const double x1 = FldNum(0);
    const double y1 = FldNum(1);
    const double x2 = FldNum(2);
    const double y2 = FldNum(3);
    ReadLine(x1, y1, x2, y2);
}

void TJGdata::ReadLine(double x1, double y1, double x2, double y2) {
    if (!w_DimFl) {
        TJwwEntLine& e = AddEntity(*this, ynLine, EntLineN, EntLine);
        SetEntAttr(e.att);
        e.CrvNo = w_CrvFl ? w_CrvNo : 0;
        e.x1 = x1;
        e.y1 = y1;
        e.x2 = x2;
        e.y2 = y2;
        NoteEntityAdded();
    } else {
        SetEntAttr(EntSunLine.att);
        EntSunLine.CrvNo = 0;
        EntSunLine.x1 = x1;
        EntSunLine.y1 = y1;
        EntSunLine.x2 = x2;
        EntSunLine.y2 = y2;
    }
    w_Attr = 0;
    w_IPNo = 0;
}
