// What every output of the arc mode must be, checked with plain geometry of
// its own (PlainCurves.h), not the engine's solvers: the pieces tile their
// originals; no piece is shorter than the tolerance; every crossing of two
// targets is a piece end of both (a closed curve met at one place stays
// whole); no two pieces cross inside both; every cut lies on another
// target; the entities that are no targets come back as they were; and a
// second run, on the written file read back, writes the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ArcDrawings.h"
#include "ArcReference.h"
#include "Cutting.h"
#include "MyFunc.h"
#include "PlainCurves.h"
#include "RunSequence.h"
#include "ScratchFolder.h"

namespace {

using plain::Figure;
using plain::Pt;

#if JWCUT_SLOW_TESTS
constexpr int kDrawings = 60;
#else
constexpr int kDrawings = 12;
#endif

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameAttr(const TJwwEntAttr& a, const TJwwEntAttr& b) {
    return a.IPNo == b.IPNo && a.LGrp == b.LGrp && a.Lay == b.Lay && a.Col == b.Col && a.Ltp == b.Ltp &&
           a.Wid == b.Wid && a.Attr == b.Attr;
}

bool Small(double v) { return std::isfinite(v) && std::fabs(v) < 1e100; }

// A curve bent more sharply than its tolerance (radius of curvature b^2 / a
// at the ends of its major axis, or its width 2b) folds onto itself and
// takes no part.
bool Folds(double cx, double cy, double r, double he) {
    const double a = r * std::max(1.0, std::fabs(he)), b = r * std::min(1.0, std::fabs(he));
    const double tol = plain::Tol(std::max(std::max(std::fabs(cx), std::fabs(cy)) + a, r));
    return 2 * b <= tol || b * b / a <= tol;
}

// An entity of the model as read, and whether the mode's rules make it a
// target.
struct TOriginal {
    int yn = 0;
    TArcPiece record;
    bool target = false;
    Figure fig;
};

TOriginal OriginalOf(const TJGdata& jg, int entry, bool curves) {
    const TJwwEntNo& en = jg.EntNo[static_cast<std::size_t>(entry)];
    const std::size_t no = static_cast<std::size_t>(en.no);
    TOriginal o;
    o.yn = en.yn;
    o.record.yn = en.yn;
    o.record.no = en.no;
    if (en.yn == ynLine) {
        const TJwwEntLine& l = jg.EntLine[no];
        o.record.line = l;
        o.target = (l.att.Attr & 4) == 0 && (l.CrvNo <= 0 || curves) && Small(l.x1) && Small(l.y1) && Small(l.x2) &&
                   Small(l.y2) && !(l.x1 == l.x2 && l.y1 == l.y2);
        if (o.target) o.fig = plain::OfLine(l);
    } else if (en.yn == ynCircle) {
        const TJwwEntCircle& c = jg.EntCirc[no];
        o.record.circle = c;
        o.target = (c.att.Attr & 4) == 0 && Small(c.cx) && Small(c.cy) && Small(c.cr) && c.cr > 1e-10 &&
                   !Folds(c.cx, c.cy, c.cr, 1);
        if (o.target) o.fig = plain::OfCircle(c);
    } else if (en.yn == ynArc) {
        const TJwwEntArc& a = jg.EntArc[no];
        o.record.arc = a;
        o.target = (a.att.Attr & 4) == 0 && Small(a.cx) && Small(a.cy) && Small(a.cr) && Small(a.sa) &&
                   Small(a.ea) && Small(a.he) && Small(a.ka) && a.cr > 1e-10 && std::fabs(a.he) > 1e-10 &&
                   !Folds(a.cx, a.cy, a.cr, a.he);
        if (o.target) o.fig = plain::OfArc(a);
    }
    return o;
}

bool SameRecord(const TArcPiece& a, const TArcPiece& b) {
    if (a.yn != b.yn || a.no != b.no) return false;
    if (a.yn == ynLine)
        return SameAttr(a.line.att, b.line.att) && a.line.CrvNo == b.line.CrvNo && SameBits(a.line.x1, b.line.x1) &&
               SameBits(a.line.y1, b.line.y1) && SameBits(a.line.x2, b.line.x2) && SameBits(a.line.y2, b.line.y2);
    if (a.yn == ynCircle)
        return SameAttr(a.circle.att, b.circle.att) && SameBits(a.circle.cx, b.circle.cx) &&
               SameBits(a.circle.cy, b.circle.cy) && SameBits(a.circle.cr, b.circle.cr);
    if (a.yn == ynArc)
        return SameAttr(a.arc.att, b.arc.att) && SameBits(a.arc.cx, b.arc.cx) && SameBits(a.arc.cy, b.arc.cy) &&
               SameBits(a.arc.cr, b.arc.cr) && SameBits(a.arc.sa, b.arc.sa) && SameBits(a.arc.ea, b.arc.ea) &&
               SameBits(a.arc.he, b.arc.he) && SameBits(a.arc.ka, b.arc.ka);
    return true;
}

double Reduce360(double d) {
    const double r = std::fmod(d, 360.0);
    return r < 0 ? r + 360 : r;
}

// The property checks of one cut; Faults() lists what broke, first ones
// first.
class TProperties {
public:
    TProperties(const TJGdata& before, const TJGdata& after, bool curves) {
        std::string fault;
        const std::vector<TArcPiece> pieces = ReadArcPieces(before, after, fault);
        if (!fault.empty()) {
            Fault("layout: " + fault);
            return;
        }
        originals_.reserve(static_cast<std::size_t>(before.EntN));
        pieces_.resize(static_cast<std::size_t>(before.EntN));
        for (int k = 0; k < before.EntN; ++k) originals_.push_back(OriginalOf(before, k, curves));
        for (const TArcPiece& p : pieces) pieces_[static_cast<std::size_t>(p.parent)].push_back(p);
        for (std::size_t k = 0; k < originals_.size(); ++k) {
            if (originals_[k].target) targets_.push_back(k);
            Tiles(k);
        }
        figures_.resize(originals_.size());
        ends_.resize(originals_.size());
        crossings_.resize(originals_.size());
        for (const std::size_t k : targets_) PieceFigures(k);
        for (std::size_t a = 0; a < targets_.size(); ++a)
            for (std::size_t b = a + 1; b < targets_.size(); ++b) Pair(targets_[a], targets_[b]);
        for (const std::size_t k : targets_) {
            WholeMetOnce(k);
            CutsHaveACause(k);
        }
    }

    const std::vector<std::string>& Faults() const { return faults_; }

private:
    struct TMet {
        Pt p;
        double reach;  // how far from p the cut may lie
    };

    void Fault(const std::string& s) {
        if (faults_.size() < 10) faults_.push_back(s);
    }
    std::string Where(std::size_t k) const { return "entry " + std::to_string(k) + " " + Describe(originals_[k].record); }

    double OwnTol(std::size_t k) const { return plain::Tol(originals_[k].fig.m); }

    // ---- The pieces of one entity tile it.
    void Tiles(std::size_t k) {
        const TOriginal& o = originals_[k];
        const std::vector<TArcPiece>& ps = pieces_[k];
        if (!o.target) {
            if (ps.size() != 1 || !SameRecord(ps[0], o.record)) Fault(Where(k) + ": no target, but changed");
            return;
        }
        if (ps.size() == 1 && SameRecord(ps[0], o.record)) return;  // uncut
        if (o.yn == ynLine) return LineTiles(k);
        ArcTiles(k);
    }

    void LineTiles(std::size_t k) {
        const TJwwEntLine& l = originals_[k].record.line;
        const std::vector<TArcPiece>& ps = pieces_[k];
        const double tol = OwnTol(k);
        const Pt a{l.x1, l.y1}, d = Pt{l.x2, l.y2} - a;
        double along = 0;
        for (std::size_t i = 0; i < ps.size(); ++i) {
            const TJwwEntLine& p = ps[i].line;
            if (ps[i].yn != ynLine || !SameAttr(p.att, l.att) || p.CrvNo != l.CrvNo)
                return Fault(Where(k) + ": a piece lost the line's attributes");
            if (plain::Dist({p.x1, p.y1}, {p.x2, p.y2}) < tol)
                Fault(Where(k) + ": piece " + std::to_string(i) + " shorter than the tolerance");
            if (i == 0 && !(SameBits(p.x1, l.x1) && SameBits(p.y1, l.y1))) Fault(Where(k) + ": first piece moved");
            if (i + 1 == ps.size()) continue;
            // A joint: on the line, and further along it than the last.
            const Pt j{p.x2, p.y2};
            const double s = plain::Dot(j - a, d) / plain::Dot(d, d);
            if (plain::DistTo(originals_[k].fig, j) > 2 * tol || !(s > along) || !(s < 1))
                Fault(Where(k) + ": joint " + std::to_string(i) + " off the line or out of order");
            along = s;
        }
    }

    void ArcTiles(std::size_t k) {
        const TOriginal& o = originals_[k];
        const Figure& f = o.fig;
        const std::vector<TArcPiece>& ps = pieces_[k];
        const TJwwEntAttr& att = o.yn == ynCircle ? o.record.circle.att : o.record.arc.att;
        const double he = o.yn == ynCircle ? 1 : o.record.arc.he, ka = o.yn == ynCircle ? 0 : o.record.arc.ka;
        const double tol = OwnTol(k);
        // An angle of this size moves the curve's point by the tolerance.
        const double tolDeg = tol / (f.r * std::max(1.0, std::fabs(f.he))) * 180 / plain::kPi;
        if (f.closed && ps.size() < 2) return Fault(Where(k) + ": a closed curve cut into one piece");
        double covered = 0, firstFrom = 0;
        for (std::size_t i = 0; i < ps.size(); ++i) {
            const TJwwEntArc& p = ps[i].arc;
            if (ps[i].yn != ynArc || !SameAttr(p.att, att) || !SameBits(p.cx, f.c.x) || !SameBits(p.cy, f.c.y) ||
                !SameBits(p.cr, f.r) || !SameBits(p.he, he) || !SameBits(p.ka, ka))
                return Fault(Where(k) + ": a piece is not on the curve");
            const std::string piece = ": piece " + std::to_string(i) + " " + Describe(ps[i]);
            const bool keepsStart = i == 0 && !f.closed;
            if (keepsStart && !SameBits(p.sa, o.record.arc.sa)) Fault(Where(k) + piece + " lost the arc's sa");
            if (!keepsStart && !(p.sa >= 0 && p.sa < 360)) Fault(Where(k) + piece + " starts outside [0, 360)");
            if (!(p.ea > p.sa)) Fault(Where(k) + piece + " ends before it starts");
            if (FloatText(p.sa) == FloatText(p.ea)) Fault(Where(k) + piece + " is written as a whole ellipse");
            // Where the piece starts, as an angle from the parent's start.
            const double from = Reduce360(p.sa - f.sa);
            if (i == 0) firstFrom = from;
            const double gap = std::fabs(std::remainder(from - covered - firstFrom, 360.0));
            if (i > 0 && gap > tolDeg) Fault(Where(k) + piece + " does not start where the last ended");
            const Figure pf = plain::OfArc(p);
            const std::vector<Pt> e = plain::Ends(pf);
            if (e.size() == 2 && plain::Dist(e[0], e[1]) < tol * (1 - 1e-9))
                Fault(Where(k) + piece + " shorter than the tolerance");
            covered += p.ea - p.sa;
        }
        if (std::fabs(covered - f.sweep) > tolDeg)
            Fault(Where(k) + ": pieces cover " + std::to_string(covered) + " of " + std::to_string(f.sweep) + " degrees");
        if (!f.closed) return;
        // A closed curve's first piece starts at its first cut after the
        // curve's start (a circle's: the smallest angle).
        for (const TArcPiece& p : ps)
            if (Reduce360(p.arc.sa - f.sa) < firstFrom) Fault(Where(k) + ": the first piece is not the first cut");
    }

    // ---- The pieces as figures, and each target's piece ends.
    void PieceFigures(std::size_t k) {
        const std::vector<TArcPiece>& ps = pieces_[k];
        if (ps.size() == 1 && SameRecord(ps[0], originals_[k].record)) {
            figures_[k] = {originals_[k].fig};
        } else {
            for (const TArcPiece& p : ps) figures_[k].push_back(p.yn == ynLine ? plain::OfLine(p.line) : plain::OfArc(p.arc));
        }
        for (const Figure& f : figures_[k])
            for (const Pt& e : plain::Ends(f)) ends_[k].push_back(e);
    }

    bool NearAnEnd(std::size_t k, Pt p, double reach) const {
        return std::any_of(ends_[k].begin(), ends_[k].end(), [&](const Pt& e) { return plain::Dist(e, p) <= reach; });
    }
    bool Whole(std::size_t k) const { return originals_[k].fig.closed && figures_[k].size() == 1; }

    // ---- Two targets: their crossings are piece ends of both; their pieces
    // cross nowhere inside both.
    void Pair(std::size_t i, std::size_t j) {
        const Figure& a = originals_[i].fig;
        const Figure& b = originals_[j].fig;
        const double m = std::max(a.m, b.m), tol = plain::Tol(m);
        if (!plain::BoxesMeet(a, b, 3 * tol)) return;
        if (a.line && b.line && plain::HeldParallel(a, b)) return;
        if (!a.line && !b.line && plain::OneEllipse(a, b, tol)) return;
        const std::vector<plain::Crossing> xs = plain::Crossings(a, b);
        // Where the two stay within the tolerance of each other from a
        // crossing to another one or to an end of either (the middle between
        // them within it of both), they touch: one cut somewhere there.
        std::vector<Pt> others;
        for (const plain::Crossing& x : xs) others.push_back(x.p);
        for (const Figure* f : {&a, &b})
            for (const Pt& e : plain::Ends(*f)) others.push_back(e);
        std::vector<TMet> met;
        std::vector<bool> shallow(xs.size(), false);
        // A place from which the two stay within the tolerance of each other
        // all the way to a joint (an end of one within the tolerance of the
        // other) is that joint met again: no cut of its own is asked for, and
        // pieces may cross there. Two lines at an angle of 6e-9 radians, one
        // ending within the tolerance of the other 1 away: their crossing
        // moves by some 2e-7 when the pieces' ends are written, and a cut
        // there would be cut again on every run.
        auto nearEachOther = [&](const Pt& p) { return plain::DistTo(a, p) <= tol && plain::DistTo(b, p) <= tol; };
        auto onJointStretch = [&](const Pt& p) {
            for (const Figure* f : {&a, &b})
                for (const Pt& e : plain::Ends(*f)) {
                    if (!nearEachOther(e)) continue;
                    bool along = true;
                    for (int k = 0; k <= 16 && along; ++k) along = nearEachOther(p + (k / 16.0) * (e - p));
                    if (along) return true;
                }
            return false;
        };
        for (std::size_t p = 0; p < xs.size(); ++p) shallow[p] = onJointStretch(xs[p].p);
        const std::vector<bool> atJoint = shallow;
        auto slack = [&](const plain::Crossing& x) { return 3 * tol + 1e-14 * m / std::max(x.sine, 1e-300); };
        for (std::size_t p = 0; p < xs.size(); ++p)
            for (std::size_t q = 0; q < others.size() && !atJoint[p]; ++q) {
                const Pt mid = 0.5 * (xs[p].p + others[q]);
                if (q == p || plain::DistTo(a, mid) > 3 * tol || plain::DistTo(b, mid) > 3 * tol) continue;
                shallow[p] = true;
                met.push_back({mid, 0.5 * plain::Dist(xs[p].p, others[q]) + slack(xs[p])});
            }
        const std::size_t zones = met.size();
        for (std::size_t p = 0; p < xs.size(); ++p)
            if (!shallow[p]) met.push_back({xs[p].p, slack(xs[p])});
        for (const TMet& x : met) {
            for (const std::size_t k : {i, j}) {
                if (Whole(k))
                    crossings_[k].push_back(x);
                else if (!NearAnEnd(k, x.p, x.reach))
                    Fault(Where(k) + ": crossing with entry " + std::to_string(k == i ? j : i) + " at " + Text(x.p) +
                          " is no piece end");
            }
        }
        for (const Figure& pa : figures_[i])
            for (const Figure& pb : figures_[j]) {
                if (!plain::BoxesMeet(pa, pb, 3 * tol)) continue;
                const std::vector<Pt> ea = plain::Ends(pa), eb = plain::Ends(pb);
                for (const plain::Crossing& x : plain::Crossings(pa, pb)) {
                    const double reach = slack(x);
                    auto near = [&](const Pt& e) { return plain::Dist(e, x.p) <= reach; };
                    const bool atEnd = std::any_of(ea.begin(), ea.end(), near) || std::any_of(eb.begin(), eb.end(), near);
                    const bool touch = std::any_of(met.begin(), met.begin() + static_cast<std::ptrdiff_t>(zones),
                                                   [&](const TMet& z) { return plain::Dist(z.p, x.p) <= z.reach; });
                    if (!atEnd && !touch && !onJointStretch(x.p))
                        Fault(Where(i) + ": a piece crosses a piece of entry " + std::to_string(j) + " inside both at " + Text(x.p));
                }
            }
    }

    // A closed curve left whole was met at one place at most.
    void WholeMetOnce(std::size_t k) {
        const std::vector<TMet>& xs = crossings_[k];
        for (std::size_t p = 0; p < xs.size(); ++p)
            for (std::size_t q = p + 1; q < xs.size(); ++q)
                if (plain::Dist(xs[p].p, xs[q].p) > xs[p].reach + xs[q].reach)
                    Fault(Where(k) + ": left whole, but crossed at " + Text(xs[p].p) + " and " + Text(xs[q].p));
    }

    // Every joint of a target lies on another target.
    void CutsHaveACause(std::size_t k) {
        if (figures_[k].size() < 2) return;
        for (std::size_t p = 0; p + 1 < figures_[k].size(); ++p) {
            const Pt joint = plain::Ends(figures_[k][p]).back();
            bool caused = false;
            for (const std::size_t u : targets_) {
                if (u == k || caused) continue;
                const double reach = 3 * plain::Tol(std::max(originals_[k].fig.m, originals_[u].fig.m));
                Figure point;
                point.a = point.b = joint;
                plain::SetBox(point);
                caused = plain::BoxesMeet(point, originals_[u].fig, reach) && plain::DistTo(originals_[u].fig, joint) <= reach;
            }
            if (!caused) Fault(Where(k) + ": cut at " + Text(joint) + " where no other target is");
        }
    }

    static std::string Text(Pt p) {
        char buf[80];
        std::snprintf(buf, sizeof buf, "(%.17g, %.17g)", p.x, p.y);
        return buf;
    }

    std::vector<TOriginal> originals_;
    std::vector<std::vector<TArcPiece>> pieces_;
    std::vector<std::size_t> targets_;
    std::vector<std::vector<Figure>> figures_;
    std::vector<std::vector<Pt>> ends_;
    std::vector<std::vector<TMet>> crossings_;  // of the closed curves left whole
    std::vector<std::string> faults_;
};

void ExpectProperties(const TArcDrawing& d, const TCutTuning& tuning = {}) {
    TJGdata before, jg;
    d.make(before);
    d.make(jg);
    TNullStatus quiet;
    CutAtCrossings(jg, ArcOptions(d.curves, tuning), quiet);
    const TProperties check(before, jg, d.curves);
    for (const std::string& f : check.Faults()) ADD_FAILURE() << f;
}

TEST(ArcProperties, HoldOnEveryDrawing) {
    for (const TArcDrawing& d : ArcDrawings(kDrawings)) {
        SCOPED_TRACE(d.name);
        ExpectProperties(d);
        ExpectProperties(d, kFineIndex);
    }
}

// ---- A second run changes nothing: the written file, handed back as the
// host hands a selection (its current layer group and layer first, as the
// first run read them; the run ends by restoring those), cut again, is
// written with the same bytes.
class ArcSecondRun : public TScratchFolder {
protected:
    void ExpectSameBytes(const std::string& input, bool curves) {
        const std::string once = Path("once.txt").string(), again = Path("again.txt").string(),
                          twice = Path("twice.txt").string();
        const TCutOptions options = ArcOptions(curves);
        TNullStatus quiet;
        TRunSequence first;
        ASSERT_EQ(first.Open(U16(input)), platform::ReadStatus::Ok);
        ASSERT_TRUE(first.RunOk(options, quiet, U16(once)));
        const char* hex = "0123456789ABCDEF";
        std::string current = "lg";
        current += hex[first.JG.CurLGrp & 15];
        current += "\r\nly";
        current += hex[first.JG.CurLay & 15];
        current += "\r\n";
        std::ofstream(again, std::ios::binary) << current << ReadBytes(once);
        TRunSequence second;
        ASSERT_EQ(second.Open(U16(again)), platform::ReadStatus::Ok);
        ASSERT_TRUE(second.RunOk(options, quiet, U16(twice)));
        const std::string a = ReadBytes(once), b = ReadBytes(twice);
        if (a == b) return;
        std::size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        const std::size_t line = a.rfind('\n', at);
        const std::size_t from = line == std::string::npos ? 0 : line + 1;
        ADD_FAILURE() << "the second run differs at byte " << at << ": [" << a.substr(from, a.find('\r', from) - from)
                      << "] became [" << b.substr(from, b.find('\r', from) - from) << "]";
    }
};

TEST_F(ArcSecondRun, WritesTheSameBytes) {
    for (const TArcDrawing& d : ArcDrawings(kDrawings)) {
        SCOPED_TRACE(d.name);
        TJGdata jg;
        d.make(jg);
        const std::string input = Path("in.txt").string();
        jg.S_Init();
        jg.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
        ASSERT_TRUE(jg.SaveTempFile(U16(input)));
        // Read and written once without a cut, as a file the host hands
        // over holds no number the writer cannot write: an infinite radius
        // is written "INF", read back as 0, and the entity is then dropped
        // by any run, cutting or not.
        {
            TJGdata plain;
            TJwwReadReport report;
            plain.OpenTempFile(U16(input), report);
            plain.S_Init();
            plain.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
            ASSERT_TRUE(plain.SaveTempFile(U16(input)));
        }
        // As the host writes it: its current layer group and layer first.
        // (The first ones read are taken for the host's current ones, and
        // the entity whose layer came first may be one not written back,
        // a zero-length line.)
        const std::string records = ReadBytes(input);
        std::ofstream(input, std::ios::binary) << "lg0\r\nly0\r\n" << records;
        ExpectSameBytes(input, d.curves);
    }
}

// Touches, where a piece's end may lie within the tolerance of the other
// target along a long stretch.
TEST_F(ArcSecondRun, WritesTheSameBytesAfterATouch) {
    const struct {
        const char* name;
        const char* records;
    } cases[] = {
        // A line touching an arc of radius 1000 some 7e5 from the origin: the
        // touch's pieces, their ends written with 15 digits, turn by about
        // 5e-10, which moves the point of least distance by some 5e-7.
        {"TouchFarFromTheOrigin",
         "ci 202983.402072093 729781.610716478 1000 4.08971884109536 172.92596795269 1 0\r\n"
         "202110.845477861 730270.125000632 202109.518259855 730267.748254113\r\n"},
        // A line touching a circle of radius 1000, crossed near the touch by
        // a line at 1e-3 rad: that crossing lies 4.5e-9 from the circle, and
        // the third line's own crossing with the circle 4.5e-6 from it. The
        // first run leaves a piece end within the tolerance of a target it
        // did not cut there.
        {"ShallowCrossingNearATouch", "ci 0 -1000 1000\r\n-1 0 1 0\r\n-0.997 -0.001 1.003 0.001\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input = Path("in.txt").string();
        WriteBytes(input, c.records);
        ExpectSameBytes(input, false);
    }
}

}  // namespace
