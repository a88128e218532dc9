/*
 * Renders the selection as one SVG document. SvgViewFor fits the extent of all entities and
 * crossing marks into a fixed drawing area. DrawSelectionSvg sorts every entity into tile sets by
 * colour class and writes them as path groups inside a group scaled by 1 / kSvgGrid, then adds the
 * texts, the key and the counts. All geometry goes through TSvgView, which maps drawing
 * coordinates to pixels (X, Y) and to integers on the path grid (GX, GY, GLen). The drawing
 * helpers skip an entity with a non-finite value, so one bad coordinate loses only that entity.
 */
#include "Svg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "Cutting.h"
#include "MyFunc.h"
#include "Platform.h"
#include "SvgPath.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxW = 1400, kMaxH = 1000;  // drawing area, px
constexpr double kMinWidth = 980;             // room for the key
constexpr double kPad = 24;                   // around the drawing
constexpr double kHeader = 34;                // title band
constexpr double kLegend = 118;               // key below the drawing
// Texts lower than this on the picture cannot be read: they are drawn as a
// line along their base, as long as the text would be.
constexpr double kMinTextPx = 4;

const char* const kFonts = "IPAGothic, 'IPA Gothic', 'MS Gothic', 'Noto Sans CJK JP', sans-serif";

// Colours of the classes.
const char* const kTarget = "#1b1b1b";
const char* const kCurveTarget = "#1f5fbf";
const char* const kCurveLeft = "#8fb3e8";
const char* const kAttrLeft = "#d9892b";
const char* const kCross = "#e0201b";
const char* const kLight = "#a0a0a0";
const char* const kSolid = "#d0d0d0";
const char* const kText = "#2a7f62";

// Starts inverted (x0 = +inf, x1 = -inf), so the box is empty until the first finite point is
// added, and non-finite points are ignored. A single point gives a box of zero size that is not
// empty.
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

using TView = TSvgView;

// Far-off points (a stray line at 1e150) are pinned to the edge of what the
// grid holds; the picture's own extent is always inside.
long long Grid(double px) {
    // A NaN passes through the clamp and becomes 0; an infinity is clamped to 1e9 first.
    double g = std::clamp(px * kSvgGrid, -1e9, 1e9);
    return std::llround(std::isfinite(g) ? g : 0);
}

bool Finite(std::initializer_list<double> v) {
    for (double d : v)
        if (!std::isfinite(d)) return false;
    return true;
}

// Prints one decimal, drops a trailing ".0" and writes negative zero as 0. Example: 12.04 prints
// "12.0" and becomes "12"; -0.04 prints "-0.0", becomes "-0", then "0". A non-finite value is
// written as 0.
std::string Num(double v) {
    if (!std::isfinite(v)) v = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    std::string s = buf;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
    if (s == "-0") s = "0";
    return s;
}

// Text content for XML: escapes markup, drops what XML cannot hold.
std::string Escape(const std::u16string& text) {
    // The first pass works on UTF-16 units. It drops C0 controls (tab and line breaks among them),
    // U+FFFE, U+FFFF and any surrogate without its partner, and keeps a valid high-low pair
    // together. The second pass turns the five markup characters into entities. Bytes of
    // multi-byte UTF-8 characters are never ASCII, so they pass through unchanged.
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

// Converted to UTF-16 with U16, so UTF-8 text gets the same cleaning.
std::string Escape(const std::string& utf8) { return Escape(U16(utf8)); }

void Segment(TSvgTiles& p, const TView& v, double x1, double y1, double x2, double y2) {
    if (!Finite({x1, y1, x2, y2})) return;
    p.Segment(v.GX(x1), v.GY(y1), v.GX(x2), v.GY(y2));
}

// Part of an ellipse with semi-axes r and r*he, tilted by ka degrees, from
// parameter angle sa through sweep degrees counter-clockwise; a sweep of 360
// or more is the whole ellipse.
void Ellipse(TSvgTiles& p, const TView& v, double cx, double cy, double r, double he,
             double ka, double sa, double sweep) {
    if (!Finite({cx, cy, r, he, ka, sa, sweep})) return;
    // ck and sk tilt the ellipse. The lambda maps a parameter angle to a point on the tilted
    // ellipse, then onto the grid.
    const double ck = std::cos(ka * kPi / 180), sk = std::sin(ka * kPi / 180);
    auto at = [&](double deg, long long& gx, long long& gy) {
        double t = deg * kPi / 180;
        double ex = r * std::cos(t), ey = r * he * std::sin(t);
        gx = v.GX(cx + ex * ck - ey * sk);
        gy = v.GY(cy + ex * sk + ey * ck);
    };
    const long long rx = v.GLen(r), ry = v.GLen(r * he);
    // The picture's y axis points down: what turns counter-clockwise in the
    // drawing turns the other way in SVG's angle sense, unless he mirrors it.
    const bool sweepFlag = he < 0;
    // SVG's x-axis-rotation in degrees is negated for the downward y axis; a tilt of 30 becomes
    // -30.
    const int rot = static_cast<int>(std::lround(std::fmod(-ka, 360.0)));
    long long x0, y0, x1, y1;
    // An SVG arc whose end equals its start draws nothing. A whole ellipse is therefore two half
    // arcs, from sa to sa + 180 and back.
    if (sweep >= 360) {
        at(sa, x0, y0);
        at(sa + 180, x1, y1);
        TSvgPath& path = p.At(x0, y0);
        path.Arc(x0, y0, rx, ry, rot, false, sweepFlag, x1, y1);
        path.Arc(x1, y1, rx, ry, rot, false, sweepFlag, x0, y0);
        return;
    }
    at(sa, x0, y0);
    at(sa + sweep, x1, y1);
    // Two end points fit both a short and a long arc, so the large-arc flag is set for sweeps over
    // 180.
    p.At(x0, y0).Arc(x0, y0, rx, ry, rot, sweep > 180, sweepFlag, x1, y1);
}

void Circle(TSvgTiles& p, const TView& v, double cx, double cy, double r) {
    // A circle is the whole ellipse with he 1 and no tilt.
    Ellipse(p, v, cx, cy, r, 1, 0, 0, 360);
}

// Width of a text in ems: full-width characters one, the others half.
double Ems(const std::u16string& st) {
    // Low surrogates are skipped, so a pair counts once. From U+1100 up a unit counts one em,
    // except half-width katakana (U+FF61 to U+FF9F); those and everything below U+1100 count 0.55.
    // Example: two kanji and "AB" give 2 + 1.1 = 3.1 ems.
    double ems = 0;
    for (char16_t c : st) {
        if (c >= 0xDC00 && c <= 0xDFFF) continue;
        ems += c >= 0x1100 && !(c >= 0xFF61 && c <= 0xFF9F) ? 1.0 : 0.55;
    }
    return ems;
}

// A text at its start point, along its direction, at its size on paper
// scaled by its layer group; too small to read, a line along its base.
void Text(std::string& texts, TSvgTiles& greeked, const TView& v, const TJGdata& jg,
          const TJwwEntText& t) {
    if (t.st.empty() || !Finite({t.x1, t.y1, t.x2, t.y2, t.mh})) return;
    // A layer group outside 0 to 15 falls back to group 0, and a group scale that is not positive
    // becomes 1.
    int g = t.att.LGrp >= 0 && t.att.LGrp < 16 ? t.att.LGrp : 0;
    double groupScale = jg.LGrpScale[g] > 0 ? jg.LGrpScale[g] : 1.0;
    double height = std::fabs(t.mh) * groupScale;  // drawing units
    double size = height * v.scale;                // px
    // The direction vector (x2, y2) gives the angle; a zero vector means horizontal.
    double angle = (t.x2 == 0 && t.y2 == 0) ? 0 : std::atan2(t.y2, t.x2);
    // Example: a text 2.5 units high, group scale 1, view scale 1 px per unit is 2.5 px. That is
    // under 4, so it becomes a segment Ems × 2.5 units long from the start point along the
    // direction.
    if (size < kMinTextPx) {
        double len = Ems(t.st) * height;
        Segment(greeked, v, t.x1, t.y1, t.x1 + len * std::cos(angle), t.y1 + len * std::sin(angle));
        return;
    }
    // Texts use plain pixel coordinates, not the grid, because they go in their own group outside
    // the scaled one.
    std::string x = Num(v.X(t.x1)), y = Num(v.Y(t.y1));
    texts += "<text x=\"" + x + "\" y=\"" + y + "\" font-size=\"" + Num(size) + "\"";
    double degrees = angle * 180 / kPi;
    // Rotates about the start point, negated because the picture's y axis points down. Angles
    // within 0.05 degrees of zero get no transform.
    if (std::fabs(degrees) > 0.05)
        texts += " transform=\"rotate(" + Num(-degrees) + " " + x + " " + y + ")\"";
    texts += ">" + Escape(t.st) + "</text>\n";
}

// Lines, dimensions and solids add their ends or corners, and texts add only their start point.
// Points, marks and blocks add their positions, and circles add centre ± radius. An arc takes
// radius × max(1, |he|), a circle that holds the ellipse whether he stretches or flattens it.
// Crossing marks are added so none lands outside the picture.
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
    // The C and E lists share one type, as do O and G. Each pair therefore goes through one loop
    // that picks its count by comparing the list's address.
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

// The paths of one class in a group that carries their style.
std::string ClassGroup(const TSvgTiles& p, const std::string& cls, const std::string& style) {
    if (p.Empty()) return {};
    return "<g class=\"" + cls + "\" " + style + ">\n" + p.Elements() + "</g>\n";
}

// A stroke width and dashes in pixels of the picture at its own size; unit
// is the number of user units per pixel where the stroke is drawn.
std::string Stroke(const char* colour, double width, std::initializer_list<double> dash = {},
                   double unit = 1) {
    std::string s = "fill=\"none\" stroke=\"" + std::string(colour) + "\" stroke-width=\"" +
                    Num(width * unit) + "\"";
    if (dash.size()) {
        s += " stroke-dasharray=\"";
        const char* sep = "";
        for (double d : dash) {
            s += sep;
            s += Num(d * unit);
            sep = " ";
        }
        s += "\"";
    }
    return s;
}

// One key entry: a line sample (or a dot) and its label.
std::string KeyItem(double x, double y, const std::string& style, bool dot,
                    const std::string& label) {
    std::string s;
    if (dot)
        s = "<circle cx=\"" + Num(x + 12) + "\" cy=\"" + Num(y - 4) + "\" r=\"4\" " + style + "/>";
    else
        s = "<line x1=\"" + Num(x) + "\" y1=\"" + Num(y - 4) + "\" x2=\"" + Num(x + 24) +
            "\" y2=\"" + Num(y - 4) + "\" " + style + "/>";
    return s + "<text x=\"" + Num(x + 30) + "\" y=\"" + Num(y) + "\">" + Escape(label) +
           "</text>\n";
}

}  // namespace

double TSvgView::X(double x) const { return kPad + (x - ox) * scale; }
double TSvgView::Y(double y) const { return top + kPad + (oy - y) * scale; }
long long TSvgView::GX(double x) const { return Grid(X(x)); }
long long TSvgView::GY(double y) const { return Grid(Y(y)); }
long long TSvgView::GLen(double len) const { return Grid(std::fabs(len) * scale); }

// An empty extent becomes the unit box, and a single point is padded by 0.5 on each side. With
// only one side zero, the scale comes from the other. Example: 700 wide by 100 high gives
// min(1400/700, 1000/100) = 2, an area of 1400 × 200 px. oy is the top of the extent, so Y puts
// the highest point kPad below the title band.
TSvgView SvgViewFor(const TSvgInput& in) {
    static const TCrossMarks kNoMarks;
    TBox box = Extent(*in.jg, in.marks ? *in.marks : kNoMarks);
    if (box.Empty()) box = TBox{0, 0, 1, 1};
    double w = box.x1 - box.x0, h = box.y1 - box.y0;
    if (!(w > 0) && !(h > 0)) {
        box.x0 -= 0.5, box.x1 += 0.5, box.y0 -= 0.5, box.y1 += 0.5;
        w = h = 1;
    }
    double scale = std::min(w > 0 ? kMaxW / w : 1e300, h > 0 ? kMaxH / h : 1e300);
    // A very small extent can make kMaxW / w infinite; the scale then falls back to 1.
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    TView v;
    v.scale = scale;
    v.ox = box.x0;
    v.oy = box.y1;
    v.top = kHeader;
    v.areaW = w * scale;
    v.areaH = h * scale;
    return v;
}

// All entities are sorted into tile sets before any output is written. The order of the groups,
// not of the entities, therefore decides what lies on top.
std::string DrawSelectionSvg(const TSvgInput& in) {
    const TJGdata& jg = *in.jg;
    static const TCrossMarks kNoMarks;
    const TCrossMarks& marks = in.marks ? *in.marks : kNoMarks;

    const TView v = SvgViewFor(in);
    const double areaW = v.areaW, areaH = v.areaH;
    // The picture is at least kMinWidth wide, so the three-column key fits beside a narrow
    // drawing. The height stacks the title band, the padded drawing and the key.
    const double width = std::max(kMinWidth, areaW + 2 * kPad);
    const double height = kHeader + areaH + 2 * kPad + kLegend;

    // Every entity, each into the path of its class.
    // Cells of 128 px: a few hundred paths for a whole sheet.
    const long long cell = 128 * kSvgGrid;
    // In the arc mode the circles and arcs that take part are drawn as
    // targets, the others with the light entities.
    TSvgTiles light(cell), solids(cell), points(cell), greeked(cell), arcTarget(cell);
    std::string texts;
    for (int i = 0; i < jg.EntCircN; ++i) {
        const TJwwEntCircle& c = jg.EntCirc[i];
        Circle(in.arcs && IsTargetCircle(c) ? arcTarget : light, v, c.cx, c.cy, c.cr);
    }
    for (int i = 0; i < jg.EntArcN; ++i) {
        const TJwwEntArc& a = jg.EntArc[i];
        if (!Finite({a.sa, a.ea})) continue;
        // Sweeps counter-clockwise from sa to ea, kept in (0, 360]. Example: sa 350 and ea 10 give
        // fmod(-340) = -340, plus 360 = 20 degrees. Equal angles give 360, a whole ellipse.
        double sweep = std::fmod(a.ea - a.sa, 360.0);
        if (sweep <= 0) sweep += 360.0;
        Ellipse(in.arcs && IsTargetArc(a) ? arcTarget : light, v, a.cx, a.cy, a.cr, a.he,
                a.ka, a.sa, sweep);
    }
    for (int i = 0; i < jg.EntDimN; ++i) {
        const TJwwEntLine& l = jg.EntDim[i].lin;
        Segment(light, v, l.x1, l.y1, l.x2, l.y2);
    }
    for (int i = 0; i < jg.EntSld2N; ++i) {
        const TJwwEntSld2& q = jg.EntSld2[i];
        Segment(light, v, q.x1, q.y1, q.x2, q.y2);
    }
    for (int i = 0; i < jg.EntSldCN; ++i) Circle(light, v, jg.EntSldC[i].cx, jg.EntSldC[i].cy, jg.EntSldC[i].cr);
    for (int i = 0; i < jg.EntSldEN; ++i) Circle(light, v, jg.EntSldE[i].cx, jg.EntSldE[i].cy, jg.EntSldE[i].cr);
    for (int i = 0; i < jg.EntSldON; ++i) Circle(light, v, jg.EntSldO[i].cx, jg.EntSldO[i].cy, jg.EntSldO[i].cr);
    for (int i = 0; i < jg.EntSldGN; ++i) Circle(light, v, jg.EntSldG[i].cx, jg.EntSldG[i].cy, jg.EntSldG[i].cr);
    for (int i = 0; i < jg.EntSld3N; ++i) {
        const TJwwEntSld3& q = jg.EntSld3[i];
        if (!Finite({q.x1, q.y1, q.x2, q.y2, q.x3, q.y3})) continue;
        // The corners become grid integers first because Polygon takes a flat x, y array; the path
        // is taken at the first corner.
        const long long xy[] = {v.GX(q.x1), v.GY(q.y1), v.GX(q.x2), v.GY(q.y2), v.GX(q.x3), v.GY(q.y3)};
        solids.At(xy[0], xy[1]).Polygon(xy, 3);
    }
    for (int i = 0; i < jg.EntSld4N; ++i) {
        const TJwwEntSld4& q = jg.EntSld4[i];
        if (!Finite({q.x1, q.y1, q.x2, q.y2, q.x3, q.y3, q.x4, q.y4})) continue;
        const long long xy[] = {v.GX(q.x1), v.GY(q.y1), v.GX(q.x2), v.GY(q.y2),
                                v.GX(q.x3), v.GY(q.y3), v.GX(q.x4), v.GY(q.y4)};
        solids.At(xy[0], xy[1]).Polygon(xy, 4);
    }
    auto dot = [&](TSvgTiles& p, double x, double y) {
        if (Finite({x, y})) p.Dot(v.GX(x), v.GY(y));
    };
    for (int i = 0; i < jg.EntPntN; ++i) dot(points, jg.EntPnt[i].px, jg.EntPnt[i].py);
    for (int i = 0; i < jg.EntMarkN; ++i) dot(points, jg.EntMark[i].px, jg.EntMark[i].py);
    for (int i = 0; i < jg.EntBlkN; ++i) dot(points, jg.EntBlk[i].px, jg.EntBlk[i].py);
    // Dimension texts go the same way as plain texts, so they can be drawn as lines too when
    // small.
    for (int i = 0; i < jg.EntTextN; ++i) Text(texts, greeked, v, jg, jg.EntText[i]);
    for (int i = 0; i < jg.EntDimN; ++i) Text(texts, greeked, v, jg, jg.EntDim[i].txt);

    // The segments, by how they take part in the cutting.
    TSvgTiles target(cell), curveTarget(cell), curveLeft(cell), attrLeft(cell);
    // Lines with a non-finite coordinate are counted instead of drawn, and the count goes into the
    // note under the key.
    int undrawable = 0;
    for (int i = 0; i < jg.EntLineN; ++i) {
        const TJwwEntLine& l = jg.EntLine[i];
        if (!Finite({l.x1, l.y1, l.x2, l.y2})) {
            ++undrawable;
            continue;
        }
        // IsTargetLine, with the curve mode, decides which lines take part; among those, a
        // positive CrvNo selects the curve class. Lines left out split on bit value 4 of Attr:
        // clear goes to curveLeft, set goes to attrLeft.
        TSvgTiles& p = IsTargetLine(l, in.curves) ? (l.CrvNo > 0 ? curveTarget : target)
                      : (l.att.Attr & 4) == 0   ? curveLeft  // a curve's segment, curves off
                                                : attrLeft;
        Segment(p, v, l.x1, l.y1, l.x2, l.y2);
    }

    // The crossings, as dots whose size follows how closely they lie: large
    // enough to find a few, small enough that many leave the lines visible.
    TSvgTiles crossings(cell);
    for (const TCrossMark& m : marks.points) dot(crossings, m.x, m.y);
    // spacing is the side of the square each crossing would get if spread evenly, and the dot is
    // 0.4 of it, held between 1.5 and 9 px. Example: 10 000 crossings on 1400 × 1000 px give
    // sqrt(140) ≈ 11.8, so 4.7 px; 10 crossings give 9. With no crossings the count is taken as 1.
    const double spacing = std::sqrt(std::max(1.0, areaW * areaH) /
                                     static_cast<double>(std::max<std::size_t>(1, marks.points.size())));
    const double markSize = std::clamp(spacing * 0.4, 1.5, 9.0);

    std::string s;
    s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" +
         Num(height) + "\" viewBox=\"0 0 " + Num(width) + " " + Num(height) + "\">\n";
    s += "<style>text{font-family:" + std::string(kFonts) +
         "} path{stroke-linecap:round;stroke-linejoin:round}</style>\n";
    s += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    // The title, and the options that change what takes part.
    std::string modes;
    if (in.arcs) modes += " --arcs";
    if (in.curves) modes += " --curves";
    // Drops the leading space when joining the flags; with both set, the title ends in "  (--arcs
    // --curves)".
    if (!modes.empty()) modes = "  (" + modes.substr(1) + ")";
    s += "<text x=\"" + Num(kPad) + "\" y=\"22\" font-size=\"15\" fill=\"#222\">" +
         Escape(in.title) + Escape(modes) + "</text>\n";

    // Light entities first, then the segments, then the marks on top.
    char zoom[32];
    // Path coordinates are grid units, and this group scales them back to pixels: 0.5 for a grid
    // of 2.
    std::snprintf(zoom, sizeof zoom, "%g", 1.0 / kSvgGrid);
    s += "<g transform=\"scale(" + std::string(zoom) + ")\">\n";
    // Widths inside the group are multiplied by g so they come out in pixels: 0.8 × 2 = 1.6 grid
    // units, drawn as 0.8 px.
    const double g = kSvgGrid;  // user units per pixel inside the group
    s += ClassGroup(solids, "solids", "fill=\"" + std::string(kSolid) + "\" fill-opacity=\"0.6\" stroke=\"none\"");
    s += ClassGroup(light, "others", Stroke(kLight, 0.8, {}, g));
    s += ClassGroup(points, "points", Stroke("#777777", 3, {}, g));
    s += ClassGroup(greeked, "small-texts", Stroke(kText, 1, {}, g) + " stroke-opacity=\"0.6\"");
    s += ClassGroup(attrLeft, "lines-attr-left", Stroke(kAttrLeft, 1, {3, 3}, g));
    s += ClassGroup(curveLeft, "lines-curve-left", Stroke(kCurveLeft, 1.2, {6, 3}, g));
    s += ClassGroup(target, "lines-target", Stroke(kTarget, 1, {}, g));
    s += ClassGroup(arcTarget, "arcs-target", Stroke(kTarget, 1, {}, g));
    s += ClassGroup(curveTarget, "lines-curve-target", Stroke(kCurveTarget, 1.4, {}, g));
    // Translucent, so that where crossings crowd the lines still show.
    s += ClassGroup(crossings, "crossings",
                    Stroke(kCross, markSize, {}, g) + " stroke-opacity=\"0.75\"");
    s += "</g>\n";
    // Readable texts come after the scaled group, at pixel coordinates, so they lie above every
    // path.
    if (!texts.empty()) s += "<g fill=\"" + std::string(kText) + "\">\n" + texts + "</g>\n";

    // The key (Japanese and English) and the counts.
    double ky = kHeader + areaH + 2 * kPad + 20;
    // Key rows start 20 px below the drawing's padding and are 20 px apart, with 22 px to the
    // counts and 18 px to the note. Columns are 320 px apart, and kMinWidth leaves room for three.
    s += "<g font-size=\"12\" fill=\"#222\">\n";
    const double col = 320;
    s += KeyItem(kPad, ky, Stroke(kTarget, 1.2), false, "対象線分 / target line");
    s += KeyItem(kPad + col, ky, Stroke(kCurveTarget, 1.6), false, "曲線の線分（切断対象）/ curve segment, cut");
    s += KeyItem(kPad + 2 * col, ky, Stroke(kCurveLeft, 1.4, {6, 3}), false, "曲線の線分（対象外）/ curve segment, not cut");
    ky += 20;
    s += KeyItem(kPad, ky, Stroke(kAttrLeft, 1.2, {3, 3}), false, "対象外の線分（属性）/ line left out by attribute");
    s += KeyItem(kPad + col, ky, "fill=\"" + std::string(kCross) + "\"", true, "切断する交点 / crossing that cuts");
    // The label of the light class depends on the arc mode, because in that mode the circles and
    // arcs that take part move to the target class.
    s += KeyItem(kPad + 2 * col, ky, Stroke(kLight, 1), false,
                 in.arcs ? "対象外の円・円弧、寸法など / circles, arcs left out, dimensions"
                         : "円・円弧・寸法など / circles, arcs, dimensions");
    ky += 20;
    s += KeyItem(kPad, ky, Stroke(kText, 1), false, "小さな文字 / text too small to read");
    if (in.arcs)
        s += KeyItem(kPad + col, ky, Stroke(kTarget, 1.2), false, "対象の円・円弧 / target circle, arc");
    ky += 22;
    std::u16string labelled;
    // Three counts, each labelled by TCounts::Label, are joined by a full-width space and followed
    // by an English gloss.
    for (int k = 0; k < 3; ++k) {
        if (k > 0) labelled += u'　';
        labelled += TCounts::Label(k, in.arcs);
        labelled += IntText(in.counts[k]);
    }
    const std::string counts = Utf16To8(labelled) + "   (selected / taking part / crossings)";
    s += "<text x=\"" + Num(kPad) + "\" y=\"" + Num(ky) + "\">" + Escape(counts) + "</text>\n";
    ky += 18;
    std::string note;
    // An incomplete search only reports how many crossings were marked. This note and the
    // undrawable count share one red line.
    if (!marks.complete)
        note += "交点の探索は " + std::to_string(marks.points.size()) +
                " 個で打ち切りました / only the first " + std::to_string(marks.points.size()) +
                " crossings are marked. ";
    if (undrawable > 0)
        note += "座標が数でない線分 " + std::to_string(undrawable) +
                " 本は描けません / lines not drawn, their coordinates are not numbers: " +
                std::to_string(undrawable);
    if (!note.empty())
        s += "<text x=\"" + Num(kPad) + "\" y=\"" + Num(ky) + "\" fill=\"#a33\">" + Escape(note) + "</text>\n";
    s += "</g>\n</svg>\n";
    return s;
}
