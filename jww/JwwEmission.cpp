// Writing a whole model back: one emitter per entity kind (attribute
// commands, then the record), and the passes over the entity index.
#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <type_traits>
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

namespace {

// The emitters write into g the entity e, which may belong to another model.
void EmitLine(TJGdata& g, const TJwwEntLine& e, int a1, int a2, int a3, int a4, int a5) {
    SendLayer(g, e.att, a1, a2);
    g.S_Col(Pick(a3, e.att.Col), 0);
    g.S_Ltp(Pick(a4, e.att.Ltp), 0);
    g.S_Wid(Pick(a5, e.att.Wid));
    g.S_Attr(e.att.Attr);
    g.S_Line(e.x1, e.y1, e.x2, e.y2);
}

void EmitCircle(TJGdata& g, const TJwwEntCircle& e, int a1, int a2, int a3, int a4, int a5) {
    SendLayer(g, e.att, a1, a2);
    g.S_Col(Pick(a3, e.att.Col), 0);
    g.S_Ltp(Pick(a4, e.att.Ltp), 0);
    g.S_Wid(Pick(a5, e.att.Wid));
    g.S_Attr(e.att.Attr);
    g.S_Circle(e.cx, e.cy, e.cr);
}

void EmitArc(TJGdata& g, const TJwwEntArc& e, int a1, int a2, int a3, int a4, int a5) {
    SendLayer(g, e.att, a1, a2);
    g.S_Col(Pick(a3, e.att.Col), 0);
    g.S_Ltp(Pick(a4, e.att.Ltp), 0);
    g.S_Wid(Pick(a5, e.att.Wid));
    g.S_Attr(e.att.Attr);
    g.S_Arc(e.cx, e.cy, e.cr, e.sa, e.ea, e.he, e.ka);
}

void EmitTen(TJGdata& g, const TJwwEntPnt& e, int a1, int a2, int a3, int a5) {
    SendLayer(g, e.att, a1, a2);
    g.S_PCol(Pick(a3, e.att.Col), 0);
    g.S_Wid(Pick(a5, e.att.Wid));
    g.S_Attr(e.att.Attr);
    g.S_Ten(e.px, e.py);
}

void EmitMark(TJGdata& g, const TJwwEntMark& e, int a1, int a2, int a3, int a5) {
    SendLayer(g, e.att, a1, a2);
    g.S_PCol(Pick(a3, e.att.Col), 0);
    g.S_Wid(Pick(a5, e.att.Wid));
    g.S_Attr(e.att.Attr);
    g.S_Mark(e.px, e.py, e.bai, e.ang, e.cod);
}

void EmitText(TJGdata& g, const TJwwEntText& e, int a1, int a2, int a3, int a4) {
    SendLayer(g, e.att, a1, a2);
    SendTextSettings(g, e, a3, a4);
    g.S_Attr(e.att.Attr);
    g.S_Text(e.no, e.x1, e.y1, e.x2, e.y2, e.st);
}

void EmitDim(TJGdata& g, const TJwwEntDim& e, int a1, int a2, int a3, int a4, int a5, int a6, int a7) {
    SendLayer(g, e.att, a1, a2);
    g.S_Col(Pick(a3, e.lin.att.Col), 0);
    g.S_Ltp(Pick(a4, e.lin.att.Ltp), 0);
    g.S_Wid(Pick(a5, e.lin.att.Wid));
    SendTextSettings(g, e.txt, a6, a7);
    g.S_Attr(e.att.Attr);
    g.S_Dim(e.lin.x1, e.lin.y1, e.lin.x2, e.lin.y2, e.txt.x1, e.txt.y1, e.txt.x2, e.txt.y2,
            e.txt.st);
}

void EmitSolid2(TJGdata& g, const TJwwEntSld2& e, int a1, int a2, int a3, int a4, int a5) {
    SendLayer(g, e.att, a1, a2);
    SendSolidColour(g, e.att, e.Color, a3, a4);
    g.S_Wid(Pick(a5, e.att.Wid));
    g.S_Attr(e.att.Attr);
    g.S_Solid2(e.x1, e.y1, e.x2, e.y2);
}

void EmitSolid3(TJGdata& g, const TJwwEntSld3& e, int a1, int a2, int a3, int a4) {
    SendLayer(g, e.att, a1, a2);
    SendSolidColour(g, e.att, e.Color, a3, a4);
    g.S_Attr(e.att.Attr);
    g.S_Solid3(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3);
}

void EmitSolid4(TJGdata& g, const TJwwEntSld4& e, int a1, int a2, int a3, int a4) {
    SendLayer(g, e.att, a1, a2);
    SendSolidColour(g, e.att, e.Color, a3, a4);
    g.S_Attr(e.att.Attr);
    g.S_Solid4(e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4);
}

void EmitSolidC(TJGdata& g, const TJwwEntSldC& e, int a1, int a2, int a3, int a4) {
    SendLayer(g, e.att, a1, a2);
    SendSolidColour(g, e.att, e.Color, a3, a4);
    g.S_Attr(e.att.Attr);
    g.S_SolidC(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void EmitSolidD(TJGdata& g, const TJwwEntSldC& e, int a1, int a2, int a3, int a4, int a5) {
    SendLayer(g, e.att, a1, a2);
    SendSolidColour(g, e.att, e.Color, a3, a4);
    g.S_Wid(Pick(a5, e.att.Wid));
    g.S_Attr(e.att.Attr);
    g.S_SolidD(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.fl);
}

void EmitSolidO(TJGdata& g, const TJwwEntSldD& e, int a1, int a2, int a3, int a4) {
    SendLayer(g, e.att, a1, a2);
    SendSolidColour(g, e.att, e.Color, a3, a4);
    g.S_Attr(e.att.Attr);
    g.S_SolidO(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

void EmitSolidG(TJGdata& g, const TJwwEntSldD& e, int a1, int a2, int a3, int a4) {
    SendLayer(g, e.att, a1, a2);
    SendSolidColour(g, e.att, e.Color, a3, a4);
    g.S_Attr(e.att.Attr);
    g.S_SolidG(e.cx, e.cy, e.cr, e.he, e.ka, e.sa, e.da, e.ri);
}

// Every kind but lines and block references, with the arguments each
// emitter takes from the eight overrides: src's entity e into g.
void EmitOther(TJGdata& g, const TJGdata& src, int k, int e, int a1, int a2, int a3, int a4, int a5, int a6,
               int a7, int a8) {
    switch (k) {
        case ynCircle: EmitCircle(g, src.EntCirc[static_cast<std::size_t>(e)], a1, a2, a3, a4, a5); break;
        case ynArc: EmitArc(g, src.EntArc[static_cast<std::size_t>(e)], a1, a2, a3, a4, a5); break;
        case ynText: EmitText(g, src.EntText[static_cast<std::size_t>(e)], a1, a2, a6, a7); break;
        case ynPnt: EmitTen(g, src.EntPnt[static_cast<std::size_t>(e)], a1, a2, a3, a5); break;
        case ynMark: EmitMark(g, src.EntMark[static_cast<std::size_t>(e)], a1, a2, a3, a5); break;
        case ynDim: EmitDim(g, src.EntDim[static_cast<std::size_t>(e)], a1, a2, a3, a4, a5, a6, a7); break;
        case ynSld2: EmitSolid2(g, src.EntSld2[static_cast<std::size_t>(e)], a1, a2, a3, a8, a5); break;
        case ynSld3: EmitSolid3(g, src.EntSld3[static_cast<std::size_t>(e)], a1, a2, a3, a8); break;
        case ynSld4: EmitSolid4(g, src.EntSld4[static_cast<std::size_t>(e)], a1, a2, a3, a8); break;
        case ynSldC: EmitSolidC(g, src.EntSldC[static_cast<std::size_t>(e)], a1, a2, a3, a8); break;
        case ynSldE: EmitSolidD(g, src.EntSldE[static_cast<std::size_t>(e)], a1, a2, a3, a8, a5); break;
        case ynSldO: EmitSolidO(g, src.EntSldO[static_cast<std::size_t>(e)], a1, a2, a3, a8); break;
        case ynSldG: EmitSolidG(g, src.EntSldG[static_cast<std::size_t>(e)], a1, a2, a3, a8); break;
        default: break;  // block references and unknown kinds: nothing
    }
}

}  // namespace

void TJGdata::S_EntLine(int i, int a1, int a2, int a3, int a4, int a5) {
    EmitLine(*this, EntLine[static_cast<std::size_t>(i)], a1, a2, a3, a4, a5);
}

void TJGdata::S_EntCircle(int i, int a1, int a2, int a3, int a4, int a5) {
    EmitCircle(*this, EntCirc[static_cast<std::size_t>(i)], a1, a2, a3, a4, a5);
}

void TJGdata::S_EntArc(int i, int a1, int a2, int a3, int a4, int a5) {
    EmitArc(*this, EntArc[static_cast<std::size_t>(i)], a1, a2, a3, a4, a5);
}

void TJGdata::S_EntTen(int i, int a1, int a2, int a3, int a5) {
    EmitTen(*this, EntPnt[static_cast<std::size_t>(i)], a1, a2, a3, a5);
}

void TJGdata::S_EntMark(int i, int a1, int a2, int a3, int a5) {
    EmitMark(*this, EntMark[static_cast<std::size_t>(i)], a1, a2, a3, a5);
}

void TJGdata::S_EntText(int i, int a1, int a2, int a3, int a4) {
    EmitText(*this, EntText[static_cast<std::size_t>(i)], a1, a2, a3, a4);
}

void TJGdata::S_EntDim(int i, int a1, int a2, int a3, int a4, int a5, int a6, int a7) {
    EmitDim(*this, EntDim[static_cast<std::size_t>(i)], a1, a2, a3, a4, a5, a6, a7);
}

void TJGdata::S_EntSolid2(int i, int a1, int a2, int a3, int a4, int a5) {
    EmitSolid2(*this, EntSld2[static_cast<std::size_t>(i)], a1, a2, a3, a4, a5);
}

void TJGdata::S_EntSolid3(int i, int a1, int a2, int a3, int a4) {
    EmitSolid3(*this, EntSld3[static_cast<std::size_t>(i)], a1, a2, a3, a4);
}

void TJGdata::S_EntSolid4(int i, int a1, int a2, int a3, int a4) {
    EmitSolid4(*this, EntSld4[static_cast<std::size_t>(i)], a1, a2, a3, a4);
}

void TJGdata::S_EntSolidC(int i, int a1, int a2, int a3, int a4) {
    EmitSolidC(*this, EntSldC[static_cast<std::size_t>(i)], a1, a2, a3, a4);
}

void TJGdata::S_EntSolidD(int i, int a1, int a2, int a3, int a4, int a5) {
    EmitSolidD(*this, EntSldE[static_cast<std::size_t>(i)], a1, a2, a3, a4, a5);
}

void TJGdata::S_EntSolidO(int i, int a1, int a2, int a3, int a4) {
    EmitSolidO(*this, EntSldO[static_cast<std::size_t>(i)], a1, a2, a3, a4);
}

void TJGdata::S_EntSolidG(int i, int a1, int a2, int a3, int a4) {
    EmitSolidG(*this, EntSldG[static_cast<std::size_t>(i)], a1, a2, a3, a4);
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

namespace {

// Room for about one record per entity of src's positions [b, e) (three per
// dimension), so that the queue of a large model is not copied each time it
// doubles. Only the capacity changes: the length keeps the block rule.
void ReserveQueue(TJGdata& out, const TJGdata& src, int b, int e) {
    const auto share = static_cast<std::size_t>(e - b);
    const std::size_t dims =
        src.EntN > 0 ? static_cast<std::size_t>(src.EntDimN) * share / static_cast<std::size_t>(src.EntN) : 0;
    const std::size_t want = static_cast<std::size_t>(out.t_MemN) + share + 2 * dims + 1024;
    if (out.t_Mem.capacity() < want) out.t_Mem.reserve(want);
}

struct TOverrides {
    int a1, a2, a3, a4, a5, a6, a7, a8;
};

// Pass 1 at src's index position p, into out: every entity but the curve
// segments, whose highest curve number goes to lastCurve. A line of no curve
// opens and closes no block, so the plain emitter writes it.
void EmitPlain(TJGdata& out, const TJGdata& src, int p, const TOverrides& o, int& lastCurve) {
    const TJwwEntNo& en = src.EntNo[static_cast<std::size_t>(p)];
    if (en.yn != ynLine) {
        EmitOther(out, src, en.yn, en.no, o.a1, o.a2, o.a3, o.a4, o.a5, o.a6, o.a7, o.a8);
        return;
    }
    const TJwwEntLine& l = src.EntLine[static_cast<std::size_t>(en.no)];
    if (l.CrvNo <= 0)
        EmitLine(out, l, o.a1, o.a2, o.a3, o.a4, o.a5);
    else
        lastCurve = std::max(lastCurve, l.CrvNo);
}

// Pass 1 over positions [b, e) of g itself, polling Escape at every 100th
// position when poll is set: the position where it was held, else -1.
int EmitHere(TJGdata& g, int b, int e, const TOverrides& o, int& lastCurve, bool poll) {
    for (int p = b; p < e; ++p) {
        if (poll && p % 100 == 0 && EscapeHeld()) return p;
        EmitPlain(g, g, p, o, lastCurve);
    }
    return -1;
}

// ---- Pass 1 on several threads. Each thread emits a stretch of the index
// into a queue of its own, from a guess of the writer's state at the
// stretch's start; the caller joins the stretches in order and keeps one
// only where the guess was the true state, else emits it again itself. The
// commands of a stretch depend on nothing but that state, so the bytes are
// those of one thread.

// Every field of the writer's running state, of a and b side by side: the
// attribute commands read and set these alone.
template <class A, class B, class F>
void WriterFields(A& a, B& b, F&& f) {
    f(a.w_FlgLGrp, b.w_FlgLGrp);
    f(a.w_FlgLay, b.w_FlgLay);
    f(a.w_FlgCol, b.w_FlgCol);
    f(a.w_FlgLtp, b.w_FlgLtp);
    f(a.w_FlgWid, b.w_FlgWid);
    f(a.w_FlgMjs, b.w_FlgMjs);
    f(a.w_FlgMbs, b.w_FlgMbs);
    f(a.w_FlgFont, b.w_FlgFont);
    f(a.w_FlgPCol, b.w_FlgPCol);
    f(a.w_FlgSCol, b.w_FlgSCol);
    f(a.w_LGrp, b.w_LGrp);
    f(a.w_Lay, b.w_Lay);
    f(a.w_Col, b.w_Col);
    f(a.w_Ltp, b.w_Ltp);
    f(a.w_Wid, b.w_Wid);
    f(a.w_Mjs, b.w_Mjs);
    f(a.w_MjsW, b.w_MjsW);
    f(a.w_MjsH, b.w_MjsH);
    f(a.w_MjsD, b.w_MjsD);
    f(a.w_MjsC, b.w_MjsC);
    f(a.w_Mbs, b.w_Mbs);
    f(a.w_Font, b.w_Font);
    f(a.w_PtCol, b.w_PtCol);
    f(a.w_SlCol, b.w_SlCol);
}

void CopyState(TJGdata& to, const TJGdata& from) {
    WriterFields(to, from, [](auto& x, const auto& y) { x = y; });
}

// The writer's state and the host's current values its commands fall back on.
void CopyWriter(TJGdata& to, const TJGdata& from) {
    CopyState(to, from);
    to.CurCol = from.CurCol;
    to.CurLtp = from.CurLtp;
    to.CurWid = from.CurWid;
    to.CurMjs = from.CurMjs;
    to.CurMjsW = from.CurMjsW;
    to.CurMjsH = from.CurMjsH;
    to.CurMjsD = from.CurMjsD;
    to.CurMjsC = from.CurMjsC;
    to.CurFont = from.CurFont;
    to.WidF = from.WidF;
}

// Equal states, reals by their bits: a zero of the other sign compares equal
// in every command, but the state handed on must be the one's own.
bool SameWriter(const TJGdata& a, const TJGdata& b) {
    bool same = true;
    WriterFields(a, b, [&same](const auto& x, const auto& y) {
        if constexpr (std::is_same_v<std::decay_t<decltype(x)>, double>)
            same = same && std::bit_cast<std::uint64_t>(x) == std::bit_cast<std::uint64_t>(y);
        else
            same = same && x == y;
    });
    return same;
}

// The parts of the writer's state that an entity's commands set.
constexpr unsigned kLayer = 1;
constexpr unsigned kColour = 2;
constexpr unsigned kLtype = 4;
constexpr unsigned kWidth = 8;
constexpr unsigned kTextType = 16;  // text type, "cc" value and font
constexpr unsigned kTextSize = 32;  // the free size and colour, set by text type 0 alone
constexpr unsigned kPointColour = 64;
constexpr unsigned kSolidColour = 128;
constexpr unsigned kEveryPart = 255;

unsigned TextParts(const TJGdata& g, const TJwwEntText& t, int col) {
    const int mjs = col != -1 ? 0 : (t.cn >= 0 && t.cn <= 10) ? t.cn : g.CurMjs;
    return kTextType | (mjs == 0 ? kTextSize : 0);
}

template <class T>
unsigned SolidParts(const T& e, int a3, unsigned more) {
    const bool rgb = a3 == 10 || (a3 == -1 && e.att.Col == 10);
    return kLayer | kColour | more | (rgb ? kSolidColour : 0);
}

unsigned PartsSet(const TJGdata& g, int p, const TOverrides& o) {
    const TJwwEntNo& en = g.EntNo[static_cast<std::size_t>(p)];
    const auto i = static_cast<std::size_t>(en.no);
    constexpr unsigned kDrawn = kLayer | kColour | kLtype | kWidth;
    switch (en.yn) {
        case ynLine: return g.EntLine[i].CrvNo > 0 ? 0 : kDrawn;
        case ynCircle:
        case ynArc: return kDrawn;
        case ynPnt:
        case ynMark: return kLayer | kPointColour | kWidth;
        case ynText: return kLayer | TextParts(g, g.EntText[i], o.a6);
        case ynDim: return kDrawn | TextParts(g, g.EntDim[i].txt, o.a6);
        case ynSld2: return SolidParts(g.EntSld2[i], o.a3, kWidth);
        case ynSld3: return SolidParts(g.EntSld3[i], o.a3, 0);
        case ynSld4: return SolidParts(g.EntSld4[i], o.a3, 0);
        case ynSldC: return SolidParts(g.EntSldC[i], o.a3, 0);
        case ynSldE: return SolidParts(g.EntSldE[i], o.a3, kWidth);
        case ynSldO: return SolidParts(g.EntSldO[i], o.a3, 0);
        case ynSldG: return SolidParts(g.EntSldG[i], o.a3, 0);
        default: return 0;
    }
}

// Brings out from the state at the start of pass 1 to a guess of the state
// at position b: the last entity before b to set each part is emitted again,
// in index order, and its bytes dropped.
void GuessStateAt(TJGdata& out, const TJGdata& src, int b, const TOverrides& o) {
    std::vector<int> last;
    unsigned seen = 0;
    for (int p = b - 1; p >= 0 && seen != kEveryPart; --p) {
        const unsigned parts = PartsSet(src, p, o);
        if ((parts & ~seen) == 0) continue;
        last.push_back(p);
        seen |= parts;
    }
    int ignored = 0;
    for (auto it = last.rbegin(); it != last.rend(); ++it) EmitPlain(out, src, *it, o, ignored);
    out.StopJwwGaibu();
}

// A stretch [begin, end) of the index and what its thread made of it.
struct TStretch {
    int begin = 0;
    int end = 0;
    TJGdata out;   // its queue, and the writer's state at its end
    TJGdata from;  // the state it was emitted from
    int lastCurve = 0;
    bool whole = false;  // emitted to its end
    std::exception_ptr error;
    std::thread thread;
};

void EmitStretch(TStretch& s, const TJGdata& src, const TOverrides& o, const std::atomic<bool>& stop) {
    try {
        GuessStateAt(s.out, src, s.begin, o);
        CopyWriter(s.from, s.out);
        ReserveQueue(s.out, src, s.begin, s.end);
        for (int p = s.begin; p < s.end; ++p) {
            if ((p - s.begin) % 4096 == 0 && stop.load(std::memory_order_relaxed)) return;
            EmitPlain(s.out, src, p, o, s.lastCurve);
        }
        s.whole = true;
    } catch (...) {
        s.error = std::current_exception();
    }
}

// The stretches after the first, each on a thread of its own; the first is
// the caller's. Threads still running are stopped and joined on the way out.
class TStretches {
public:
    TStretches(const TJGdata& src, const TOverrides& o, TEmitThreads spread) {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const auto threads = static_cast<std::int64_t>(spread.threads != 0 ? spread.threads : cores);
        const std::int64_t n = src.EntN;
        const std::int64_t k = std::clamp<std::int64_t>(n / std::max(1, spread.minChunk), 1, threads);
        for (std::int64_t c = 0; c <= k; ++c) bounds_.push_back(static_cast<int>(n * c / k));
        for (std::size_t c = 1; c + 1 < bounds_.size(); ++c) {
            auto s = std::make_unique<TStretch>();
            s->begin = bounds_[c];
            s->end = bounds_[c + 1];
            CopyWriter(s->out, src);
            TStretch& ref = *s;
            try {
                s->thread = std::thread([&ref, &src, o, this] { EmitStretch(ref, src, o, stop_); });
            } catch (const std::system_error&) {
                // No thread to be had: the caller emits the stretch.
            }
            stretches_.push_back(std::move(s));
        }
    }
    ~TStretches() { Stop(); }
    TStretches(const TStretches&) = delete;
    TStretches& operator=(const TStretches&) = delete;

    // Part c is positions Begin(c) to Begin(c + 1) - 1.
    std::size_t Count() const { return bounds_.size() - 1; }
    int Begin(std::size_t c) const { return bounds_[c]; }
    // The thread's work on part c (c >= 1) once it has ended; nullptr when
    // it never started or was stopped.
    TStretch* Joined(std::size_t c) {
        TStretch& s = *stretches_[c - 1];
        if (!s.thread.joinable()) return nullptr;
        s.thread.join();
        if (s.error) std::rethrow_exception(s.error);
        return &s;
    }
    void Stop() {
        stop_ = true;
        for (auto& s : stretches_)
            if (s->thread.joinable()) s->thread.join();
    }

private:
    std::vector<int> bounds_;
    std::vector<std::unique_ptr<TStretch>> stretches_;
    std::atomic<bool> stop_{false};
};

// Escape at every 100th position of [b, e), as pass 1 polls it: the
// position where it was held, else -1.
int PollPart(int b, int e) {
    for (int p = (b + 99) / 100 * 100; p < e; p += 100)
        if (EscapeHeld()) return p;
    return -1;
}

// Pass 1 over the whole index on spread's threads; false on Escape, g's
// state then that of the position where it was held.
bool EmitPlainAll(TJGdata& g, const TOverrides& o, TEmitThreads spread, int& lastCurve) {
    TStretches parts(g, o, spread);
    ReserveQueue(g, g, 0, parts.Begin(1));
    if (EmitHere(g, 0, parts.Begin(1), o, lastCurve, true) >= 0) return false;
    for (std::size_t c = 1; c < parts.Count(); ++c) {
        const int b = parts.Begin(c), e = parts.Begin(c + 1);
        const int held = PollPart(b, e);
        if (held >= 0) {
            parts.Stop();
            EmitHere(g, b, held, o, lastCurve, false);
            return false;
        }
        TStretch* s = parts.Joined(c);
        if (s != nullptr && s->whole && SameWriter(g, s->from) &&
            static_cast<std::size_t>(std::max(g.t_MemN, 0)) == g.t_Mem.Stored()) {
            // The length follows the block rule record by record, as if
            // each had been sent here.
            for (int k = 0; k < s->out.t_MemN; ++k) GrowByBlock(g.t_Mem, ++g.t_MemN);
            g.t_Mem.Append(std::move(s->out.t_Mem));
            // The state alone: later stretches still read g's current values.
            CopyState(g, s->out);
            lastCurve = std::max(lastCurve, s->lastCurve);
        } else {
            EmitHere(g, b, e, o, lastCurve, false);
        }
    }
    return true;
}

}  // namespace

void TJGdata::S_EntAllp(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8,
                        TEmitThreads spread) {
    if (Zusun) SendMem(u"bz");
    int lastCurve = 0;
    // Pass 1: every entity but the curve segments, in index order.
    bool aborted = !EmitPlainAll(*this, TOverrides{a1, a2, a3, a4, a5, a6, a7, a8}, spread, lastCurve);
    // Pass 2: the curves, one block each, in curve-number order.
    if (!aborted && lastCurve > 0) aborted = !EmitCurves(*this, lastCurve, a1, a2, a3, a4, a5);
    if (aborted) StopJwwGaibu();
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

void TJGdata::S_EntAll(int a1, int a2, int a3, int a4, int a5, int a6, int a7, int a8) {
    ReserveQueue(*this, *this, 0, EntN);
    for (int p = 0; p < EntN; ++p) {
        if (p % 100 == 0 && EscapeHeld()) {
            StopJwwGaibu();
            break;
        }
        const TJwwEntNo& en = EntNo[static_cast<std::size_t>(p)];
        if (en.yn == ynLine)
            S_EntLine(en.no, a1, a2, a3, a4, a5);
        else
            EmitOther(*this, *this, en.yn, en.no, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    S_LGrp(CurLGrp);
    S_Lay(CurLay);
}

void TJGdata::StopJwwGaibu() {
    t_MemN = 0;
    TMemList().swap(t_Mem);
}
