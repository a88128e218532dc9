// Builds one output record: ASCII keywords and numbers go into a small char
// buffer (no allocation per field), and the record is widened to UTF-16 once.
#pragma once

#include <cstddef>
#include <string>

#include "MyFunc.h"

namespace jwrec {

class RecordText {
public:
    RecordText& Lit(const char* s) {
        while (*s != '\0') buf_[n_++] = *s++;
        return *this;
    }
    RecordText& Ch(char c) {
        buf_[n_++] = c;
        return *this;
    }
    RecordText& Num(double x) {
        n_ += FloatTextTo(buf_ + n_, x);
        return *this;
    }
    // A blank, then the number.
    RecordText& SNum(double x) { return Ch(' ').Num(x); }
    RecordText& Int(int v) {
        n_ += IntTextTo(buf_ + n_, v);
        return *this;
    }
    // Uppercase hexadecimal of v as an unsigned 32-bit number, no leading zeros.
    RecordText& Hex(int v) {
        auto u = static_cast<unsigned>(v);
        char tmp[8];
        int k = 0;
        do {
            tmp[k++] = "0123456789ABCDEF"[u & 0xFu];
            u >>= 4;
        } while (u != 0);
        while (k > 0) buf_[n_++] = tmp[--k];
        return *this;
    }

    std::u16string Str() const { return Str(nullptr, 0); }
    // The record followed by a UTF-16 tail (a text, a font name).
    std::u16string Str(const std::u16string& tail) const {
        return Str(tail.data(), tail.size());
    }

private:
    std::u16string Str(const char16_t* tail, std::size_t tn) const {
        // Built from the bytes in one pass (no zero fill first); every byte
        // here is ASCII.
        const auto* b = reinterpret_cast<const unsigned char*>(buf_);
        if (tn == 0) return std::u16string(b, b + n_);
        std::u16string s;
        s.reserve(n_ + tn);
        s.append(b, b + n_);
        s.append(tail, tn);
        return s;
    }

    // The longest record: a keyword and eight numbers of at most 32 bytes each.
    char buf_[8 * 33 + 16];
    std::size_t n_ = 0;
};

}  // namespace jwrec
