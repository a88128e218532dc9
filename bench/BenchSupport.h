// What the benchmarks share: the clock, processor time, peak memory, and
// measurements in a child process (so that a peak is the measurement's own).
// Linux only, as the benchmarks are.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
inline double Since(Clock::time_point t0) { return Seconds(t0, Clock::now()); }

// The best wall-clock time of `rounds` runs of f.
template <class F>
double BestSeconds(int rounds, F&& f) {
    double best = 1e300;
    for (int k = 0; k < rounds; ++k) {
        const auto t0 = Clock::now();
        f();
        best = std::min(best, Since(t0));
    }
    return best;
}

inline double CpuSeconds(const rusage& ru) {
    return static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           1e-6 * static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec);
}

// Processor time of this process, user and system: on a shared machine it is
// steadier than the wall clock, which also counts waiting for a core.
inline double CpuSeconds() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return CpuSeconds(ru);
}

// Peak resident set of this process since it started, in KiB.
inline long PeakRssKb() {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// A value of /proc/self/status in MiB ("VmRSS:", "VmHWM:").
inline double StatusMiB(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    double kb = 0;
    const std::size_t n = std::strlen(key);
    while (std::fgets(line, sizeof line, f) != nullptr)
        if (std::strncmp(line, key, n) == 0) kb = std::atof(line + n);
    std::fclose(f);
    return kb / 1024.0;
}

// Resets the peak that PeakMiB reports, so that each step's own peak can be
// told apart.
inline void ResetPeak() {
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
inline double PeakMiB() { return StatusMiB("VmHWM:"); }

struct TChildRun {
    double seconds = 0;
    double cpuSeconds = 0;  // user + system: what the run cost, whatever the load
    long peakKb = 0;
    int status = -1;
};

// Runs the program with its arguments, stdout to /dev/null.
inline TChildRun RunChild(const std::vector<std::string>& command) {
    TChildRun r;
    std::vector<char*> args;
    for (const std::string& a : command) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(127);
        execv(args[0], args.data());
        _exit(127);
    }
    int st = 0;
    rusage ru{};
    wait4(pid, &st, 0, &ru);
    r.seconds = Since(t0);
    r.peakKb = ru.ru_maxrss;
    r.cpuSeconds = CpuSeconds(ru);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Runs fn in a forked child, which fills a plain record R that comes back
// through a pipe; peakKb gets the child's peak resident set. False when the
// child gave no record.
template <class R>
bool InChild(const std::function<void(R&)>& fn, R& out, long& peakKb) {
    int fd[2];
    if (pipe(fd) != 0) return false;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        R r{};
        fn(r);
        if (write(fd[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(1);
        _exit(0);
    }
    close(fd[1]);
    const bool got = read(fd[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    close(fd[0]);
    int status = 0;
    rusage use{};
    wait4(pid, &status, 0, &use);
    peakKb = use.ru_maxrss;
    return got;
}

}  // namespace bench
