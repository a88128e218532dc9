#include "ProgressEstimate.h"

#include <algorithm>

namespace {

// The stages that report a position, and their share of their display. The
// target count is one quick pass; the crossing count is the long one. The
// cutting has a display of its own.
struct TShare {
    TStage stage;
    double from, to;
};
constexpr TShare kShares[] = {
    {TStage::TargetCount, 0.00, 0.05},
    {TStage::CrossingCount, 0.05, 1.00},
    {TStage::Cutting, 0.00, 1.00},
};

}  // namespace

void TProgressEstimate::Expect(long long lines, long long crossings) {
    lines_ = std::max(0ll, lines);
    crossings_ = std::max(0ll, crossings);
}

double TProgressEstimate::Update(const TStatusStep& step) {
    const TShare* share = std::find_if(std::begin(kShares), std::end(kShares),
                                       [&](const TShare& s) { return s.stage == step.stage; });
    // A step without a position (a stage beginning or ending) keeps the bar.
    if (share == std::end(kShares) || step.n <= 0) return shown_;
    double total = static_cast<double>(step.n);
    const double done = static_cast<double>(std::clamp(step.i, 0, step.n));
    // The walk ends at the last line, pieces included. The pieces still to
    // come are two for each crossing less those made; a crossing at the end
    // of a line makes only one, so the guess fades out as the walk nears the
    // lines there are, and the bar ends full either way.
    if (step.stage == TStage::Cutting) {
        const double made = static_cast<double>(std::max(0ll, step.n - lines_));
        const double toCome = std::max(0.0, 2.0 * static_cast<double>(crossings_) - made);
        total += toCome * (1 - done / total);
    }
    shown_ = std::max(shown_, share->from + (share->to - share->from) * (done / total));
    return shown_;
}
