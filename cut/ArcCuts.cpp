#include "ArcCuts.h"

#include <cmath>

#include "ArcMath.h"
#include "MyFunc.h"

namespace cutting::arcs {

void AddBoxes(const TShape& s, std::vector<TSeg>& out, int pieces) {
    if (s.IsLine()) {
        TArcPoint prev{s.x1, s.y1};
        for (int k = 1; k <= pieces; ++k) {
            const TArcPoint p = k == pieces ? TArcPoint{s.x2, s.y2} : PointAt(s, static_cast<double>(k) / pieces);
            out.push_back(DiagonalOf(prev.x, prev.y, p.x, p.y, s.m));
            prev = p;
        }
        return;
    }
    // The curve's own angles where dx/dt or dy/dt is zero, as parameters.
    const double turns[2] = {math::Atan2(-s.sn * s.he, s.ca), math::Atan2(s.ca * s.he, s.sn)};
    double at[6];
    int n = 0;
    at[n++] = 0;
    for (const double base : turns) {
        for (const double t : {base, base + kPi}) {
            const double p = std::fmod(std::fmod(t - s.sa, kTwoPi) + kTwoPi, kTwoPi);
            if (p > 0 && p < s.sweep) at[n++] = p;
        }
    }
    for (int k = 2; k < n; ++k)  // at most four: an insertion sort
        for (int m = k; m > 1 && at[m - 1] > at[m]; --m) std::swap(at[m - 1], at[m]);
    at[n++] = s.sweep;
    TArcPoint prev = PointAt(s, at[0]);
    for (int k = 1; k < n; ++k) {
        const double span = at[k] - at[k - 1];
        const int sub = pieces == 1 ? 1 : std::max(1, static_cast<int>(std::ceil(pieces * span / s.sweep)));
        for (int q = 1; q <= sub; ++q) {
            const TArcPoint p = PointAt(s, q == sub ? at[k] : at[k - 1] + span * q / sub);
            out.push_back(DiagonalOf(prev.x, prev.y, p.x, p.y, s.m));
            prev = p;
        }
    }
}

TShape SegShape(const TSeg& s) {
    TShape out;
    LineShape(TJwwEntLine{{}, 0, s.x1, s.y1, s.x2, s.y2}, out);
    return out;
}

namespace {

double Reduce360(double d) {
    double r = std::fmod(d, 360.0);
    if (r < 0) r += 360;
    return r >= 360 ? 0.0 : r;
}

}  // namespace

TAngles PieceAngles(const TShape& s, double dFrom, double dTo, bool keepsStart) {
    if (keepsStart) return TAngles{s.saDeg, s.saDeg + dTo};
    const double sa = Reduce360(s.saDeg + dFrom);
    return TAngles{sa, sa + (dTo - dFrom)};
}

bool OneText(const TAngles& a) { return FloatText(a.sa) == FloatText(a.ea); }

std::size_t Thin(const TShape& s, TCutRec* c, std::size_t n, char* effective, std::uint32_t* from) {
    auto tol = [](const TCutRec& r) { return r.tol; };
    char ignored = 0;
    auto flag = [&](std::size_t i) -> char& { return effective ? effective[i] : ignored; };
    TArcPoint ends[2];
    const int ne = EndsOf(s, ends);
    const bool arc = !s.IsLine();
    std::size_t kept = 0;
    std::size_t lastKeptFrom = 0;  // the given position of the last kept
    for (std::size_t i = 0; i < n; ++i) {
        const double ti = tol(c[i]);
        flag(i) = 0;
        if (ne == 2 && (Dist(c[i].p, ends[0]) <= ti || Dist(c[i].p, ends[1]) <= ti)) continue;
        if (arc && kept == 0 && !s.closed && OneText(PieceAngles(s, 0, Degrees(c[i].t), true))) continue;
        flag(i) = 1;
        if (kept > 0 && Dist(c[i].p, c[kept - 1].p) <= std::max(ti, tol(c[kept - 1]))) continue;
        if (arc && kept > 0 && OneText(PieceAngles(s, Degrees(c[kept - 1].t), Degrees(c[i].t), false))) continue;
        lastKeptFrom = i;
        if (from) from[kept] = static_cast<std::uint32_t>(i);
        c[kept++] = c[i];
    }
    if (s.closed) {
        while (kept >= 2 && (Dist(c[kept - 1].p, c[0].p) <= std::max(tol(c[kept - 1]), tol(c[0])) ||
                             OneText(PieceAngles(s, Degrees(c[kept - 1].t), Degrees(c[0].t) + 360, false))))
            --kept;
        if (kept < 2) {
            kept = 0;
            for (std::size_t i = 0; i < n; ++i) flag(i) = 0;
        }
    } else if (arc && kept > 0 && OneText(PieceAngles(s, Degrees(c[kept - 1].t), s.sweepDeg, false))) {
        // The last kept lies at the end, as its text goes.
        flag(lastKeptFrom) = 0;
        --kept;
    }
    return kept;
}

std::size_t Thin(const TArcTargets& targets, int k, TCutRec* c, std::size_t n, char* effective) {
    return Thin(targets.Shape(static_cast<std::size_t>(k)), c, n, effective);
}


}  // namespace cutting::arcs
