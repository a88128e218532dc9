// The parts of the platform layer that are the same on every OS (internal
// header): reading a file's bytes in pieces and decoding them by the file's
// byte-order mark, and UTF-8.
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
// or Undecodable; on failure text is empty. looks as for ReadTextFile.
ReadStatus ReadAndDecode(const ByteSource& read, std::size_t sizeHint, std::u16string& text,
                         TextEncoding& encoding, Unmarked* looks = nullptr);
// The same, handing the bytes to sink piece by piece (see ReadTextPieces).
ReadStatus ReadPieces(const ByteSource& read, std::size_t sizeHint, const TextSink& sink,
                      TextEncoding& encoding, Unmarked* looks = nullptr);

// Decoders that append to out; false on any invalid sequence (out then holds
// a part). Strict UTF-8 refuses overlong forms, surrogates, code points above
// U+10FFFF, stray and missing continuation bytes.
bool AppendFromUtf8(std::string_view bytes, std::u16string& out);
bool AppendFromUtf16(std::string_view bytes, bool bigEndian, std::u16string& out);
// The ANSI code page; defined by each platform file.
bool AppendFromAnsi(std::string_view bytes, std::u16string& out);

}  // namespace platform::detail
