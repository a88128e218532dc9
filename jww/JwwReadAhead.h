// The parsing of plain line records ahead of the reader, on helper threads
// (JwwReader.cpp takes what they found in file order). A piece of bytes is cut
// into blocks, each ending after a line feed; the caller reads blocks from the
// front as the one-thread reader does, the helpers take blocks from the back
// and note for each line of theirs where it lies and, for a plain line record,
// its four numbers. Nothing a helper does depends on any state of the model,
// so the caller's join gives what the one-thread reader gives, for any number
// of threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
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

// The helpers of one OpenTempFile, started on the first piece that is worth
// it and stopped at the end of the read.
class TReadAhead {
public:
    // threads: in all, the caller's included; minBytes: bytes a block holds
    // at least (it ends after the next line feed).
    TReadAhead(unsigned threads, std::size_t minBytes);
    ~TReadAhead();
    TReadAhead(const TReadAhead&) = delete;
    TReadAhead& operator=(const TReadAhead&) = delete;

    // Whether a piece of this size is shared at all: four blocks or more,
    // and no line offset beyond 32 bits.
    bool Worth(std::size_t pieceBytes) const;

    // Cuts piece into blocks and lets the helpers at it (starting them the
    // first time). The piece must stay as it is until Finish.
    void Start(std::string_view piece);
    std::size_t Blocks() const { return count_; }
    TAheadBlock& Block(std::size_t b) { return *blocks_[b]; }
    // Block b for the caller: true when it is the caller's to read (no
    // helper took it, or the helper failed); false when a helper's lines
    // are ready in it. Called for b = 0, 1, ... in order.
    bool TakeOrWait(std::size_t b);
    // Memory the caller will fill soon (range k of two), faulted in by a
    // helper once it has read its blocks of the piece to come. Set before
    // Start.
    void PrefaultLater(int k, std::pair<void*, std::size_t> range) { prefault_[k] = range; }
    // Stops the helpers and waits until none looks at the piece any more.
    void Finish();

private:
    void Help(std::uint64_t seen);
    void ParseBlock(TAheadBlock& block) const;

    unsigned threads_;
    std::size_t minBytes_;
    std::vector<std::thread> helpers_;
    std::vector<std::unique_ptr<TAheadBlock>> blocks_;
    std::size_t count_ = 0;
    std::string_view piece_;

    std::mutex mutex_;
    std::condition_variable wake_;     // helpers: a new piece, or the end
    std::condition_variable idle_;     // caller: no helper at the piece
    std::uint64_t generation_ = 0;     // pieces started
    unsigned busy_ = 0;                // helpers at the present piece
    bool quit_ = false;
    std::atomic<std::ptrdiff_t> back_{0};  // blocks [0, back_) not taken from the back yet
    std::atomic<bool> stop_{false};
    std::pair<void*, std::size_t> prefault_[2] = {};
    std::atomic<bool> prefaulted_{false};
};

}  // namespace jwread
