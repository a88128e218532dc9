// Work handed out in blocks to the calling thread and a few helpers. The
// caller's thread reports progress; a failure on any thread stops the others
// after their present block and is thrown again on the caller's.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace cutting {

// Threads beside the caller at most: the walks mostly wait on the memory,
// which more threads share rather than multiply, and a count shown in a
// dialog should not take a large machine whole.
constexpr unsigned kMaxHelpers = 3;

// How many workers RunOnCores may use: the caller and its helpers, or
// `asked` when that is not 0.
inline unsigned CoreWorkers(unsigned asked = 0) {
    if (asked > 0) return asked;
    const unsigned cores = std::thread::hardware_concurrency();
    return 1 + (cores > 1 ? std::min(cores - 1, kMaxHelpers) : 0);
}

// Calls block(worker, b, reporting) for every b in [0, blocks), each once, on
// up to `workers` threads (worker 0 the caller, the one reporting). A worker
// keeps its own state under its number; no result may depend on which
// worker took which block.
template <class Block>
void RunOnCores(int blocks, unsigned workers, Block block) {
    std::atomic<int> next{0};
    auto work = [&](unsigned worker) {
        for (int b; (b = next.fetch_add(1)) < blocks;) block(worker, b, worker == 0);
    };
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> failures(workers);
    for (unsigned t = 1; t < workers; ++t) {
        try {
            threads.emplace_back([&, t] {
                try {
                    work(t);
                } catch (...) {
                    failures[t] = std::current_exception();
                    next = blocks;
                }
            });
        } catch (const std::system_error&) {
            break;  // no thread to be had: the rest is done here
        }
    }
    try {
        work(0);
    } catch (...) {
        failures[0] = std::current_exception();
        next = blocks;  // the helpers stop after their present block
    }
    for (std::thread& t : threads) t.join();
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
}

// Calls f(k) for every k in [0, n), each once, in blocks of `per` on up to
// `workers` threads: for work on items that share nothing.
template <class F>
void ForEachOnCores(std::size_t n, std::size_t per, unsigned workers, F f) {
    RunOnCores(static_cast<int>((n + per - 1) / per), workers, [&](unsigned, int b, bool) {
        const std::size_t from = static_cast<std::size_t>(b) * per;
        for (std::size_t k = from; k < std::min(n, from + per); ++k) f(k);
    });
}

}  // namespace cutting
