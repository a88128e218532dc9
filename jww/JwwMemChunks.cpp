/*
 * Turns the queue's pool into the saved file's bytes, chunk by chunk, in line order. TMemChunks
 * keeps its place between calls to Next: the next line, the pool position of the next item, and
 * how many units of a wide text are already written. So ASCII runs and wide text can be cut across
 * chunks, while numbers and line ends are written whole. TMemChunksParallel cuts the lines into
 * parts with Parts, and worker w makes parts w, w + count_, and so on, one chunk at a time into
 * its slot. The caller's Next takes slots in turn, moving to the next worker when a part's last
 * chunk is taken. When there is one part, no workers, or no thread could start, a single
 * TMemChunks does it all on the caller's thread.
 */
#include "JwwMemChunks.h"

#include <algorithm>
#include <cstring>

#include "MyFunc.h"

TMemChunks::TMemChunks(const TMemList& list, std::size_t first, std::size_t last, bool utf8,
                       std::size_t chunkBytes)
    : list_(list),
      enc_(utf8),
      last_(last),
      chunkBytes_(std::max<std::size_t>(chunkBytes, 1)),
      started_(first != 0),
      line_(first) {
    // Lines from lines_ on are written as empty without reading pos_, so pos_ is only needed for a
    // stored first line.
    if (first < list.lines_) pos_ = list.LineStart(first);
}

bool TMemChunks::Next(std::string& chunk) {
    if (!started_) {
        enc_.AppendStart(chunk);
        started_ = true;
    }
    // Each step below writes at most kSlack bytes past the limit, except a
    // piece of text, which goes through the string itself.
    constexpr std::size_t kSlack = 64;
    std::size_t o = chunk.size();
    const std::size_t limit = o + chunkBytes_;
    // Every step starts below limit, so the slack keeps end marks and number text inside the
    // string.
    chunk.resize(limit + kSlack);
    char* out = chunk.data();
    while (line_ < last_ && o < limit) {
        if (line_ >= list_.lines_) {  // a line never put: empty
            out[o++] = '\r';
            out[o++] = '\n';
            ++line_;
            continue;
        }
        const TMemList::TBlock& block = list_.blocks_[pos_.block];
        const unsigned char* p = block.data.get() + pos_.offset;
        if (*p < 0x80) {  // ASCII characters, as many as fit
            const unsigned char* q = p;
            // The run also halts at any item byte or end mark, which are all 0x80 or more, so it
            // never crosses a line's end.
            const unsigned char* stop = p + (limit - o);
            while (q < stop && *q < 0x80) ++q;
            std::memcpy(out + o, p, static_cast<std::size_t>(q - p));
            o += static_cast<std::size_t>(q - p);
            pos_.offset += static_cast<std::size_t>(q - p);
            continue;
        }
        switch (*p) {
            case TMemList::kEnd:
                out[o++] = '\r';
                out[o++] = '\n';
                ++line_;
                // Matches SkipLine: a used-up block sends the next line to the start of the next
                // block, while the last block stays put.
                if (++pos_.offset == block.used && pos_.block + 1 < list_.blocks_.size())
                    pos_ = TMemList::TPos{pos_.block + 1, 0};
                break;
            // Both number items are kNumItem bytes long; the blank form only adds a space first.
            case TMemList::kBlankNum: out[o++] = ' '; [[fallthrough]];
            case TMemList::kNum:
                o += FloatTextTo(out + o, TMemList::Load<double>(p + 1));
                pos_.offset += TMemList::kNumItem;
                break;
            default: {  // kWide: as much as fits, never half a surrogate pair
                const auto units = TMemList::Load<std::uint64_t>(p + 1);
                const unsigned char* text = p + TMemList::kWideHead + 2 * wideDone_;
                const std::uint64_t left = units - wideDone_;
                // This is the count of units whose encoding surely fits the room left; it is at
                // least 1, so every step makes progress.
                const std::size_t fit = std::max<std::size_t>((limit - o) / enc_.MaxBytes(1), 1);
                // One unit more than fits, so that the cut can see a pair.
                const auto look = static_cast<std::size_t>(std::min<std::uint64_t>(left, fit + 1));
                piece_.resize(look);
                std::memcpy(piece_.data(), text, 2 * look);
                const std::size_t take = platform::TLineEncoder::PieceLength(piece_, fit);
                // Encoded beside the chunk, then copied in: shrinking the
                // chunk to append and growing it back would zero-fill up to
                // a whole chunk after every text.
                encoded_.clear();
                enc_.AppendText(encoded_, std::u16string_view(piece_).substr(0, take));
                if (o + encoded_.size() + kSlack > chunk.size()) {  // a pair that did not fit
                    chunk.resize(o + encoded_.size() + kSlack);
                    // The resize may move the buffer, so out must be fetched again.
                    out = chunk.data();
                }
                std::memcpy(out + o, encoded_.data(), encoded_.size());
                o += encoded_.size();
                wideDone_ += take;
                // Until every unit is out, pos_ stays on the item's head and the next step resumes
                // at wideDone_.
                if (wideDone_ == units) {
                    pos_.offset += TMemList::kWideHead + 2 * static_cast<std::size_t>(units);
                    wideDone_ = 0;
                }
                break;
            }
        }
    }
    // Drops the unused slack.
    chunk.resize(o);
    return line_ < last_;
}

TMemChunksParallel::TMemChunksParallel(const TMemList& list, std::size_t n, bool utf8,
                                       std::size_t chunkBytes, unsigned workers, std::size_t partBytes)
    : list_(list), utf8_(utf8), chunkBytes_(chunkBytes), parts_(list.Parts(n, partBytes)) {
    // Parts includes both 0 and n, so for {0, 100, 200} there are 2 parts.
    const std::size_t parts = parts_.size() - 1;
    count_ = static_cast<std::size_t>(workers) < parts ? workers : parts;
    if (parts > 1 && count_ > 0) {
        try {
            for (std::size_t w = 0; w < count_; ++w) {
                workers_.push_back(std::make_unique<TWorker>());
                TWorker& worker = *workers_.back();
                // unique_ptr keeps each TWorker at a fixed address while workers_ grows, and
                // count_ is fixed before any thread reads it as its stride.
                worker.thread = std::thread([this, &worker, w] { Work(worker, w); });
            }
            return;
        } catch (...) {
            Stop();  // no thread to be had: everything on this one
        }
    }
    alone_.emplace(list, n, utf8, chunkBytes);
}

TMemChunksParallel::~TMemChunksParallel() { Stop(); }

void TMemChunksParallel::Stop() {
    stop_ = true;
    for (auto& w : workers_) {
        {
            std::lock_guard<std::mutex> lock(w->mutex);
        }
        w->changed.notify_all();
        if (w->thread.joinable()) w->thread.join();
    }
    workers_.clear();
}

// Worker k makes parts k, k + workers, ...
void TMemChunksParallel::Work(TWorker& w, std::size_t firstPart) {
    try {
        std::string chunk;
        for (std::size_t p = firstPart; p + 1 < parts_.size(); p += count_) {
            TMemChunks part(list_, parts_[p], parts_[p + 1], utf8_, chunkBytes_);
            for (bool more = true; more;) {
                chunk.clear();
                more = part.Next(chunk);
                std::unique_lock<std::mutex> lock(w.mutex);
                w.changed.wait(lock, [&] { return !w.full || stop_; });
                if (stop_) return;
                // The swap hands over the buffer without copying, and the old slot's buffer is
                // reused for the next chunk.
                w.slot.swap(chunk);
                w.full = true;
                w.partEnds = !more;
                lock.unlock();
                w.changed.notify_all();
            }
        }
    } catch (...) {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.error = std::current_exception();
        // Marking the slot full wakes the caller, which then rethrows.
        w.full = true;
        w.changed.notify_all();
    }
}

bool TMemChunksParallel::Next(std::string& chunk) {
    if (alone_) return alone_->Next(chunk);
    // Part p is made by worker p % count_, the same stride Work uses.
    TWorker& w = *workers_[part_ % count_];
    std::unique_lock<std::mutex> lock(w.mutex);
    w.changed.wait(lock, [&] { return w.full; });
    if (w.error) std::rethrow_exception(w.error);
    if (chunk.empty())
        chunk.swap(w.slot);
    else
        chunk += w.slot;
    w.full = false;
    if (w.partEnds) ++part_;
    lock.unlock();
    w.changed.notify_all();
    // With parts_ {0, 100, 200}, the last part's final chunk makes part_ 2, and 3 is not less than
    // 3, so false.
    return part_ + 1 < parts_.size();
}
