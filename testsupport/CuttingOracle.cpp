/*
 * Gives plain pairwise versions of three line passes: counting target lines, counting crossings,
 * and cutting lines at crossings. Every pair of lines is tested in turn. A line is a target when
 * attribute bit 4 is clear and, unless curves is set, CrvNo is not above zero. The cutter keeps
 * the start part of a line at each inner crossing and appends the rest as a new line, so later
 * iterations test the pieces again. TOracleOptions decides whether the pass remembers origins and
 * points, and when it gives up.
 */
#include "CuttingOracle.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "MyFunc.h"

namespace {

bool Target(const TJwwEntLine& l, bool curves) {
    return (l.att.Attr & 4) == 0 && (l.CrvNo <= 0 || curves);
}

// True when the point coincides, as SamePoint judges, with either end. A crossing at an end does
// not split that line.
bool AtEnd(double px, double py, double x1, double y1, double x2, double y2) {
    return SamePoint(px, py, x1, y1) || SamePoint(px, py, x2, y2);
}

}  // namespace

int OracleCountTargetLines(const TJGdata& jg, bool curves, TStatusDisplay& status) {
    int sum = 0;
    for (int i = 0; i < jg.EntLineN; ++i) {
        status.Show({TStage::TargetCount, i + 1, jg.EntLineN});
        if (Target(jg.EntLine[i], curves)) ++sum;
    }
    return sum;
}

int OracleCountCrossings(const TJGdata& jg, bool curves, TStatusDisplay& status) {
    int sum = 0;
    // Each pair is tested once (j > i). It counts when the point lies inside at least one of the
    // two lines: a T-junction counts, while two lines meeting end to end do not.
    for (int i = 0; i <= jg.EntLineN - 2; ++i) {
        status.Show({TStage::CrossingCount, i + 1, jg.EntLineN});
        const TJwwEntLine& a = jg.EntLine[i];
        if (!Target(a, curves)) continue;
        for (int j = i + 1; j <= jg.EntLineN - 1; ++j) {
            const TJwwEntLine& b = jg.EntLine[j];
            if (!Target(b, curves)) continue;
            double px, py;
            // Only a result of 1 from CrossPoint is taken as a crossing.
            if (CrossPoint(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1, b.x2, b.y2, px, py) != 1) continue;
            // A point that is not finite cuts nothing, so it is no crossing.
            if (!std::isfinite(px) || !std::isfinite(py)) continue;
            if (!AtEnd(px, py, a.x1, a.y1, a.x2, a.y2) || !AtEnd(px, py, b.x1, b.y1, b.x2, b.y2))
                ++sum;
        }
    }
    return sum;
}

bool OracleCutAtCrossings(TJGdata& jg, bool curves, TStatusDisplay& status,
                          const TOracleOptions& options) {
    status.Show({TStage::CutStart});
    // This follows the same block rule as append: when the count is one past a multiple of 1000,
    // the storage grows to the next multiple. For example, 1001 lines get room for 2000.
    if (jg.EntLineN % 1000 == 1) jg.EntLine.resize(jg.EntLineN + 999);

    std::vector<int> origin;  // the original line of every line
    for (int k = 0; k < jg.EntLineN; ++k) origin.push_back(k);
    // With mend, this holds the first crossing point found for a pair of original lines, keyed
    // smaller index first. Every later pair of their pieces then reuses that same point.
    std::map<std::pair<int, int>, std::pair<double, double>> pairPoint;
    // With mend, this holds the points where each original line was already cut, compared with
    // exact equality.
    std::vector<std::vector<std::pair<double, double>>> cutAt(jg.EntLineN);
    long long pieces = 0;

    auto cutBefore = [&](int o, double px, double py) {
        for (const auto& p : cutAt[o])
            if (p.first == px && p.second == py) return true;
        return false;
    };
    // Parent's attributes and curve number are read first, before the count and storage change;
    // the piece then records the parent's original.
    auto append = [&](int parent, double x1, double y1, double x2, double y2) {
        const TJwwEntAttr att = jg.EntLine[parent].att;
        const int crv = jg.EntLine[parent].CrvNo;
        jg.SetEntNo(1, jg.EntLineN);
        jg.EntLineN += 1;
        if (jg.EntLineN % 1000 == 1) jg.EntLine.resize(jg.EntLineN + 999);
        TJwwEntLine& l = jg.EntLine[jg.EntLineN - 1];
        l.att = att;
        l.CrvNo = crv;
        l.x1 = x1;
        l.y1 = y1;
        l.x2 = x2;
        l.y2 = y2;
        origin.push_back(origin[parent]);
        ++pieces;
    };

    // EntLineN is read on every round, so pieces appended during the pass are visited later as i
    // and as j.
    for (int i = 0; i <= jg.EntLineN - 2; ++i) {
        status.Show({TStage::Cutting, i + 1, jg.EntLineN});
        if (!Target(jg.EntLine[i], curves)) continue;
        double ax1 = jg.EntLine[i].x1, ay1 = jg.EntLine[i].y1;
        double ax2 = jg.EntLine[i].x2, ay2 = jg.EntLine[i].y2;
        for (int j = i + 1; j <= jg.EntLineN - 1; ++j) {
            // The limit is checked before every pair. When it is reached, the storage is trimmed
            // to the lines made and the pass reports false.
            if (options.pieceLimit >= 0 && pieces >= options.pieceLimit) {
                jg.EntLine.resize(jg.EntLineN);
                return false;
            }
            if (!Target(jg.EntLine[j], curves)) continue;
            const int oi = origin[i], oj = origin[j];
            // Two pieces of one original never cut each other.
            if (options.mend && oi == oj) continue;
            const double bx1 = jg.EntLine[j].x1, by1 = jg.EntLine[j].y1;
            const double bx2 = jg.EntLine[j].x2, by2 = jg.EntLine[j].y2;

            double px, py;
            const std::pair<int, int> key(std::min(oi, oj), std::max(oi, oj));
            const auto known = pairPoint.find(key);
            if (options.mend && known != pairPoint.end()) {
                px = known->second.first;
                py = known->second.second;
                // A remembered point is used only where CrossPointInBounds accepts it for the
                // current two pieces.
                if (!CrossPointInBounds(ax1, ay1, ax2, ay2, bx1, by1, bx2, by2, px, py)) continue;
            } else {
                if (CrossPoint(ax1, ay1, ax2, ay2, bx1, by1, bx2, by2, px, py) != 1) continue;
                if (options.mend) pairPoint[key] = {px, py};
            }
            if (!std::isfinite(px) || !std::isfinite(py)) continue;

            // Line i keeps its start part up to the point, and the rest becomes a new line. (ax2,
            // ay2) then move to the point, so later j are tested only against the shortened part.
            if (!AtEnd(px, py, ax1, ay1, ax2, ay2) && !(options.mend && cutBefore(oi, px, py))) {
                jg.EntLine[i].x2 = px;
                jg.EntLine[i].y2 = py;
                append(i, px, py, ax2, ay2);
                if (options.mend) cutAt[oi].push_back({px, py});
                ax2 = px;
                ay2 = py;
            }
            // Line j is split the same way; its later tests read its new end from the array.
            if (!AtEnd(px, py, bx1, by1, bx2, by2) && !(options.mend && cutBefore(oj, px, py))) {
                jg.EntLine[j].x2 = px;
                jg.EntLine[j].y2 = py;
                append(j, px, py, bx2, by2);
                if (options.mend) cutAt[oj].push_back({px, py});
            }
        }
    }
    // Drops the unused room of the last block.
    jg.EntLine.resize(jg.EntLineN);
    return true;
}
