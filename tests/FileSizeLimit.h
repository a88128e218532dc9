// While it lives, writes that would make a file larger than the limit fail
// for this process (RLIMIT_FSIZE, with SIGXFSZ ignored so that the write
// returns an error instead of ending the process). Unlike permissions, this
// stops root too. Keep it short: the test's own output is limited as well.
#pragma once

#include <sys/resource.h>

#include <csignal>

class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) return;
        prev_ = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old_;
        small.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~TFileSizeLimit() {
        if (prev_ == SIG_ERR) return;
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, prev_);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    bool Active() const { return active_; }

private:
    struct rlimit old_ {};
    void (*prev_)(int) = SIG_ERR;
    bool active_ = false;
};
