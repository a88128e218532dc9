#include "Cp932.h"

namespace cp932 {

bool IsLeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsTrailByte(unsigned char b) {
    return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC);
}

namespace {

constexpr char16_t kKanaFirst = 0xFF61;  // half-width katakana, bytes A1-DF

std::size_t DoubleIndex(unsigned lead, unsigned trail) {
    return (lead - 0x80) * 256 + trail;
}

bool IsSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

Table BuildTable(const NativeDecoder& decode) {
    Table t;
    t.doubleByte.assign(128 * 256, 0);
    t.encode.assign(0x10000, 0);

    for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
        if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
            if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
            char16_t units[4] = {};
            int n = decode(static_cast<unsigned char>(lead),
                           static_cast<unsigned char>(trail), units);
            // Exactly one unit, and one that stands for a character by itself;
            // anything else (refusal, a pair, a replacement the decoder chose
            // to emit as several units) is treated as invalid everywhere.
            if (n != 1 || units[0] == 0 || IsSurrogate(units[0])) continue;
            t.doubleByte[DoubleIndex(lead, trail)] = units[0];
        }
    }

    // Encoding: lowest code first, so single bytes win over double bytes and
    // JIS X 0208 over NEC row 13 over the IBM extensions FA-FC; the NEC-selected
    // duplicates (lead ED, EE) only when nothing else holds the character.
    for (unsigned b = 0xA1; b <= 0xDF; ++b)
        t.encode[kKanaFirst + (b - 0xA1)] = static_cast<std::uint16_t>(b);
    for (int pass = 0; pass < 2; ++pass) {
        for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
            bool necSelected = lead == 0xED || lead == 0xEE;
            if (necSelected != (pass == 1)) continue;
            for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
                char16_t u = t.doubleByte[DoubleIndex(lead, trail)];
                if (u == 0 || u < 0x80 || t.encode[u] != 0) continue;
                t.encode[u] = static_cast<std::uint16_t>(lead * 256 + trail);
            }
        }
    }
    return t;
}

const Table& SystemTable() {
    static const Table table = BuildSystemTable();
    return table;
}

bool AppendDecoded(const Table& table, std::string_view bytes, std::u16string& out) {
    const std::size_t base = out.size();
    out.resize(base + bytes.size());  // never more units than bytes
    char16_t* o = out.data() + base;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* e = p + bytes.size();
    const char16_t* dbl = table.doubleByte.data();
    while (p < e) {
        unsigned b = *p;
        if (b < 0x80) {
            *o++ = static_cast<char16_t>(b);
            ++p;
        } else if (b >= 0xA1 && b <= 0xDF) {
            *o++ = static_cast<char16_t>(kKanaFirst + (b - 0xA1));
            ++p;
        } else {
            // Lead bytes only; a lead byte at the end has no trail byte.
            if (!IsLeadByte(static_cast<unsigned char>(b)) || e - p < 2) return false;
            char16_t u = dbl[DoubleIndex(b, p[1])];  // 0 for every invalid trail
            if (u == 0) return false;
            *o++ = u;
            p += 2;
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
    return true;
}

void Encode(const Table& table, std::string& out, std::u16string_view s) {
    const std::size_t base = out.size();
    out.resize(base + 2 * s.size());  // at most two bytes per code unit
    char* o = out.data() + base;
    const std::uint16_t* enc = table.encode.data();
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        char16_t c = s[i];
        if (c < 0x80) {
            *o++ = static_cast<char>(c);
            ++i;
            continue;
        }
        if (IsSurrogate(c)) {
            // A pair is one character outside the code page: one '?'.
            bool pair = c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF;
            i += pair ? 2 : 1;
            *o++ = '?';
            continue;
        }
        std::uint16_t code = enc[c];
        if (code == 0) {
            *o++ = '?';
        } else if (code < 0x100) {
            *o++ = static_cast<char>(code);
        } else {
            *o++ = static_cast<char>(code >> 8);
            *o++ = static_cast<char>(code & 0xFF);
        }
        ++i;
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

}  // namespace cp932
