#include "JwwReadAhead.h"

#include <chrono>
#include <limits>
#include <system_error>

#include "BigBuffer.h"
#include "MyFunc.h"
#include "Platform.h"

namespace jwread {

bool ParsePlainLine(std::string_view line, double (&v)[4]) {
    int field = 0;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
    // Only these characters: no keyword begins with one, no field holds a
    // quotation mark, "=" or a control character, and a blank or tab ends a
    // field, exactly as SplitFields splits.
    auto numeric = [](char c) { return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'; };
    if (i == n || line[i] == 'e' || line[i] == 'E') return false;
    while (i < n) {
        const std::size_t begin = i;
        while (i < n && numeric(line[i])) ++i;
        if (i == begin || field == 4) return false;  // another character, or a fifth field
        if (!ToFloatPlain(line.substr(begin, i - begin), v[field])) return false;
        ++field;
        if (i == n) break;
        if (line[i] != ' ' && line[i] != '\t') return false;
        while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i == n) return false;  // blanks at the end make an empty last field
    }
    return field == 4;
}

namespace {

// Blocks a piece must make before it is shared: below that the helpers'
// start and hand-over cost about what they save.
constexpr std::size_t kMinBlocks = 8;

}  // namespace

TReadAhead::TReadAhead(unsigned threads, std::size_t minBytes, std::chrono::microseconds patience)
    : threads_(threads), minBytes_(minBytes > 0 ? minBytes : 1), patience_(patience) {}

TReadAhead::~TReadAhead() {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
        open_ = nullptr;
        for (auto& job : jobs_) job->stop.store(true, std::memory_order_relaxed);
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

bool TReadAhead::Worth(std::size_t pieceBytes) const {
    return threads_ > 1 && pieceBytes / kMinBlocks >= minBytes_ &&
           pieceBytes <= std::numeric_limits<std::uint32_t>::max();
}

void TReadAhead::Start(std::string_view piece) {
    // A piece no helper is at any more (none can join one that is not open).
    job_ = nullptr;
    for (auto& job : jobs_)
        if (job->users.load(std::memory_order_acquire) == 0) {
            job_ = job.get();
            break;
        }
    if (job_ == nullptr) job_ = jobs_.emplace_back(std::make_unique<TAheadJob>()).get();
    TAheadJob& job = *job_;
    job.bytes.assign(piece);
    // Each block ends just after a line feed (the last at the piece's end):
    // no line and no CR LF is cut, so the lines of the blocks are those of
    // the piece.
    job.count = 0;
    for (std::size_t pos = 0; pos < piece.size(); ++job.count) {
        std::size_t end = piece.size();
        if (piece.size() - pos > minBytes_) {
            const std::size_t lf = piece.find('\n', pos + minBytes_ - 1);
            if (lf != std::string_view::npos) end = lf + 1;
        }
        if (job.count == job.blocks.size()) job.blocks.push_back(std::make_unique<TAheadBlock>());
        TAheadBlock& block = *job.blocks[job.count];
        block.begin = pos;
        block.end = end;
        block.state.store(TAheadBlock::kFree, std::memory_order_relaxed);
        pos = end;
    }
    job.stop.store(false, std::memory_order_relaxed);
    job.prefaulted.store(false, std::memory_order_relaxed);
    job.back.store(static_cast<std::ptrdiff_t>(job.count), std::memory_order_relaxed);
    job.prefault[0] = prefault_[0];
    job.prefault[1] = prefault_[1];
    for (unsigned t = static_cast<unsigned>(helpers_.size()) + 1; t < threads_; ++t) {
        try {
            // A new helper waits for the piece after those already started.
            helpers_.emplace_back([this, seen = generation_] { Help(seen); });
        } catch (const std::system_error&) {
            break;  // no thread to be had: the caller reads the rest itself
        }
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        open_ = &job;
        ++generation_;
    }
    wake_.notify_all();
}

bool TReadAhead::TakeOrWait(std::size_t b) {
    TAheadBlock& block = *job_->blocks[b];
    int state = TAheadBlock::kFree;
    if (block.state.compare_exchange_strong(state, TAheadBlock::kCaller, std::memory_order_acq_rel))
        return true;
    const auto deadline = std::chrono::steady_clock::now() + patience_;
    for (;;) {
        if (state == TAheadBlock::kDone) return false;
        if (state != TAheadBlock::kHelper) return true;  // the helper failed at it
        if (std::chrono::steady_clock::now() >= deadline) {
            // Taken over: the helper's lines, when it is done, are not looked at.
            if (block.state.compare_exchange_strong(state, TAheadBlock::kCaller, std::memory_order_acq_rel))
                return true;
            continue;  // it finished meanwhile
        }
        std::this_thread::yield();
        state = block.state.load(std::memory_order_acquire);
    }
}

void TReadAhead::Finish() {
    job_->stop.store(true, std::memory_order_relaxed);
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = nullptr;
}

void TReadAhead::Help(std::uint64_t seen) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
        if (quit_) return;
        seen = generation_;
        TAheadJob* const job = open_;
        if (job == nullptr) continue;  // the caller is done with it already
        job->users.fetch_add(1, std::memory_order_relaxed);
        lock.unlock();
        Work(*job);
        job->users.fetch_sub(1, std::memory_order_release);
        lock.lock();
    }
}

void TReadAhead::Work(TAheadJob& job) {
    // Blocks from the back, until the caller, which takes them from the
    // front, holds the next one: the blocks taken here are the last ones.
    while (!job.stop.load(std::memory_order_relaxed)) {
        const std::ptrdiff_t b = job.back.fetch_sub(1, std::memory_order_relaxed) - 1;
        if (b < 0) break;
        TAheadBlock& block = *job.blocks[static_cast<std::size_t>(b)];
        int state = TAheadBlock::kFree;
        if (!block.state.compare_exchange_strong(state, TAheadBlock::kHelper, std::memory_order_acq_rel))
            break;
        int result = TAheadBlock::kDone;
        try {
            ParseBlock(job, block);
        } catch (...) {
            result = TAheadBlock::kFailed;  // the caller reads it
        }
        state = TAheadBlock::kHelper;
        if (!block.state.compare_exchange_strong(state, result, std::memory_order_acq_rel))
            break;  // the caller took it over, and holds every block before it
    }
    // While the caller takes the blocks over: the pages it is about to fill,
    // faulted in here rather than on its way.
    if (!job.stop.load(std::memory_order_relaxed) && !job.prefaulted.exchange(true, std::memory_order_relaxed))
        for (const auto& [p, bytes] : job.prefault) bigbuffer::Prefault(p, bytes);
}

void TReadAhead::ParseBlock(const TAheadJob& job, TAheadBlock& block) {
    block.lines.clear();
    const std::string_view piece = job.bytes;
    const char* const base = piece.data();
    platform::ForEachLine(piece.substr(block.begin, block.end - block.begin), [&](std::string_view line) {
        TAheadLine& l = block.lines.emplace_back();
        l.begin = static_cast<std::uint32_t>(line.data() - base);
        l.end = static_cast<std::uint32_t>(line.data() + line.size() - base);
        l.plain = ParsePlainLine(line, l.v);
    });
}

}  // namespace jwread
