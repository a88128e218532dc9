// The loops' progress texts, handed to the status display only when it wants
// one.
#pragma once

#include <string>

#include "MyFunc.h"
#include "StatusDisplay.h"

namespace cutting {

// Hands the loop texts to the status display when it wants one, and makes
// sure the last text of the loop is shown even when it was not wanted then.
class TLoopStatus {
public:
    explicit TLoopStatus(TStatusDisplay& s) : status_(s) {}

    void Text(const char16_t* text) {
        if (status_.Due()) {
            status_.Show(text);
            pending_ = kNone;
        } else {
            pending_ = kFixed;
            head_ = text;
        }
    }

    // head + k + "／" + n + ")"
    void Step(const char16_t* head, int k, int n) {
        if (status_.Due()) {
            status_.Show(StepText(head, k, n));
            pending_ = kNone;
        } else {
            pending_ = kStep;
            head_ = head;
            k_ = k;
            n_ = n;
        }
    }

    void Finish() {
        if (pending_ == kFixed) status_.Show(head_);
        if (pending_ == kStep) status_.Show(StepText(head_, k_, n_));
        pending_ = kNone;
    }

private:
    static std::u16string StepText(const char16_t* head, int k, int n) {
        return head + IntText(k) + u"／" + IntText(n) + u")";
    }

    enum { kNone, kFixed, kStep } pending_ = kNone;
    TStatusDisplay& status_;
    const char16_t* head_ = u"";
    int k_ = 0, n_ = 0;
};

}  // namespace cutting
