// Byte-order marks, UTF-8 and UTF-16, line splitting and line encoding: the
// same on every OS. The ANSI code page itself lives in the platform files.
#include "PlatformText.h"

#include "BigBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "LineEncoder.h"

namespace platform {

namespace {

bool IsHigh(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLow(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

namespace detail {

bool AppendFromUtf8(std::string_view bytes, std::u16string& out) {
    const std::size_t base = out.size();
    out.resize(base + bytes.size());  // never more units than bytes
    char16_t* o = out.data() + base;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* e = p + bytes.size();
    while (p < e) {
        // Runs of ASCII eight bytes at a time: most of every file.
        while (e - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, 8);
            if (w & 0x8080808080808080ULL) break;
            for (int k = 0; k < 8; ++k) o[k] = p[k];
            o += 8;
            p += 8;
        }
        if (p == e) break;
        const unsigned b = *p;
        if (b < 0x80) {
            *o++ = static_cast<char16_t>(b);
            ++p;
            continue;
        }
        auto cont = [&](std::ptrdiff_t k) { return (p[k] & 0xC0) == 0x80; };
        if (b < 0xC2) return false;  // stray continuation byte, or overlong C0/C1
        if (b < 0xE0) {
            if (e - p < 2 || !cont(1)) return false;
            *o++ = static_cast<char16_t>((b & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if (b < 0xF0) {
            if (e - p < 3 || !cont(1) || !cont(2)) return false;
            const unsigned cp = (b & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
            *o++ = static_cast<char16_t>(cp);
            p += 3;
        } else if (b < 0xF5) {
            if (e - p < 4 || !cont(1) || !cont(2) || !cont(3)) return false;
            const unsigned cp = (b & 0x07) << 18 | (p[1] & 0x3F) << 12 |
                                (p[2] & 0x3F) << 6 | (p[3] & 0x3F);
            if (cp < 0x10000 || cp > 0x10FFFF) return false;
            *o++ = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
            *o++ = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            p += 4;
        } else {
            return false;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return true;
}

bool AppendFromUtf16(std::string_view bytes, bool bigEndian, std::u16string& out) {
    if (bytes.size() % 2 != 0) return false;
    const std::size_t base = out.size();
    const std::size_t n = bytes.size() / 2;
    out.resize(base + n);
    char16_t* o = out.data() + base;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const int hi = bigEndian ? 0 : 1;
    for (std::size_t i = 0; i < n; ++i)
        o[i] = static_cast<char16_t>(p[2 * i + hi] << 8 | p[2 * i + (1 - hi)]);
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = o[i];
        if (c < 0xD800 || c > 0xDFFF) continue;
        if (!IsHigh(c) || i + 1 == n || !IsLow(o[i + 1])) return false;
        ++i;
    }
    return true;
}

namespace {

// Where a piece of the file may be cut so that each side decodes alone: just
// after the last line feed. Byte 0A is never part of a multi-byte sequence in
// UTF-8 or in the double-byte code pages, and the unit 000A never part of a
// surrogate pair. Returns 0 when the piece holds no line feed.
std::size_t CutAfterLastLineFeed(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
        const char lo = encoding == TextEncoding::Utf16LE ? '\n' : '\0';
        const char hi = encoding == TextEncoding::Utf16LE ? '\0' : '\n';
        for (std::size_t i = bytes.size() & ~std::size_t{1}; i >= 2; i -= 2)
            if (bytes[i - 2] == lo && bytes[i - 1] == hi) return i;
        return 0;
    }
    const std::size_t lf = bytes.rfind('\n');
    return lf == std::string_view::npos ? 0 : lf + 1;
}

// What the bytes of a file without a mark resemble, gathered piece by piece
// (each piece ends after a line feed, so no UTF-8 sequence is cut).
class TUnmarkedLook {
public:
    void See(std::string_view piece) {
        // Both scans stop early on the usual file (no zero byte at all).
        if (!nonAscii_)
            nonAscii_ = std::any_of(piece.begin(), piece.end(),
                                    [](char b) { return static_cast<unsigned char>(b) >= 0x80; });
        if (std::memchr(piece.data(), 0, piece.size()) != nullptr)
            for (std::size_t i = 0; i < piece.size(); ++i)
                if (piece[i] == 0) ++zeros_[(offset_ + i) & 1];
        offset_ += piece.size();
        if (utf8_ && nonAscii_) {
            std::u16string scratch;
            utf8_ = AppendFromUtf8(piece, scratch);
        }
    }
    Unmarked Verdict() const {
        // Text in UTF-16 holds a zero byte in most of its units, nearly
        // always in the same half; text in a code page holds none. Zero
        // bytes in both halves alike are a program or other binary data.
        const std::uint64_t units = offset_ / 2;
        const std::uint64_t most = std::max(zeros_[0], zeros_[1]);
        const std::uint64_t fewest = std::min(zeros_[0], zeros_[1]);
        if (units > 0 && most * 4 >= units && fewest * 16 <= most) return Unmarked::Utf16;
        if (units > 0 && fewest * 64 >= units) return Unmarked::Binary;
        return utf8_ && nonAscii_ ? Unmarked::Utf8 : Unmarked::Ansi;
    }

private:
    std::uint64_t offset_ = 0;
    std::uint64_t zeros_[2] = {0, 0};
    bool nonAscii_ = false;
    bool utf8_ = true;
};

ReadStatus ReadInPieces(const ByteSource& read, const TextSink& sink, std::size_t sizeHint,
                        TextEncoding& encoding, TUnmarkedLook& look) {
    std::string buf(std::size_t{1} << 20, '\0');
    std::size_t have = 0;  // bytes in buf not yet handed over
    bool markSeen = false;
    for (;;) {
        if (have == buf.size()) buf.resize(buf.size() * 2);  // one very long line
        const std::ptrdiff_t n = read(buf.data() + have, buf.size() - have);
        if (n < 0) return ReadStatus::Unreadable;
        const bool end = n == 0;
        have += static_cast<std::size_t>(n);
        std::size_t start = 0;
        if (!markSeen) {
            if (have < 3 && !end) continue;  // the mark may still be coming
            const std::string_view head(buf.data(), have);
            auto starts = [&](std::string_view mark) { return head.substr(0, mark.size()) == mark; };
            if (starts("\xEF\xBB\xBF")) {
                encoding = TextEncoding::Utf8Bom;
                start = 3;
            } else if (starts("\xFF\xFE")) {
                encoding = TextEncoding::Utf16LE;
                start = 2;
            } else if (starts("\xFE\xFF")) {
                encoding = TextEncoding::Utf16BE;
                start = 2;
            }
            markSeen = true;
        }
        const std::string_view rest(buf.data() + start, have - start);
        const std::size_t cut = end ? rest.size() : CutAfterLastLineFeed(rest, encoding);
        if (encoding == TextEncoding::Ansi) look.See(rest.substr(0, cut));
        if (cut > 0 && !sink(TextPiece{rest.substr(0, cut), encoding, sizeHint}))
            return ReadStatus::Undecodable;
        if (end) return ReadStatus::Ok;
        // Keep what follows the cut (the UTF-16 text stays at even offsets).
        const std::size_t used = start + cut;
        std::memmove(buf.data(), buf.data() + used, have - used);
        have -= used;
    }
}

// Runs read(sink) with a sink that decodes every piece onto text, made room
// for once; text is left empty unless the whole file was read.
template <class Read>
ReadStatus DecodeWhole(std::u16string& text, const Read& read) {
    text.clear();
    const ReadStatus status = read(TextSink([&text](const TextPiece& piece) {
        // Never more units than bytes; a large text goes on huge pages.
        if (text.empty()) bigbuffer::ReserveAdvised(text, piece.fileBytes);
        return AppendDecodedText(piece.bytes, piece.encoding, text);
    }));
    if (status != ReadStatus::Ok) {
        text.clear();
        text.shrink_to_fit();
    }
    return status;
}

}  // namespace

ReadStatus ReadPieces(const ByteSource& read, std::size_t sizeHint, const TextSink& sink,
                      TextEncoding& encoding, Unmarked* looks) {
    encoding = TextEncoding::Ansi;
    TUnmarkedLook look;
    ReadStatus status = ReadStatus::Unreadable;
    try {
        status = ReadInPieces(read, sink, sizeHint, encoding, look);
    } catch (const std::bad_alloc&) {
        status = ReadStatus::Unreadable;  // too large to hold
    }
    if (looks) *looks = look.Verdict();
    return status;
}

ReadStatus ReadAndDecode(const ByteSource& read, std::size_t sizeHint, std::u16string& text,
                         TextEncoding& encoding, Unmarked* looks) {
    return DecodeWhole(text, [&](const TextSink& sink) {
        return ReadPieces(read, sizeHint, sink, encoding, looks);
    });
}

}  // namespace detail

bool AppendDecodedText(std::string_view bytes, TextEncoding encoding, std::u16string& out) {
    switch (encoding) {
    case TextEncoding::Utf8Bom: return detail::AppendFromUtf8(bytes, out);
    case TextEncoding::Utf16LE: return detail::AppendFromUtf16(bytes, false, out);
    case TextEncoding::Utf16BE: return detail::AppendFromUtf16(bytes, true, out);
    case TextEncoding::Ansi: break;
    }
    return detail::AppendFromAnsi(bytes, out);
}

ReadStatus ReadTextFile(const std::u16string& path, std::u16string& text,
                        TextEncoding& encoding, Unmarked* looks) {
    return detail::DecodeWhole(text, [&](const TextSink& sink) {
        return ReadTextPieces(path, sink, encoding, looks);
    });
}

void AppendUtf8(std::string& out, std::u16string_view s) {
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned c = s[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (IsHigh(s[i]) && i + 1 < n && IsLow(s[i + 1])) {
            const unsigned cp = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            out += static_cast<char>(0xF0 | cp >> 18);
            out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            ++i;
        } else {
            out += '?';
        }
    }
}

std::string EncodeLines(const std::vector<std::u16string>& lines, std::size_t n,
                        bool utf8) {
    if (n > lines.size()) n = lines.size();
    // Room for the worst case up front (two bytes per unit in CP932, three in
    // UTF-8), so that the output never moves while it grows.
    std::size_t bound = (utf8 ? 3 : 0) + 2 * n;
    for (std::size_t i = 0; i < n; ++i) {
        const std::u16string& line = lines[i];
        bound += line.size();
        for (char16_t c : line) bound += c < 0x80 ? 0 : utf8 ? 2 : 1;
    }
    std::string out;
    out.reserve(bound);
    const TLineEncoder enc(utf8);
    enc.AppendStart(out);
    for (std::size_t i = 0; i < n; ++i) enc.AppendLine(out, lines[i]);
    return out;
}

std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
    const std::size_t n = text.size();
    // Count first, so that a file of millions of lines fills one allocation.
    std::size_t count = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        if (c == u'\n' || (c == u'\r' && (i + 1 == n || text[i + 1] != u'\n'))) ++count;
    }
    std::vector<std::u16string_view> lines;
    lines.reserve(count + 1);
    ForEachLine(text, [&lines](std::u16string_view line) { lines.push_back(line); });
    return lines;
}

}  // namespace platform
