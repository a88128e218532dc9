#include "Svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Cutting.h"
#include "MyFunc.h"
#include "Platform.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxW = 1000, kMaxH = 760;  // drawing area, px
constexpr double kPad = 24;                  // around the drawing
constexpr double kHeader = 34;               // title band
constexpr double kLegend = 96;               // key below the drawing

const char* const kFonts = "IPAGothic, 'IPA Gothic', 'MS Gothic', 'Noto Sans CJK JP', sans-serif";

// Colours of the line classes and the light entities.
const char* const kTarget = "#1b1b1b";
const char* const kCurveTarget = "#1f5fbf";
const char* const kCurveLeft = "#8fb3e8";
const char* const kAttrLeft = "#d9892b";
const char* const kCross = "#d62728";
const char* const kLight = "#a0a0a0";
const char* const kText = "#2a7f62";

struct TBox {
    double x0 = std::numeric_limits<double>::infinity(), y0 = x0;
    double x1 = -x0, y1 = -x0;
    void Add(double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    void AddCircle(double cx, double cy, double r) {
        r = std::fabs(r);
        Add(cx - r, cy - r);
        Add(cx + r, cy + r);
    }
    bool Empty() const { return !(x0 <= x1); }
};

// Drawing coordinates to picture coordinates.
struct TView {
    double scale = 1, ox = 0, oy = 0, top = 0;
    double X(double x) const { return kPad + (x - ox) * scale; }
    double Y(double y) const { return top + kPad + (oy - y) * scale; }
};

std::string Num(double v) {
    if (!std::isfinite(v)) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    // Shorter files: drop zeros after the point.
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

// Text content for XML: escapes markup, drops what XML cannot hold.
std::string Escape(const std::u16string& text) {
    std::u16string clean;
    clean.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF) continue;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                clean.push_back(c);
                clean.push_back(text[++i]);
            }
            continue;
        }
        if (c >= 0xDC00 && c <= 0xDFFF) continue;
        clean.push_back(c);
    }
    std::string utf8;
    platform::AppendUtf8(utf8, clean);
    std::string out;
    out.reserve(utf8.size());
    for (char c : utf8) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string Escape(const std::string& ascii) { return Escape(U16(ascii)); }

std::string Line(const TView& v, double x1, double y1, double x2, double y2) {
    return "<line x1=\"" + Num(v.X(x1)) + "\" y1=\"" + Num(v.Y(y1)) + "\" x2=\"" +
           Num(v.X(x2)) + "\" y2=\"" + Num(v.Y(y2)) + "\"/>\n";
}

std::string Circle(const TView& v, double cx, double cy, double r) {
    return "<circle cx=\"" + Num(v.X(cx)) + "\" cy=\"" + Num(v.Y(cy)) + "\" r=\"" +
           Num(std::fabs(r) * v.scale) + "\"/>\n";
}

// An arc of an ellipse with semi-axes r and r*he, tilted by ka, from angle sa
// to ea counter-clockwise (degrees), as a polyline.
std::string Arc(const TView& v, const TJwwEntArc& a) {
    double sa = a.sa, ea = a.ea;
    if (!std::isfinite(sa) || !std::isfinite(ea)) return {};
    double sweep = std::fmod(ea - sa, 360.0);
    if (sweep <= 0) sweep += 360.0;
    int steps = std::max(4, static_cast<int>(sweep / 4));
    double ck = std::cos(a.ka * kPi / 180), sk = std::sin(a.ka * kPi / 180);
    std::string pts;
    for (int k = 0; k <= steps; ++k) {
        double t = (sa + sweep * k / steps) * kPi / 180;
        double ex = a.cr * std::cos(t), ey = a.cr * a.he * std::sin(t);
        double x = a.cx + ex * ck - ey * sk, y = a.cy + ex * sk + ey * ck;
        if (k) pts += ' ';
        pts += Num(v.X(x)) + "," + Num(v.Y(y));
    }
    return "<polyline points=\"" + pts + "\"/>\n";
}

std::string Polygon(const TView& v, std::initializer_list<double> xy) {
    std::string pts;
    const double* p = xy.begin();
    for (std::size_t k = 0; k + 1 < xy.size(); k += 2) {
        if (k) pts += ' ';
        pts += Num(v.X(p[k])) + "," + Num(v.Y(p[k + 1]));
    }
    return "<polygon points=\"" + pts + "\"/>\n";
}

// A text at its start point, along its direction, at its size on paper
// scaled by its layer group (clamped so that it stays readable).
std::string Text(const TView& v, const TJGdata& jg, const TJwwEntText& t) {
    if (t.st.empty()) return {};
    int g = t.att.LGrp >= 0 && t.att.LGrp < 16 ? t.att.LGrp : 0;
    double groupScale = jg.LGrpScale[g] > 0 ? jg.LGrpScale[g] : 1.0;
    double size = std::clamp(std::fabs(t.mh) * groupScale * v.scale, 7.0, 48.0);
    double angle = (t.x2 == 0 && t.y2 == 0) ? 0 : std::atan2(t.y2, t.x2) * 180 / kPi;
    std::string x = Num(v.X(t.x1)), y = Num(v.Y(t.y1));
    std::string s = "<circle class=\"anchor\" cx=\"" + x + "\" cy=\"" + y + "\" r=\"2\"/>";
    s += "<text x=\"" + x + "\" y=\"" + y + "\" font-size=\"" + Num(size) + "\"";
    if (std::fabs(angle) > 0.01) s += " transform=\"rotate(" + Num(-angle) + " " + x + " " + y + ")\"";
    s += ">" + Escape(t.st) + "</text>\n";
    return s;
}

TBox Extent(const TJGdata& jg, const TCrossMarks& marks) {
    TBox b;
    for (int i = 0; i < jg.EntLineN; ++i) {
        const TJwwEntLine& l = jg.EntLine[i];
        b.Add(l.x1, l.y1);
        b.Add(l.x2, l.y2);
    }
    for (int i = 0; i < jg.EntCircN; ++i)
        b.AddCircle(jg.EntCirc[i].cx, jg.EntCirc[i].cy, jg.EntCirc[i].cr);
    for (int i = 0; i < jg.EntArcN; ++i) {
        const TJwwEntArc& a = jg.EntArc[i];
        b.AddCircle(a.cx, a.cy, a.cr * std::max(1.0, std::fabs(a.he)));
    }
    for (int i = 0; i < jg.EntTextN; ++i) b.Add(jg.EntText[i].x1, jg.EntText[i].y1);
    for (int i = 0; i < jg.EntPntN; ++i) b.Add(jg.EntPnt[i].px, jg.EntPnt[i].py);
    for (int i = 0; i < jg.EntMarkN; ++i) b.Add(jg.EntMark[i].px, jg.EntMark[i].py);
    for (int i = 0; i < jg.EntDimN; ++i) {
        const TJwwEntDim& d = jg.EntDim[i];
        b.Add(d.lin.x1, d.lin.y1);
        b.Add(d.lin.x2, d.lin.y2);
        b.Add(d.txt.x1, d.txt.y1);
    }
    for (int i = 0; i < jg.EntBlkN; ++i) b.Add(jg.EntBlk[i].px, jg.EntBlk[i].py);
    for (int i = 0; i < jg.EntSld2N; ++i) {
        b.Add(jg.EntSld2[i].x1, jg.EntSld2[i].y1);
        b.Add(jg.EntSld2[i].x2, jg.EntSld2[i].y2);
    }
    for (int i = 0; i < jg.EntSld3N; ++i) {
        const TJwwEntSld3& s = jg.EntSld3[i];
        b.Add(s.x1, s.y1);
        b.Add(s.x2, s.y2);
        b.Add(s.x3, s.y3);
    }
    for (int i = 0; i < jg.EntSld4N; ++i) {
        const TJwwEntSld4& s = jg.EntSld4[i];
        b.Add(s.x1, s.y1);
        b.Add(s.x2, s.y2);
        b.Add(s.x3, s.y3);
        b.Add(s.x4, s.y4);
    }
    for (const auto* list : {&jg.EntSldC, &jg.EntSldE}) {
        int n = list == &jg.EntSldC ? jg.EntSldCN : jg.EntSldEN;
        for (int i = 0; i < n; ++i) b.AddCircle((*list)[i].cx, (*list)[i].cy, (*list)[i].cr);
    }
    for (const auto* list : {&jg.EntSldO, &jg.EntSldG}) {
        int n = list == &jg.EntSldO ? jg.EntSldON : jg.EntSldGN;
        for (int i = 0; i < n; ++i) b.AddCircle((*list)[i].cx, (*list)[i].cy, (*list)[i].cr);
    }
    for (const TCrossMark& m : marks.points) b.Add(m.x, m.y);
    return b;
}

// One key entry: a short line sample (or a ring) and its label.
std::string KeyItem(double x, double y, const std::string& style, bool ring,
                    const std::string& label) {
    std::string s;
    if (ring)
        s = "<circle cx=\"" + Num(x + 12) + "\" cy=\"" + Num(y - 4) + "\" r=\"4\" " + style + "/>";
    else
        s = "<line x1=\"" + Num(x) + "\" y1=\"" + Num(y - 4) + "\" x2=\"" + Num(x + 24) +
            "\" y2=\"" + Num(y - 4) + "\" " + style + "/>";
    return s + "<text x=\"" + Num(x + 30) + "\" y=\"" + Num(y) + "\">" + Escape(label) +
           "</text>\n";
}

}  // namespace

std::string DrawSelectionSvg(const TSvgInput& in) {
    const TJGdata& jg = *in.jg;
    static const TCrossMarks kNoMarks;
    const TCrossMarks& marks = in.marks ? *in.marks : kNoMarks;

    TBox box = Extent(jg, marks);
    if (box.Empty()) box = TBox{0, 0, 1, 1};
    double w = box.x1 - box.x0, h = box.y1 - box.y0;
    if (!(w > 0) && !(h > 0)) {
        box.x0 -= 0.5, box.x1 += 0.5, box.y0 -= 0.5, box.y1 += 0.5;
        w = h = 1;
    }
    double scale = std::min(w > 0 ? kMaxW / w : 1e300, h > 0 ? kMaxH / h : 1e300);
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    TView v;
    v.scale = scale;
    v.ox = box.x0;
    v.oy = box.y1;
    v.top = kHeader;
    double width = std::max(640.0, w * scale + 2 * kPad);
    double height = kHeader + h * scale + 2 * kPad + kLegend;

    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" +
         Num(height) + "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\">\n";
    s += "<style>text{font-family:" + std::string(kFonts) +
         "} .anchor{fill:" + kText + "}</style>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    s += "<text x=\"" + Num(kPad) + "\" y=\"22\" font-size=\"15\" fill=\"#222\">" +
         Escape(in.title) + Escape(std::string(in.curves ? "  (--curves)" : "")) +
         "</text>\n";

    // Light entities first, so that the segments and marks lie on top.
    s += "<g fill=\"none\" stroke=\"" + std::string(kLight) + "\" stroke-width=\"0.8\">\n";
    for (int i = 0; i < jg.EntCircN; ++i)
        s += Circle(v, jg.EntCirc[i].cx, jg.EntCirc[i].cy, jg.EntCirc[i].cr);
    for (int i = 0; i < jg.EntArcN; ++i) s += Arc(v, jg.EntArc[i]);
    for (int i = 0; i < jg.EntDimN; ++i) {
        const TJwwEntLine& l = jg.EntDim[i].lin;
        s += Line(v, l.x1, l.y1, l.x2, l.y2);
    }
    for (int i = 0; i < jg.EntSldCN; ++i) s += Circle(v, jg.EntSldC[i].cx, jg.EntSldC[i].cy, jg.EntSldC[i].cr);
    for (int i = 0; i < jg.EntSldEN; ++i) s += Circle(v, jg.EntSldE[i].cx, jg.EntSldE[i].cy, jg.EntSldE[i].cr);
    for (int i = 0; i < jg.EntSldON; ++i) s += Circle(v, jg.EntSldO[i].cx, jg.EntSldO[i].cy, jg.EntSldO[i].cr);
    for (int i = 0; i < jg.EntSldGN; ++i) s += Circle(v, jg.EntSldG[i].cx, jg.EntSldG[i].cy, jg.EntSldG[i].cr);
    s += "</g>\n";
    s += "<g fill=\"#d0d0d0\" fill-opacity=\"0.5\" stroke=\"none\">\n";
    for (int i = 0; i < jg.EntSld2N; ++i) {
        const TJwwEntSld2& q = jg.EntSld2[i];
        s += "<line x1=\"" + Num(v.X(q.x1)) + "\" y1=\"" + Num(v.Y(q.y1)) + "\" x2=\"" +
             Num(v.X(q.x2)) + "\" y2=\"" + Num(v.Y(q.y2)) + "\" stroke=\"#c0c0c0\" stroke-width=\"3\"/>\n";
    }
    for (int i = 0; i < jg.EntSld3N; ++i) {
        const TJwwEntSld3& q = jg.EntSld3[i];
        s += Polygon(v, {q.x1, q.y1, q.x2, q.y2, q.x3, q.y3});
    }
    for (int i = 0; i < jg.EntSld4N; ++i) {
        const TJwwEntSld4& q = jg.EntSld4[i];
        s += Polygon(v, {q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4});
    }
    s += "</g>\n";
    s += "<g fill=\"#777\" stroke=\"none\">\n";
    for (int i = 0; i < jg.EntPntN; ++i)
        s += "<circle cx=\"" + Num(v.X(jg.EntPnt[i].px)) + "\" cy=\"" + Num(v.Y(jg.EntPnt[i].py)) + "\" r=\"1.5\"/>\n";
    for (int i = 0; i < jg.EntMarkN; ++i)
        s += "<circle cx=\"" + Num(v.X(jg.EntMark[i].px)) + "\" cy=\"" + Num(v.Y(jg.EntMark[i].py)) + "\" r=\"2.5\"/>\n";
    for (int i = 0; i < jg.EntBlkN; ++i)
        s += "<rect x=\"" + Num(v.X(jg.EntBlk[i].px) - 2.5) + "\" y=\"" + Num(v.Y(jg.EntBlk[i].py) - 2.5) +
             "\" width=\"5\" height=\"5\"/>\n";
    s += "</g>\n";
    s += "<g fill=\"" + std::string(kText) + "\" fill-opacity=\"0.85\">\n";
    for (int i = 0; i < jg.EntTextN; ++i) s += Text(v, jg, jg.EntText[i]);
    for (int i = 0; i < jg.EntDimN; ++i) s += Text(v, jg, jg.EntDim[i].txt);
    s += "</g>\n";

    // The segments, by how they take part in the cutting.
    std::string target, curveTarget, curveLeft, attrLeft;
    int drawn = std::min(jg.EntLineN, std::max(0, in.maxLines));
    for (int i = 0; i < drawn; ++i) {
        const TJwwEntLine& l = jg.EntLine[i];
        std::string e = Line(v, l.x1, l.y1, l.x2, l.y2);
        if (IsTargetLine(l, in.curves))
            (l.CrvNo > 0 ? curveTarget : target) += e;
        else if ((l.att.Attr & 4) == 0)
            curveLeft += e;  // a curve's segment while curves are off
        else
            attrLeft += e;
    }
    s += "<g fill=\"none\" stroke-linecap=\"round\">\n";
    s += "<g stroke=\"" + std::string(kAttrLeft) + "\" stroke-width=\"1.2\" stroke-dasharray=\"3 3\">\n" + attrLeft + "</g>\n";
    s += "<g stroke=\"" + std::string(kCurveLeft) + "\" stroke-width=\"1.4\" stroke-dasharray=\"6 3\">\n" + curveLeft + "</g>\n";
    s += "<g stroke=\"" + std::string(kTarget) + "\" stroke-width=\"1.2\">\n" + target + "</g>\n";
    s += "<g stroke=\"" + std::string(kCurveTarget) + "\" stroke-width=\"1.6\">\n" + curveTarget + "</g>\n";
    s += "</g>\n";

    // Many marks hide the drawing: smaller rings, and past the limit every
    // k-th crossing, so the marks still spread over the whole drawing.
    const std::size_t found = marks.points.size();
    const std::size_t limit = static_cast<std::size_t>(std::max(1, in.maxMarks));
    const std::size_t stride = found > limit ? (found + limit - 1) / limit : 1;
    const char* ring = found <= 500 ? "4" : found <= 5000 ? "3" : "2";
    std::size_t marked = 0;
    s += "<g class=\"crossings\" fill=\"none\" stroke=\"" + std::string(kCross) + "\" stroke-width=\"1.5\">\n";
    for (std::size_t k = 0; k < found; k += stride, ++marked) {
        const TCrossMark& m = marks.points[k];
        s += "<circle cx=\"" + Num(v.X(m.x)) + "\" cy=\"" + Num(v.Y(m.y)) + "\" r=\"" + ring + "\"/>\n";
    }
    s += "</g>\n";

    // The key and the counts.
    double ky = kHeader + h * scale + 2 * kPad + 20;
    s += "<g font-size=\"12\" fill=\"#222\">\n";
    s += KeyItem(kPad, ky, "stroke=\"" + std::string(kTarget) + "\" stroke-width=\"1.2\"", false, "対象線分");
    s += KeyItem(kPad + 150, ky, "stroke=\"" + std::string(kCurveTarget) + "\" stroke-width=\"1.6\"", false, "曲線の線分（切断対象）");
    s += KeyItem(kPad + 360, ky, "stroke=\"" + std::string(kCurveLeft) + "\" stroke-width=\"1.4\" stroke-dasharray=\"6 3\"", false, "曲線の線分（対象外）");
    ky += 20;
    s += KeyItem(kPad, ky, "stroke=\"" + std::string(kAttrLeft) + "\" stroke-width=\"1.2\" stroke-dasharray=\"3 3\"", false, "対象外の線分（属性）");
    s += KeyItem(kPad + 180, ky, "fill=\"none\" stroke=\"" + std::string(kCross) + "\" stroke-width=\"1.5\"", true, "切断する交点");
    s += KeyItem(kPad + 330, ky, "stroke=\"" + std::string(kLight) + "\" stroke-width=\"0.8\"", false, "円・円弧・寸法など");
    ky += 22;
    std::string counts = "選択線分数：" + std::to_string(in.counts.selected) +
                         "　対象線分数：" + std::to_string(in.counts.targets) +
                         "　算出交点数：" + std::to_string(in.counts.crossings);
    s += "<text x=\"" + Num(kPad) + "\" y=\"" + Num(ky) + "\">" + Escape(counts) + "</text>\n";
    ky += 18;
    std::string note;
    if (drawn < jg.EntLineN)
        note += "線分は先頭の " + std::to_string(drawn) + " 本だけを描いています。";
    if (!marks.complete)
        note += "交点の探索は " + std::to_string(found) + " 個で打ち切りました。";
    if (marked < found)
        note += "交点 " + std::to_string(found) + " 個のうち " + std::to_string(marked) + " 個を印しています。";
    if (!note.empty())
        s += "<text x=\"" + Num(kPad) + "\" y=\"" + Num(ky) + "\" fill=\"#a33\">" + Escape(note) + "</text>\n";
    s += "</g>\n</svg>\n";
    return s;
}
