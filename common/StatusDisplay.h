// Where the long loops (counting, cutting) report progress. An operation asks
// Due() before it reports, so a million-line run does not spend its time
// formatting and painting; what it shows replaces the previous step at once.
#pragma once

#include <chrono>
#include <string>

#include "MyFunc.h"

// What a run is at: a stage and, for the loops, the position i of n.
enum class TStage {
    TargetCount,      // counting the target lines, line i of n
    CrossingCount,    // counting the crossings, line i of n
    Selected,         // the counts are done: n lines selected
    SelectedFigures,  // the arc mode's counts are done: n lines, circles and arcs selected
    CutStart,         // the cutting begins
    Cutting,          // cutting, line i of n; n grows with the pieces
    Saving,           // the result is queued and being written
};

struct TStatusStep {
    TStage stage = TStage::TargetCount;
    int i = 0;
    int n = 0;
};

// The dialog's text for a step, the one place these texts are made.
inline std::u16string StepText(const TStatusStep& step) {
    auto position = [&](const char16_t* head) {
        return head + IntText(step.i) + u"／" + IntText(step.n) + u")";
    };
    switch (step.stage) {
    case TStage::TargetCount: return position(u"対象線分数算出中(");
    case TStage::CrossingCount: return position(u"交点数算出中(");
    case TStage::Selected: return u"線分：" + IntText(step.n);
    case TStage::SelectedFigures: return u"図形：" + IntText(step.n);
    case TStage::CutStart: return u"線分データ参照中です";
    case TStage::Cutting: return position(u"線分切断処理中(");
    case TStage::Saving: return u"ファイル生成中です";
    }
    return {};
}

class TStatusDisplay {
public:
    virtual ~TStatusDisplay() = default;
    // True when a new step should be shown now.
    virtual bool Due() = 0;
    virtual void Show(const TStatusStep& step) = 0;
};

// Shows at most one step per interval (a few dozen a second). Show() always
// passes its step on; Due() is what limits the rate.
class TThrottledStatus : public TStatusDisplay {
public:
    explicit TThrottledStatus(std::chrono::milliseconds interval = std::chrono::milliseconds(40))
        : interval_(interval) {}
    bool Due() override {
        return !shown_ || std::chrono::steady_clock::now() - last_ >= interval_;
    }
    void Show(const TStatusStep& step) override {
        shown_ = true;
        last_ = std::chrono::steady_clock::now();
        Paint(step);
    }

protected:
    virtual void Paint(const TStatusStep& step) = 0;

private:
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point last_{};
    bool shown_ = false;
};

// Discards everything (quiet runs, benchmarks).
class TNullStatus : public TStatusDisplay {
public:
    bool Due() override { return false; }
    void Show(const TStatusStep&) override {}
};
