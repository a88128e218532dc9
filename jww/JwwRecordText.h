// Builds one output record in the queue's own form (JwwMemList.h) in a small
// buffer on the stack: keywords and integers as ASCII text, real numbers as
// their values. SendMem copies it into the queue as it is; the real numbers
// become text only when the queue is saved or read back.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "JwwMemList.h"
#include "MyFunc.h"

namespace jwrec {

class RecordText {
public:
    // ASCII only.
    RecordText& Lit(const char* s) {
        while (*s != '\0') Ch(*s++);
        return *this;
    }
    RecordText& Ch(char c) {
        assert(static_cast<unsigned char>(c) < 0x80);
        buf_[n_++] = static_cast<unsigned char>(c);
        return *this;
    }
    RecordText& Num(double x) { return Value(TMemList::kNum, x); }
    // A blank, then the number.
    RecordText& SNum(double x) { return Value(TMemList::kBlankNum, x); }
    // Integers are written out at once: their text is short and quick to make.
    RecordText& Int(int v) {
        assert(n_ + 12 <= sizeof buf_);
        n_ += IntTextTo(reinterpret_cast<char*>(buf_ + n_), v);
        return *this;
    }
    // Uppercase hexadecimal of v as an unsigned 32-bit number, no leading zeros.
    RecordText& Hex(int v) {
        auto u = static_cast<std::uint32_t>(v);
        char tmp[8];
        int k = 0;
        do {
            tmp[k++] = "0123456789ABCDEF"[u & 0xFu];
            u >>= 4;
        } while (u != 0);
        while (k > 0) buf_[n_++] = static_cast<unsigned char>(tmp[--k]);
        return *this;
    }

    // The record for SendMem (it refers to this buffer).
    TMemRecord Str() const { return TMemRecord{buf_, n_, {}}; }
    // The record followed by a UTF-16 tail (a text, a font name).
    TMemRecord Str(const std::u16string& tail) const { return TMemRecord{buf_, n_, tail}; }

private:
    template <class T>
    RecordText& Value(unsigned char code, T v) {
        assert(n_ + 1 + sizeof v <= sizeof buf_);
        buf_[n_] = code;
        std::memcpy(buf_ + n_ + 1, &v, sizeof v);
        n_ += 1 + sizeof v;
        return *this;
    }

    // The longest record: a keyword and eight real numbers (75 bytes), or
    // seven and an integer.
    unsigned char buf_[96];
    std::size_t n_ = 0;
};

}  // namespace jwrec
