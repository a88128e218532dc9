// The crossing of two segments on the kCrossGrid grid, coinciding points, distance.
// Plain double arithmetic throughout (no fused multiply-add, no extended
// precision) so every build gives the same bits and so the same cuts.
#include "MyFunc.h"

#include <algorithm>
#include <cmath>

namespace {

// Zero exactly when d / kCrossGrid lies strictly between -1.5 and 0.5: the band
// is deliberately lopsided, and callers only ever ask whether it is zero.
bool SnapsToZero(double d) {
    return std::trunc(d / kCrossGrid + 0.5) * kCrossGrid == 0.0;
}

// All four tests are made, joined without branches: on real drawings their
// outcome is hard for the processor to guess, and a wrong guess costs more
// than the tests.
bool WithinBox(double a1, double a2, double b1, double b2, double px, double py) {
    const int outside = static_cast<int>(px < std::min(a1, a2) - kCrossGrid) |
                        static_cast<int>(px > std::max(a1, a2) + kCrossGrid) |
                        static_cast<int>(py < std::min(b1, b2) - kCrossGrid) |
                        static_cast<int>(py > std::max(b1, b2) + kCrossGrid);
    return outside == 0;
}

}  // namespace

bool CrossPointInBounds(double x1, double y1, double x2, double y2,
                        double x3, double y3, double x4, double y4,
                        double px, double py) {
    return static_cast<bool>(static_cast<int>(WithinBox(x1, x2, y1, y2, px, py)) &
                             static_cast<int>(WithinBox(x3, x4, y3, y4, px, py)));
}

int CrossPoint(double x1, double y1, double x2, double y2,
               double x3, double y3, double x4, double y4,
               double& px, double& py) {
    const bool aVertical = SnapsToZero(x1 - x2);
    const bool bVertical = SnapsToZero(x3 - x4);
    if (aVertical && bVertical) return 0;

    double qx, qy;
    if (aVertical) {
        const double mB = (y4 - y3) / (x4 - x3);
        qx = x1;
        qy = (x1 - x3) * mB + y3;
    } else if (bVertical) {
        const double mA = (y2 - y1) / (x2 - x1);
        qx = x3;
        qy = (x3 - x1) * mA + y1;
    } else {
        const double mA = (y2 - y1) / (x2 - x1);
        const double bA = y1 - mA * x1;
        const double mB = (y4 - y3) / (x4 - x3);
        const double bB = y3 - mB * x3;
        if (SnapsToZero(mA - mB)) return 0;
        qx = (bB - bA) / (mA - mB);
        qy = mA * qx + bA;
    }
    px = qx;
    py = qy;
    return CrossPointInBounds(x1, y1, x2, y2, x3, y3, x4, y4, qx, qy) ? 1 : 2;
}

double Distance2D(double x1, double y1, double x2, double y2) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}
