// The loops' progress steps, handed to the status display only when it wants
// one.
#pragma once

#include "StatusDisplay.h"

namespace cutting {

// Hands the loop's steps to the status display when it wants one, and makes
// sure the last step of the loop is shown even when it was not wanted then.
class TLoopStatus {
public:
    explicit TLoopStatus(TStatusDisplay& s) : status_(s) {}

    void Step(TStage stage, int i = 0, int n = 0) {
        const TStatusStep step{stage, i, n};
        if (status_.Due()) {
            status_.Show(step);
            pending_ = false;
        } else {
            pending_ = true;
            last_ = step;
        }
    }

    void Finish() {
        if (pending_) status_.Show(last_);
        pending_ = false;
    }

private:
    TStatusDisplay& status_;
    bool pending_ = false;
    TStatusStep last_;
};

}  // namespace cutting
