// Where the long loops (counting, cutting) report progress. An operation asks
// Due() before it builds a text, so a million-line run does not spend its time
// formatting and painting; when it shows a text, that text replaces the
// previous one at once.
#pragma once

#include <chrono>
#include <string>

class TStatusDisplay {
public:
    virtual ~TStatusDisplay() = default;
    // True when a new text should be shown now.
    virtual bool Due() = 0;
    virtual void Show(const std::u16string& text) = 0;
};

// Shows at most one text per interval (a few dozen a second). Show() always
// passes its text on; Due() is what limits the rate.
class TThrottledStatus : public TStatusDisplay {
public:
    explicit TThrottledStatus(std::chrono::milliseconds interval = std::chrono::milliseconds(40))
        : interval_(interval) {}
    bool Due() override {
        return !shown_ || std::chrono::steady_clock::now() - last_ >= interval_;
    }
    void Show(const std::u16string& text) override {
        shown_ = true;
        last_ = std::chrono::steady_clock::now();
        Paint(text);
    }

protected:
    virtual void Paint(const std::u16string& text) = 0;

private:
    std::chrono::milliseconds interval_;
    std::chrono::steady_clock::time_point last_{};
    bool shown_ = false;
};

// Discards everything (quiet runs, benchmarks).
class TNullStatus : public TStatusDisplay {
public:
    bool Due() override { return false; }
    void Show(const std::u16string&) override {}
};
