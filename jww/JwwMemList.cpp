#include "JwwMemList.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "BigBuffer.h"
#include "MyFunc.h"

namespace {

constexpr std::size_t kNumItem = TMemList::kNumItem;
constexpr std::size_t kWideHead = TMemList::kWideHead;

std::size_t AsciiPrefix(std::u16string_view s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] < 0x80) ++i;
    return i;
}

// Pool bytes of a text: its ASCII prefix as it is, the rest as one kWide item.
std::size_t TextBytes(std::u16string_view s) {
    const std::size_t ascii = AsciiPrefix(s);
    const std::size_t rest = s.size() - ascii;
    return ascii + (rest > 0 ? kWideHead + 2 * rest : 0);
}

unsigned char* WriteText(unsigned char* p, std::u16string_view s) {
    const std::size_t ascii = AsciiPrefix(s);
    for (std::size_t i = 0; i < ascii; ++i) *p++ = static_cast<unsigned char>(s[i]);
    const std::uint64_t rest = s.size() - ascii;
    if (rest == 0) return p;
    *p++ = TMemList::kWide;
    std::memcpy(p, &rest, sizeof rest);
    p += sizeof rest;
    std::memcpy(p, s.data() + ascii, 2 * rest);
    return p + 2 * rest;
}

// The end of the item at p.
const unsigned char* SkipItem(const unsigned char* p) {
    switch (*p) {
        case TMemList::kNum:
        case TMemList::kBlankNum: return p + kNumItem;
        case TMemList::kWide: return p + kWideHead + 2 * TMemList::Load<std::uint64_t>(p + 1);
        default: return p + 1;  // an ASCII character or the end mark
    }
}

}  // namespace

// Blocks double from a small first one up to kMaxBlock, so a short queue
// stays small and a long one is a few dozen blocks; a long line gets a block
// of its own size. Large blocks are advised onto huge pages before their
// first touch.
void TMemList::AddBlock(std::size_t n) {
    std::size_t size = blocks_.empty() ? kFirstBlock : std::min(2 * blocks_.back().size, kMaxBlock);
    size = std::max({size, n, nextBlock_});
    TBlock b;
    b.data.reset(new unsigned char[size]);
    b.size = size;
    if (size >= bigbuffer::kAdviceMinBytes) bigbuffer::AdviseHugePages(b.data.get(), size);
    // An empty block is only ever the last one: it is replaced, so that every
    // block before the last holds lines.
    if (!blocks_.empty() && blocks_.back().used == 0)
        blocks_.back() = std::move(b);
    else
        blocks_.push_back(std::move(b));
    nextBlock_ = 0;
}

void TMemList::EndLine(unsigned char* end) {
    *end++ = kEnd;
    TBlock& b = blocks_.back();
    if (marks_.empty() || lines_ - marks_.back().line >= kMarkEvery)
        marks_.push_back(TMark{lines_, TPos{blocks_.size() - 1, b.used}});
    b.used = static_cast<std::size_t>(end - b.data.get());
    ++lines_;
}

TMemList::TPos TMemList::SkipLine(TPos p) const {
    const TBlock& b = blocks_[p.block];
    const unsigned char* q = b.data.get() + p.offset;
    while (*q != kEnd) q = SkipItem(q);
    p.offset = static_cast<std::size_t>(q + 1 - b.data.get());
    // The next line begins in the next block when this one is used up.
    if (p.offset == b.used && p.block + 1 < blocks_.size()) p = TPos{p.block + 1, 0};
    return p;
}

// The last mark at or before line i (i < lines_).
std::vector<TMemList::TMark>::const_iterator TMemList::MarkBefore(std::size_t i) const {
    return std::prev(std::upper_bound(marks_.begin(), marks_.end(), i,
                                      [](std::size_t line, const TMark& m) { return line < m.line; }));
}

TMemList::TPos TMemList::LineStart(std::size_t i) const {
    const auto m = MarkBefore(i);
    TPos p = m->pos;
    for (std::size_t k = i - m->line; k > 0; --k) p = SkipLine(p);
    return p;
}

void TMemList::Truncate(std::size_t n) {
    if (n >= lines_) return;
    const TPos p = LineStart(n);
    blocks_.resize(p.offset == 0 ? p.block : p.block + 1);
    if (p.offset > 0) blocks_.back().used = p.offset;
    lines_ = n;
    marks_.erase(n == 0 ? marks_.begin() : std::next(MarkBefore(n - 1)), marks_.end());
}

// Makes line i the next one to be written: later lines go, missing earlier
// ones become empty.
void TMemList::BeginLine(std::size_t i) {
    if (i >= size_) size_ = i + 1;
    Truncate(i);
    while (lines_ < i) {
        // Room first: the mark of a line is noted only once its bytes have a
        // place, so a failed allocation leaves the list as it was.
        EndLine(Room(1));
    }
}

void TMemList::Put(std::size_t i, std::u16string_view line) {
    BeginLine(i);
    unsigned char* p = Room(TextBytes(line) + 1);
    EndLine(WriteText(p, line));
}

void TMemList::Put(std::size_t i, const TMemRecord& record) {
    BeginLine(i);
    unsigned char* p = Room(record.size + TextBytes(record.tail) + 1);
    if (record.size > 0) std::memcpy(p, record.items, record.size);
    EndLine(WriteText(p + record.size, record.tail));
}

void TMemList::Append(TMemList&& tail) {
    // Every block but the last holds lines, in both lists.
    auto dropEmpty = [](std::vector<TBlock>& blocks) {
        if (!blocks.empty() && blocks.back().used == 0) blocks.pop_back();
    };
    dropEmpty(blocks_);
    dropEmpty(tail.blocks_);
    // Tail's marks, moved on by this list's lines and blocks; the last mark
    // here is within 64 lines of tail's first line.
    const std::size_t base = blocks_.size();
    marks_.reserve(marks_.size() + tail.marks_.size());
    for (const TMark& m : tail.marks_)
        marks_.push_back(TMark{lines_ + m.line, TPos{base + m.pos.block, m.pos.offset}});
    blocks_.reserve(base + tail.blocks_.size());
    for (TBlock& b : tail.blocks_) blocks_.push_back(std::move(b));
    lines_ += tail.lines_;
    size_ = std::max(size_, lines_);
    nextBlock_ = 0;  // room asked for before is no longer the last block's
    Release(tail);
}

std::u16string TMemList::operator[](std::size_t i) const {
    std::u16string s;
    if (i >= lines_) return s;
    const TPos start = LineStart(i);
    char buf[40];
    for (const unsigned char* p = blocks_[start.block].data.get() + start.offset; *p != kEnd; p = SkipItem(p)) {
        std::size_t n = 0;
        switch (*p) {
            case kNum: n = FloatTextTo(buf, Load<double>(p + 1)); break;
            case kBlankNum:
                buf[0] = ' ';
                n = 1 + FloatTextTo(buf + 1, Load<double>(p + 1));
                break;
            case kWide: {
                const auto units = static_cast<std::size_t>(Load<std::uint64_t>(p + 1));
                const std::size_t base = s.size();
                s.resize(base + units);
                std::memcpy(s.data() + base, p + kWideHead, 2 * units);
                break;
            }
            default: s += static_cast<char16_t>(*p); break;
        }
        s.append(buf, buf + n);
    }
    return s;
}

void TMemList::resize(std::size_t n) {
    Truncate(n);
    size_ = n;
}

void TMemList::assign(std::size_t n, std::u16string_view line) {
    Truncate(0);
    size_ = n;
    for (std::size_t i = 0; i < n; ++i) Put(i, line);
}

void TMemList::shrink_to_fit() {
    while (!blocks_.empty() && blocks_.back().used == 0) blocks_.pop_back();
    if (!blocks_.empty() && blocks_.back().used < blocks_.back().size) {
        TBlock& b = blocks_.back();
        std::unique_ptr<unsigned char[]> fitted(new unsigned char[b.used]);
        std::memcpy(fitted.get(), b.data.get(), b.used);
        b.data = std::move(fitted);
        b.size = b.used;
    }
    blocks_.shrink_to_fit();
    marks_.shrink_to_fit();
    nextBlock_ = 0;
}

std::size_t TMemList::PoolBytes() const {
    std::size_t n = 0;
    for (const TBlock& b : blocks_) n += b.used;
    return n;
}

std::size_t TMemList::capacity() const {
    const std::size_t room = blocks_.empty() ? 0 : blocks_.back().size - blocks_.back().used;
    return lines_ + std::max(room, nextBlock_) / kRecordBytes;
}

void TMemList::reserve(std::size_t n) {
    if (n <= capacity()) return;
    // The next block is made that large; nothing is allocated before a line
    // needs it.
    nextBlock_ = (n - lines_) * kRecordBytes;
    marks_.reserve(n / kMarkEvery + 1);
}

std::vector<std::size_t> TMemList::Parts(std::size_t n, std::size_t bytes) const {
    std::vector<std::size_t> parts{0};
    // Bytes of the pool before each block, then before each noted line.
    std::vector<std::size_t> before(blocks_.size() + 1, 0);
    for (std::size_t b = 0; b < blocks_.size(); ++b) before[b + 1] = before[b] + blocks_[b].used;
    std::size_t partStart = 0;
    for (std::size_t k = 1; k < marks_.size() && marks_[k].line < n; ++k) {
        const std::size_t at = before[marks_[k].pos.block] + marks_[k].pos.offset;
        if (at - partStart >= bytes) {
            parts.push_back(marks_[k].line);
            partStart = at;
        }
    }
    parts.push_back(n);
    return parts;
}
