// The bytes of a text file of lines (UTF-8 with a byte-order mark, or the
// ANSI code page; CR LF after every line), produced a piece at a time, so
// that a large file never has to be held whole. Pieces joined give exactly
// the bytes of EncodeLines for the same lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class TLineEncoder {
public:
    explicit TLineEncoder(bool utf8) : utf8_(utf8) {}

    bool Utf8() const { return utf8_; }

    // What begins the file: the byte-order mark in UTF-8, nothing otherwise.
    void AppendStart(std::string& out) const;

    // Appends text (no line break). ASCII is the same in both encodings;
    // anything else is encoded as a whole, so a surrogate pair must not be
    // split between two calls (see PieceLength).
    void AppendText(std::string& out, std::u16string_view s) const;

    // One whole line and its CR LF.
    void AppendLine(std::string& out, std::u16string_view line) const;

    static constexpr std::string_view kLineBreak = "\r\n";

    // Most bytes that units code units of text can become.
    std::size_t MaxBytes(std::size_t units) const { return units * (utf8_ ? 3 : 2); }

    // The length of a piece of s of at most max units (at least 1) that can be
    // encoded on its own: the piece never ends between the two halves of a
    // surrogate pair. A pair that does not fit even alone is taken whole.
    static std::size_t PieceLength(std::u16string_view s, std::size_t max);

private:
    bool utf8_;
};

}  // namespace platform
