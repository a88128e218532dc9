// Code page 932 for the platform layer (internal header).
//
// Both builds must read and write the same bytes, yet the system decoders
// differ in their edges and glibc's encoder maps some characters one way. So
// the only thing taken from the system is the meaning of each double-byte
// code, asked once per code; everything else is fixed here:
// - single bytes: 00-7F ASCII, A1-DF half-width katakana (U+FF61..U+FF9F);
//   80, A0 and FD-FF are invalid;
// - a double-byte code (lead 81-9F or E0-FC, trail 40-7E or 80-FC) is valid
//   when the system decodes it to exactly one UTF-16 unit;
// - a character is encoded as the lowest code that decodes to it, codes with
//   lead byte ED or EE last (the IBM extensions FA-FC come first, as Windows
//   writes them); a character without a code becomes one '?', a surrogate
//   pair too.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cp932 {

// A decoder for one double-byte code: writes the UTF-16 units it gives to out
// (room for 4) and returns their number, or -1 when it refuses the code.
using NativeDecoder = std::function<int(unsigned char lead, unsigned char trail, char16_t* out)>;

struct Table {
    // Double-byte codes: index (lead - 0x80) * 256 + trail; 0 = invalid.
    std::vector<char16_t> doubleByte;
    // UTF-16 unit -> code (below 0x100 one byte, else lead * 256 + trail);
    // 0 = no code (also for U+0000, which the ASCII path handles).
    std::vector<std::uint16_t> encode;
};

bool IsLeadByte(unsigned char b);
bool IsTrailByte(unsigned char b);

// Builds the tables from a decoder (the system's, or a test's).
Table BuildTable(const NativeDecoder& decode);

// Defined by the platform file: BuildTable over the system's CP932 decoder
// (iconv, MultiByteToWideChar); no double-byte code is valid when the system
// has no such decoder.
Table BuildSystemTable();

// The tables of the system's decoder, built once on first use (thread-safe).
const Table& SystemTable();

// Appends the decoded bytes to out; false on any invalid sequence (out then
// holds a part).
bool AppendDecoded(const Table& table, std::string_view bytes, std::u16string& out);

// Appends s encoded; one '?' per character without a code.
void Encode(const Table& table, std::string& out, std::u16string_view s);

}  // namespace cp932
