// The storage of the output queue (t_Mem): the records waiting to be saved.
//
// A large run queues millions of records, most of them a keyword and a few
// numbers. Kept as one string each they cost several times the size of the
// file; here they share a pool of large byte blocks, and a real number is
// kept as its value and becomes text only when the queue is saved (the same
// function makes the same text then). Any line can still be read back as
// text.
//
// The pool holds each line as a sequence of items and an end mark:
//   bytes 00-7F   an ASCII character, as it is
//   kNum          a double (8 bytes), written as FloatText writes it
//   kBlankNum     a blank, then a double
//   kWide         UTF-16 text: its length in units (8 bytes), then the units;
//                 it runs from the line's first character that is not ASCII
//                 to the line's end, the part that the encoding converts
//   kEnd          the end of the line
// Values are copied in the machine's byte order; the pool never leaves the
// process. A line lies within one block, and blocks are never moved, so the
// pool grows without copying and without a moment of twice the memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A record as RecordText builds it: items of the pool without the end mark,
// then a text (ASCII or not) that ends the line.
struct TMemRecord {
    const unsigned char* items = nullptr;
    std::size_t size = 0;
    std::u16string_view tail;
};

class TMemList {
public:
    enum : unsigned char {
        kEnd = 0x80,
        kNum = 0x81,
        kBlankNum = 0x82,
        kWide = 0x83,
    };
    static constexpr std::size_t kNumItem = 1 + sizeof(double);
    static constexpr std::size_t kWideHead = 1 + sizeof(std::uint64_t);
    // A value of the pool, wherever it lies.
    template <class T>
    static T Load(const unsigned char* p) {
        T v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }

    TMemList() = default;
    TMemList(TMemList&&) noexcept = default;
    TMemList& operator=(TMemList&&) noexcept = default;

    // The length in the sense of the block rule (GrowByBlock below); lines
    // that were never put are empty.
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Line i as text ("" for a line never put).
    std::u16string operator[](std::size_t i) const;

    // Sets the length. Lines from n on are dropped.
    void resize(std::size_t n);
    void clear() { resize(0); }
    // n lines, each the same text.
    void assign(std::size_t n, std::u16string_view line);
    // Frees the room of blocks past the last line.
    void shrink_to_fit();
    void swap(TMemList& other) noexcept {
        blocks_.swap(other.blocks_);
        marks_.swap(other.marks_);
        std::swap(lines_, other.lines_);
        std::swap(size_, other.size_);
        std::swap(nextBlock_, other.nextBlock_);
    }
    // Releases the storage, as Release does for the model's lists.
    friend void Release(TMemList& list) { TMemList().swap(list); }

    // Room for about n records of a keyword and a few numbers (counting those
    // held): a large emission then fills one block.
    std::size_t capacity() const;
    void reserve(std::size_t n);

    // Sets line i (the length grows to i + 1 if shorter). Lines after i are
    // dropped: the queue is written from its start, line by line.
    void Put(std::size_t i, std::u16string_view line);
    void Put(std::size_t i, const TMemRecord& record);

    // Moves tail's lines after the last line held, without copying them:
    // tail's blocks join this list's. The length grows only to the lines
    // held; tail is left empty.
    void Append(TMemList&& tail);

    // Lines held in the pool (at most size()), and the pool's bytes in use.
    std::size_t Stored() const { return lines_; }
    std::size_t PoolBytes() const;

    // Where the first n lines may be cut into parts of about `bytes` bytes of
    // the pool each: ascending line numbers from 0 to n.
    std::vector<std::size_t> Parts(std::size_t n, std::size_t bytes) const;

private:
    friend class TMemChunks;

    struct TBlock {
        std::unique_ptr<unsigned char[]> data;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    // Where a line starts: block and offset.
    struct TPos {
        std::size_t block = 0;
        std::size_t offset = 0;
    };
    struct TMark {
        std::size_t line = 0;
        TPos pos;
    };

    // A line's start is noted at least every 64 lines, so reading line i
    // walks at most 63 lines; saving walks the pool from its start anyway.
    // The marks of a list appended are taken over as they are, so they need
    // not fall on multiples of 64.
    static constexpr std::size_t kMarkEvery = 64;
    // A record of a keyword and four numbers takes 37 bytes.
    static constexpr std::size_t kRecordBytes = 40;
    static constexpr std::size_t kFirstBlock = std::size_t{64} << 10;
    static constexpr std::size_t kMaxBlock = std::size_t{32} << 20;

    // Room for a line of n bytes; the line must then be written there whole.
    unsigned char* Room(std::size_t n) {
        if (blocks_.empty() || blocks_.back().size - blocks_.back().used < n) AddBlock(n);
        return blocks_.back().data.get() + blocks_.back().used;
    }
    void AddBlock(std::size_t n);
    void EndLine(unsigned char* end);
    void BeginLine(std::size_t i);
    std::vector<TMark>::const_iterator MarkBefore(std::size_t i) const;
    TPos LineStart(std::size_t i) const;
    // The position after the line that starts at p.
    TPos SkipLine(TPos p) const;
    void Truncate(std::size_t n);

    std::vector<TBlock> blocks_;
    std::vector<TMark> marks_;  // ascending lines, the first line's first
    std::size_t lines_ = 0;
    std::size_t size_ = 0;
    std::size_t nextBlock_ = 0;  // size asked for by reserve, else 0
};

// The block rule of every list (GrowByBlock in JwwGaibu.h), for the queue: the
// count is raised first; when the new count n satisfies n mod 1000 = 1 the
// length becomes n + 999, and also when the list is shorter than the count.
inline void GrowByBlock(TMemList& list, int count) {
    if (count % 1000 == 1 || static_cast<long long>(list.size()) < count)
        list.resize(static_cast<std::size_t>(count) + 999);
}
