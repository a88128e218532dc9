// The saved file's bytes of the output queue, made a chunk at a time (the
// bytes EncodeLines gives for the same lines): here alone, or by worker
// threads that each make every k-th part of the queue while the caller
// writes the chunks out in order. Making the text of the real numbers is
// most of the work of a save.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "JwwMemList.h"
#include "LineEncoder.h"

class TMemChunks {
public:
    // The first n lines of a file.
    TMemChunks(const TMemList& list, std::size_t n, bool utf8, std::size_t chunkBytes)
        : TMemChunks(list, 0, n, utf8, chunkBytes) {}
    // Lines first to last - 1; the byte-order mark (UTF-8) comes first when
    // first is 0.
    TMemChunks(const TMemList& list, std::size_t first, std::size_t last, bool utf8,
               std::size_t chunkBytes);
    // Appends the next bytes, about chunkBytes of them, to chunk; false once
    // they were the last.
    bool Next(std::string& chunk);

private:
    const TMemList& list_;
    platform::TLineEncoder enc_;
    std::size_t last_;
    std::size_t chunkBytes_;
    bool started_;
    std::size_t line_;            // the next line
    TMemList::TPos pos_;          // the next item
    std::uint64_t wideDone_ = 0;  // units of the kWide item at pos_ already written
    std::u16string piece_;
    std::string encoded_;  // the bytes of piece_'s text
};

class TMemChunksParallel {
public:
    // Parts of about partBytes of the pool each; workers 0, or a queue of one
    // part, makes everything on the caller's thread.
    static constexpr std::size_t kPartBytes = std::size_t{512} << 10;
    TMemChunksParallel(const TMemList& list, std::size_t n, bool utf8, std::size_t chunkBytes,
                       unsigned workers, std::size_t partBytes = kPartBytes);
    // Stops the workers, also when not every chunk was taken.
    ~TMemChunksParallel();
    TMemChunksParallel(const TMemChunksParallel&) = delete;
    TMemChunksParallel& operator=(const TMemChunksParallel&) = delete;

    // As TMemChunks::Next. A worker's failure is thrown here.
    bool Next(std::string& chunk);

    // Workers at work (0 when everything is made by the caller).
    std::size_t Workers() const { return workers_.size(); }

private:
    // A worker hands over one chunk at a time and makes the next meanwhile.
    struct TWorker {
        std::thread thread;
        std::mutex mutex;
        std::condition_variable changed;
        std::string slot;
        bool full = false;
        bool partEnds = false;  // the chunk in slot is its part's last
        std::exception_ptr error;
    };
    void Work(TWorker& w, std::size_t firstPart);
    void Stop();

    const TMemList& list_;
    bool utf8_;
    std::size_t chunkBytes_;
    std::vector<std::size_t> parts_;  // part p is lines parts_[p] to parts_[p + 1] - 1
    std::size_t count_ = 0;  // workers meant to run: set before any starts
    std::vector<std::unique_ptr<TWorker>> workers_;
    std::atomic<bool> stop_{false};
    std::size_t part_ = 0;  // the part being handed out
    std::optional<TMemChunks> alone_;
};
