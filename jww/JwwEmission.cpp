// Writing a whole model back: one emitter per entity kind (attribute
// commands, then the record), and the passes over the entity index.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "JwwEscape.h"
#include "JwwGaibu.h"
#include "MyFunc.h"

namespace jwemit {
namespace {
EscapeProbe g_probe = nullptr;
}  // namespace

EscapeProbe SetEscapeProbe(EscapeProbe p) {
    const EscapeProbe old = g_probe;
    g_probe = p;
    return old;
}

}  // namespace jwemit

namespace {

bool EscapeHeld() { return jwemit::g_probe != nullptr ? jwemit::g_probe() : EscapePressed(); }

// An override argument is taken unless it is -1.
int Pick(int over, int own) { return over != -1 ? over : own; }

// Layer group and layer: an override is taken only when it names one (0-15).
void SendLayer(TJGdata& g, const TJwwEntAttr& att, int a1, int a2) {
    g.S_LGrp(a1 >= 0 && a1 <= 15 ? a1 : att.LGrp);
    g.S_Lay(a2 >= 0 && a2 <= 15 ? a2 : att.Lay);
}

// The colour of a solid: its own RGB value when its colour is 10, or the
// override, where 10 selects the RGB override rgb.
void SendSolidColour(TJGdata& g, const TJwwEntAttr& att, int color, int a3, int rgb) {
    if (a3 == -1) {
        if (att.Col == 10)
            g.S_SCol(color);
        else
            g.S_Col(att.Col, 0);
    } else if (a3 == 10) {
        g.S_SCol(rgb);
    } else {
        g.S_Col(a3, 0);
    }
}

// The text settings of a text or a dimension text; col and cc override the
// colour (then as text type 0) and the "cc" value.
void SendTextSettings(TJGdata& g, const TJwwEntText& t, int col, int cc) {
    if (col == -1)
        g.S_Mjs(t.cn, t.mw, t.mh, t.md, t.att.Col, 0);
    else
        g.S_Mjs(0, t.mw, t.mh, t.md, col, 0);
    g.S_Mbs(Pick(cc, t.cc));
    g.S_Font(t.fo);
}

// Every kind but lines and block references, with the arguments each
// emitter takes from the eight overrides.
void EmitOther(TJGdata& g, int k, int e, int a1, int a2, int a3, int a4, int a5, int a6,
               int a7, int a8) {
    switch (k) {
        case ynCircle: g.S_EntCircle(e, a1, a2, a3, a4, a5); break;
        case ynArc: g.S_EntArc(e, a1, a2, a3, a4, a5); break;
        case ynText: g.S_EntText(e, a1, a2, a6, a7); break;
        case ynPnt: g.S_EntTen(e, a1, a2, a3, a5); break;
        case ynMark: g.S_EntMark(e, a1, a2, a3, a5); break;
        case ynDim: g.S_EntDim(e, a1, a2, a3, a4, a5, a6, a7); break;
        case ynSld2: g.S_EntSolid2(e, a1, a2, a3, a8, a5); break;
        case ynSld3: g.S_EntSolid3(e, a1, a2, a3, a8); break;
        case ynSld4: g.S_EntSolid4(e, a1, a2, a3, a8); break;
        case ynSldC: g.S_EntSolidC(e, a1, a2, a3, a8); break;
        case ynSldE: g.S_EntSolidD(e, a1, a2, a3, a8, a5); break;
        case ynSldO: g.S_EntSolidO(e, a1, a2, a3, a8); break;
        case ynSldG: g.S_EntSolidG(e, a1, a2, a3, a8); break;
        default: break;  // block references and unknown kinds: nothing
    }
}

const TJwwEntLine& LineAt(const TJGdata& g, int p) {
    return g.EntLine[static_cast<std::size_t>(g.EntNo[static_cast<std::size_t>(p)].no)];
}

// The index positions of the curve segments grouped by curve number 1..n, each
// group in index order: group c is pos[first[c] .. first[c + 1]).
struct CurveGroups {
    std::vector<int> pos;
    std::vector<int> first;  // counting sort, when n is not much above EntN
    std::vector<std::int64_t> curveOf;  // else the curve number beside pos
};

CurveGroups GroupCurves(const TJGdata& g, int n) {
    CurveGroups cg;
    if (n <= g.EntN) {
        cg.first.assign(static_cast<std::size_t>(n) + 2, 0);
        for (int p = 0; p < g.EntN; ++p) {
            if (g.EntNo[static_cast<std::size_t>(p)].yn != ynLine) continue;
            const int c = LineAt(g, p).CrvNo;
            if (c >= 1 && c <= n) ++cg.first[static_cast<std::size_t>(c) + 1];
        }
        for (std::size_t c = 1; c < cg.first.size(); ++c) cg.first[c] += cg.first[c - 1];
        cg.pos.resize(static_cast<std::size_t>(cg.first.back()));
        std::vector<int> fill(cg.first.begin(), cg.first.end() - 1);
        for (int p = 0; p < g.EntN; ++p) {
            if (g.EntNo[static_cast<std::size_t>(p)].yn != ynLine) continue;
            const int c = LineAt(g, p).CrvNo;
            if (c >= 1 && c <= n) cg.pos[static_cast<std::size_t>(fill[static_cast<std::size_t>(c)]++)] = p;
        }
        return cg;
    }
    // Curve numbers far above the entity count: sort (curve, position) keys.
    std::vector<std::uint64_t> keys;
    for (int p = 0; p < g.EntN; ++p) {
        if (g.EntNo[static_cast<std::size_t>(p)].yn != ynLine) continue;
        const int c = LineAt(g, p).CrvNo;
        if (c >= 1 && c <= n)
            keys.push_back((static_cast<std::uint64_t>(c) << 32) | static_cast<std::uint32_t>(p));
    }
    std::sort(keys.begin(), keys.end());
    for (std::uint64_t k : keys) {
        cg.curveOf.push_back(static_cast<std::int64_t>(k >> 32));
        cg.pos.push_back(static_cast<int>(k & 0xffffffffu));
    }
    return cg;
}

// Pass 2 of S_EntAllp: one "pl" ... "#" block per curve number 1..n. Each
// segment is told the position just before the next segment of its curve,
// so the block stays open until the curve's last segment. False on Escape.
bool EmitCurves(TJGdata& g, int n, int a1, int a2, int a3, int a4, int a5) {
    const CurveGroups cg = GroupCurves(g, n);
    const bool counted = !cg.first.empty();
    std::size_t k = 0;  // next entry of pos, when sorted by key
    for (std::int64_t c = 1; c <= n; ++c) {
        if (EscapeHeld()) return false;
        int cn = 0;
        std::size_t b, e;
        if (counted) {
            b = static_cast<std::size_t>(cg.first[static_cast<std::size_t>(c)]);
            e = static_cast<std::size_t>(cg.first[static_cast<std::size_t>(c) + 1]);
        } else {
            b = k;
            while (k < cg.pos.size() && cg.curveOf[k] == c) ++k;
            e = k;
        }
        for (std::size_t i = b; i < e; ++i) {
            const int p = cg.pos[i];
            const int j = i + 1 < e ? cg.pos[i + 1] - 1 : g.EntN + 1;
            g.S_EntLine(g.EntNo[static_cast<std::size_t>(p)].no, j, cn, a1, a2, a3, a4, a5);
        }
    }
    return true;
}

}  // namespace

void TJGdata::S_EntLine(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntLine& e = EntLine[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    S_Col(Pick(a3, e.att.Col), 0);
    S_Ltp(Pick(a4, e.att.Ltp), 0);
    S_Wid(Pick(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_Line(e.x1, e.y1, e.x2, e.y2);
}

void TJGdata::S_EntLine(int i, int j, int& cn, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntLine& e = EntLine[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    S_Col(Pick(a3, e.att.Col), 0);
    S_Ltp(Pick(a4, e.att.Ltp), 0);
    S_Wid(Pick(a5, e.att.Wid));
    if (e.CrvNo > 0 && e.CrvNo != cn) {
        S_PLineStart();
        cn = e.CrvNo;
    }
    S_Attr(e.att.Attr);
    S_Line(e.x1, e.y1, e.x2, e.y2);
    // Keep the block open while the entry after j is the curve's next segment.
    if (j + 1 >= 0 && j + 1 <= EntN - 1 && cn > 0) {
        const TJwwEntNo& nx = EntNo[static_cast<std::size_t>(j) + 1];
        if (nx.yn == ynLine && EntLine[static_cast<std::size_t>(nx.no)].CrvNo == cn) return;
    }
    if (cn > 0) S_PLineEnd();
    cn = 0;
}

void TJGdata::S_EntCircle(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntCircle& e = EntCirc[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    S_Col(Pick(a3, e.att.Col), 0);
    S_Ltp(Pick(a4, e.att.Ltp), 0);
    S_Wid(Pick(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_Circle(e.cx, e.cy, e.cr);
}

void TJGdata::S_EntArc(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntArc& e = EntArc[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    S_Col(Pick(a3, e.att.Col), 0);
    S_Ltp(Pick(a4, e.att.Ltp), 0);
    S_Wid(Pick(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void TJGdata::S_EntTen(int i, int a1, int a2, int a3, int a5) {
    const TJwwEntPnt& e = EntPnt[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    S_PCol(Pick(a3, e.att.Col), 0);
    S_Wid(Pick(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_Ten(e.px, e.py);
}

void TJGdata::S_EntMark(int i, int a1, int a2, int a3, int a5) {
    const TJwwEntMark& e = EntMark[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    S_PCol(Pick(a3, e.att.Col), 0);
    S_Wid(Pick(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void TJGdata::S_EntText(int i, int a1, int a2, int a3, int a4) {
    const TJwwEntText& e = EntText[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    SendTextSettings(*this, e, a3, a4);
    S_Attr(e.att.Attr);
    S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void TJGdata::S_EntDim(int i, int a1, int a2, int a3, int a4, int a5, int a6, int a7) {
    const TJwwEntDim& e = EntDim[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    S_Col(Pick(a3, e.lin.att.Col), 0);
    S_Ltp(Pick(a4, e.lin.att.Ltp), 0);
    S_Wid(Pick(a5, e.lin.att.Wid));
    SendTextSettings(*this, e.txt, a6, a7);
    S_Attr(e.att.Attr);
    S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2,
          e.txt.st);
}

void TJGdata::S_EntSolid2(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntSld2& e = EntSld2[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    SendSolidColour(*this, e.att, e.Color, a3, a4);
    S_Wid(Pick(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void TJGdata::S_EntSolid3(int i, int a1, int a2, int a3, int a4) {
    const TJwwEntSld3& e = EntSld3[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    SendSolidColour(*this, e.att, e.Color, a3, a4);
    S_Attr(e.att.Attr);
    S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void TJGdata::S_EntSolid4(int i, int a1, int a2, int a3, int a4) {
    const TJwwEntSld4& e = EntSld4[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    SendSolidColour(*this, e.att, e.Color, a3, a4);
    S_Attr(e.att.Attr);
    S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void TJGdata::S_EntSolidC(int i, int a1, int a2, int a3, int a4) {
    const TJwwEntSldC& e = EntSldC[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    SendSolidColour(*this, e.att, e.Color, a3, a4);
    S_Attr(e.att.Attr);
    S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::S_EntSolidD(int i, int a1, int a2, int a3, int a4, int a5) {
    const TJwwEntSldC& e = EntSldE[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    SendSolidColour(*this, e.att, e.Color, a3, a4);
    S_Wid(Pick(a5, e.att.Wid));
    S_Attr(e.att.Attr);
    S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void TJGdata::S_EntSolidO(int i, int a1, int a2, int a3, int a4) {
    const TJwwEntSldD& e = EntSldO[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    SendSolidColour(*this, e.att, e.Color, a3, a4);
    S_Attr(e.att.Attr);
    S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void TJGdata::S_EntSolidG(int i, int a1, int a2, int a3, int a4) {
    const TJwwEntSldD& e = EntSldG[static_cast<std::size_t>(i)];
    SendLayer(*this, e.att, a1, a2);
    SendSolidColour(*this, e.att, e.Color, a3, a4);
    S_Attr(e.att.Attr);
    S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

namespace {

// Room for about one record per entity up front (three per dimension), so
// that the queue of a large model is not copied each time it doubles. Only
// the capacity changes: the length keeps the block rule.
void ReserveQueue(TJGdata& g) {
    const std::size_t want = static_cast<std::size_t>(g.t_MemN) + static_cast<std::size_t>(g.EntN) +
                             2 * static_cast<std::size_t>(g.EntDimN) + 1024;
    if (g.t_Mem.capacity() < want) g.t_Mem.reserve(want);
}

}  // namespace

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    ReserveQueue(*this);
    if (Zusun) SendMem(u"bz");
    int cn = 0;
    int lastCurve = 0;
    bool aborted = false;
    // Pass 1: every entity but the curve segments, in index order.
    for (int p = 0; p < EntN; ++p) {
        if (p % 100 == 0 && EscapeHeld()) {
            aborted = true;
            break;
        }
        const TJwwEntNo& en = EntNo[static_cast<std::size_t>(p)];
        if (en.yn == ynLine) {
            const int crv = EntLine[static_cast<std::size_t>(en.no)].CrvNo;
            if (crv <= 0)
                S_EntLine(en.no, p, cn, a1, a2, a3, a4, a5);
            else
                lastCurve = std::max(lastCurve, crv);
        } else {
            EmitOther(*this, en.yn, en.no, a1, a2, a3, a4, a5, a6, a7, a8);
        }
    }
    // Pass 2: the curves, one block each, in curve-number order.
    if (!aborted && lastCurve > 0) aborted = !EmitCurves(*this, lastCurve, a1, a2, a3, a4, a5);
    if (aborted) StopJwwGaibu();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    ReserveQueue(*this);
    for (int p = 0; p < EntN; ++p) {
        if (p % 100 == 0 && EscapeHeld()) {
            StopJwwGaibu();
            break;
        }
        const TJwwEntNo& en = EntNo[static_cast<std::size_t>(p)];
        if (en.yn == ynLine)
            S_EntLine(en.no, a1, a2, a3, a4, a5);
        else
            EmitOther(*this, en.yn, en.no, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

void TJGdata::StopJwwGaibu() {
    t_MemN = 0;
    TMemList().swap(t_Mem);
}
