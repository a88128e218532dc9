// The parts of the platform layer that are the same on every OS (internal
// header): decoding a file's bytes by their byte-order mark, and UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "Platform.h"

namespace platform::detail {

// Decodes a whole file's bytes by the mark (ANSI through DecodeAnsi) and
// reports the encoding found; Ok or Undecodable. On failure text is empty.
ReadStatus DecodeFileBytes(std::string_view bytes, std::u16string& text,
                           TextEncoding& encoding);

// Strict UTF-8 (no mark): false on overlong forms, surrogates, code points
// above U+10FFFF, stray or missing continuation bytes.
bool DecodeUtf8(std::string_view bytes, std::u16string& out);

}  // namespace platform::detail
