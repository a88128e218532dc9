// The parsing of plain line records ahead of the reader, on helper threads
// (JwwReader.cpp takes what they found in file order). A piece of bytes is cut
// into blocks, each ending after a line feed; the caller reads blocks from the
// front as the one-thread reader does, the helpers take blocks from the back
// and note for each line of theirs where it lies and, for a plain line record,
// its four numbers. Nothing a helper does depends on any state of the model,
// so the caller's join gives what the one-thread reader gives, for any number
// of threads.
//
// The caller never waits long for a helper: the helpers read a copy of the
// piece, so the caller may hand the piece back while one is still at it, and
// a block a helper has not finished when the caller reaches it is read by the
// caller itself after a short wait. A helper that lost its core (the machine
// is shared) costs the caller one block at most, not a piece.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace jwread {

// The usual line record, four plain reals and nothing else: its numbers, as
// the one-thread reader takes them from the bytes (ToFloatPlain). False for
// any other line, also for one with a field read as 0.
bool ParsePlainLine(std::string_view line, double (&v)[4]);

// One line of a block as a helper saw it: its bytes within the piece, and
// its numbers when it is a plain line record.
struct TAheadLine {
    std::uint32_t begin;
    std::uint32_t end;
    bool plain;
    double v[4];
};

struct TAheadBlock {
    enum : int { kFree, kHelper, kDone, kFailed, kCaller };
    std::size_t begin = 0, end = 0;  // bytes of the piece
    std::atomic<int> state{kFree};
    std::vector<TAheadLine> lines;   // kDone: every line of the block
};

// One piece as the helpers see it. A helper that is late keeps its piece
// (users) while the caller goes on to the next; a piece is used again only
// once no helper is at it.
struct TAheadJob {
    std::atomic<int> users{0};
    std::string bytes;  // the piece, copied
    std::vector<std::unique_ptr<TAheadBlock>> blocks;
    std::size_t count = 0;
    std::atomic<std::ptrdiff_t> back{0};  // blocks [0, back) not taken from the back yet
    std::atomic<bool> stop{false};
    std::pair<void*, std::size_t> prefault[2] = {};
    std::atomic<bool> prefaulted{false};
};

// The helpers of one OpenTempFile, started on the first piece that is worth
// it and stopped at the end of the read.
class TReadAhead {
public:
    // threads: in all, the caller's included; minBytes: bytes a block holds
    // at least (it ends after the next line feed); patience: how long the
    // caller waits for a block a helper is at before it reads it itself.
    TReadAhead(unsigned threads, std::size_t minBytes, std::chrono::microseconds patience);
    ~TReadAhead();
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // Whether a piece of this size is shared at all: eight blocks or more,
    // and no line offset beyond 32 bits.
    bool Worth(std::size_t pieceBytes) const;

    // Memory the caller will fill soon (range k of two), faulted in by a
    // helper once it has read its blocks of the next piece started.
    void PrefaultLater(int k, std::pair<void*, std::size_t> range) { prefault_[k] = range; }
    // Cuts piece into blocks and lets the helpers at a copy of it (starting
    // them the first time).
    void Start(std::string_view piece);
    std::size_t Blocks() const { return job_->count; }
    const TAheadBlock& Block(std::size_t b) const { return *job_->blocks[b]; }
    // Block b for the caller: true when it is the caller's to read (no
    // helper took it, a helper failed at it, or one was too slow); false when
    // a helper's lines are ready in it. Called for b = 0, 1, ... in order.
    bool TakeOrWait(std::size_t b);
    // The helpers leave the piece (those at a block finish it unseen).
    void Finish();

private:
    void Help(std::uint64_t seen);
    static void Work(TAheadJob& job);
    static void ParseBlock(const TAheadJob& job, TAheadBlock& block);

    unsigned threads_;
    std::size_t minBytes_;
    std::chrono::microseconds patience_;
    std::vector<std::thread> helpers_;
    std::vector<std::unique_ptr<TAheadJob>> jobs_;  // every job made, to be used again
    TAheadJob* job_ = nullptr;                      // the caller's present piece
    std::pair<void*, std::size_t> prefault_[2] = {};

    std::mutex mutex_;
    std::condition_variable wake_;     // helpers: a new piece, or the end
    TAheadJob* open_ = nullptr;        // the piece helpers may still join
    std::uint64_t generation_ = 0;     // pieces started
    bool quit_ = false;
};

}  // namespace jwread
