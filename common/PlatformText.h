// The parts of the platform layer that are the same on every OS (internal
// header): reading a file's bytes in pieces and decoding them by the file's
// byte-order mark, UTF-8, and the atomic replace of a file.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "Platform.h"

namespace platform::detail {

// Reads up to size bytes into buf: the number read, 0 at the end, -1 on error.
using ByteSource = std::function<std::ptrdiff_t(char* buf, std::size_t size)>;

// Reads a whole file through read and decodes it by its mark, piece by piece,
// so that the file's bytes are never held whole beside the text. sizeHint is
// the file's size if known (room for the text is made once). Ok, Unreadable
// or Undecodable; on failure text is empty.
ReadStatus ReadAndDecode(const ByteSource& read, std::size_t sizeHint, std::u16string& text,
                         TextEncoding& encoding);

// Decoders that append to out; false on any invalid sequence (out then holds
// a part). Strict UTF-8 refuses overlong forms, surrogates, code points above
// U+10FFFF, stray and missing continuation bytes.
bool AppendFromUtf8(std::string_view bytes, std::u16string& out);
bool AppendFromUtf16(std::string_view bytes, bool bigEndian, std::u16string& out);
// The ANSI code page; defined by each platform file.
bool AppendFromAnsi(std::string_view bytes, std::u16string& out);

// The atomic replace of a file, the same on every OS but for its TempFile: a
// temporary file beside the target with Create(path), Write(bytes) and
// Commit() (which replaces the target whole); dropped uncommitted, it
// disappears.
template <class TempFile>
bool WriteAtomically(const std::u16string& path, std::string_view bytes) {
    TempFile file;
    return file.Create(path) && file.Write(bytes) && file.Commit();
}

template <class TempFile>
bool WriteAtomically(const std::u16string& path, const ChunkProducer& produce) {
    TempFile file;
    if (!file.Create(path)) return false;
    try {
        std::string chunk;
        for (bool more = true; more;) {
            chunk.clear();
            more = produce(chunk);
            if (!file.Write(chunk)) return false;
        }
    } catch (...) {
        return false;  // the temporary file goes with file
    }
    return file.Commit();
}

}  // namespace platform::detail
