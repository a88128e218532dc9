// UTF-8 <-> UTF-16 at the edges (terminal output, tests).
#include "MyFunc.h"

#include <cstdint>

// Encodes each code unit, or each valid surrogate pair, as one to four bytes. A surrogate without
// its partner becomes a single '?', so the output's length can differ from the input's.
std::string Utf16To8(std::u16string_view s) {
    std::string out;
    // The reservation fits ASCII text exactly; any other text grows past it.
    out.reserve(s.size());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone surrogate has no UTF-8 form.
            if (c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
                // Pair example: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written
                // below as the four bytes F0 9F 98 80.
                c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
                ++i;
            } else {
                out.push_back('?');
                continue;
            }
        }
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Strict: overlong forms, encoded surrogates, values above U+10FFFF and cut
// sequences are all invalid. On failure out is left empty.
bool Utf8To16(std::string_view s, std::u16string& out) {
    out.clear();
    out.reserve(s.size());
    const std::size_t n = s.size();
    std::size_t i = 0;
    auto cont = [&](std::size_t k) {
        return k < n && (static_cast<unsigned char>(s[k]) & 0xC0) == 0x80;
    };
    while (i < n) {
        const unsigned b0 = static_cast<unsigned char>(s[i]);
        if (b0 < 0x80) {
            out.push_back(static_cast<char16_t>(b0));
            ++i;
            continue;
        }
        std::uint32_t c;
        std::size_t len;
        std::uint32_t min;
        // Lead bytes C0 and C1 are refused, since they could only start overlong two-byte forms.
        // F5 and above would exceed U+10FFFF. A stray continuation byte (80 to BF) as the lead
        // also falls to the else branch.
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            len = 2; c = b0 & 0x1F; min = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            len = 3; c = b0 & 0x0F; min = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            len = 4; c = b0 & 0x07; min = 0x10000;
        } else {
            out.clear();
            return false;
        }
        for (std::size_t k = 1; k < len; ++k) {
            // cont checks the bound, so a sequence cut off by the end of the input fails here
            // instead of reading past it.
            if (!cont(i + k)) {
                out.clear();
                return false;
            }
            c = (c << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        }
        // min catches the overlong three- and four-byte forms that the lead-byte ranges let
        // through: E0 80 80 decodes to 0, which is below 0x800.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            out.clear();
            return false;
        }
        // Example: U+1F600 less 0x10000 is 0xF600, which gives D83D and DE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += len;
    }
    return true;
}
