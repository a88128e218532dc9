// Code page 932 as the platform layer reads and writes it: the same bytes on
// every build, no silent replacement on reading, one '?' per character that
// cannot be written.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Cp932.h"
#include "Platform.h"

namespace {

std::string Hex(std::string_view bytes) {
    std::string s;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    return s;
}

std::string Bytes(unsigned code) {
    std::string s;
    if (code > 0xFF) s += static_cast<char>(code >> 8);
    s += static_cast<char>(code & 0xFF);
    return s;
}

std::string Encode(std::u16string_view s) {
    std::string out;
    platform::AppendAnsi(out, s);
    return out;
}

}  // namespace

// Every double-byte code the table accepts decodes to one character that is
// written back as a code decoding to the same character.
TEST(Cp932, EveryValidDoubleByteCodeRoundTrips) {
    int valid = 0;
    for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
        if (!cp932::IsLeadByte(static_cast<unsigned char>(lead))) continue;
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            const std::string bytes = Bytes(lead << 8 | trail);
            std::u16string text;
            const bool ok = platform::DecodeAnsi(bytes, text);
            if (!cp932::IsTrailByte(static_cast<unsigned char>(trail))) {
                EXPECT_FALSE(ok) << Hex(bytes);
                continue;
            }
            if (!ok) continue;
            ++valid;
            ASSERT_EQ(text.size(), 1u) << Hex(bytes);
            const std::string again = Encode(text);
            ASSERT_EQ(again.size(), 2u) << Hex(bytes) << "-> " << Hex(again);
            std::u16string back;
            ASSERT_TRUE(platform::DecodeAnsi(again, back)) << Hex(again);
            EXPECT_EQ(back, text) << Hex(bytes) << "-> " << Hex(again);
            // A duplicate is written as a lower code, unless it is an
            // NEC-selected copy, which gives way to any other code.
            const unsigned written = static_cast<unsigned char>(again[0]) << 8 |
                                     static_cast<unsigned char>(again[1]);
            if (written != (lead << 8 | trail) && lead != 0xED && lead != 0xEE) {
                EXPECT_LT(written, lead << 8 | trail) << Hex(bytes);
            }
            EXPECT_NE(written >> 8, 0xEDu);
            EXPECT_NE(written >> 8, 0xEEu);
        }
    }
    // JIS X 0208, NEC row 13, both copies of the IBM extensions and the user
    // area: what Windows decodes for code page 932. A system decoder that knows
    // fewer (or more) codes would make the two builds read files differently.
    EXPECT_EQ(valid, 9604);
}

// Characters 932 holds twice are written with one fixed code: the lowest,
// except that the NEC-selected copies (lead ED, EE) give way to the IBM codes.
TEST(Cp932, DuplicatesAreWrittenAsWindowsWritesThem) {
    struct Case { unsigned read, written; };
    const Case cases[] = {
        {0xED40, 0xFA5C},  // 纊: NEC-selected IBM -> IBM
        {0xEEEF, 0xFA40},  // small roman one: NEC-selected IBM -> IBM
        {0xEEF9, 0x81CA},  // fullwidth not sign: -> JIS X 0208
        {0xFA54, 0x81CA},
        {0xFA4A, 0x8754},  // roman one: IBM -> NEC row 13
        {0x8790, 0x81E0},  // approximately equal: NEC row 13 -> JIS X 0208
        {0xFA5B, 0x81E6},  // because
        {0x82A0, 0x82A0},  // hiragana a: only one code
    };
    for (const Case& c : cases) {
        std::u16string text;
        ASSERT_TRUE(platform::DecodeAnsi(Bytes(c.read), text)) << std::hex << c.read;
        EXPECT_EQ(Hex(Encode(text)), Hex(Bytes(c.written))) << std::hex << c.read;
    }
}

// The codes where decoders of "Shift_JIS" and of 932 part ways must read as
// Windows reads them.
TEST(Cp932, DecodesLikeWindows) {
    struct Case { std::string bytes; std::u16string text; };
    const Case cases[] = {
        {"\x81\x5F", u"\uFF3C"},  // fullwidth reverse solidus
        {"\x81\x60", u"\uFF5E"},  // fullwidth tilde
        {"\x81\x61", u"\u2225"},  // parallel to
        {"\x81\x7C", u"\uFF0D"},  // fullwidth hyphen-minus
        {"\x81\x5C", u"\u2015"},  // horizontal bar
        {"\x81\x91", u"\uFFE0"},
        {"\x81\x92", u"\uFFE1"},
        {"\x81\xCA", u"\uFFE2"},
        {"\x5C\x7E", u"\\~"},
        {"\xB1\xDF\xA1", u"\uFF71\uFF9F\uFF61"},  // half-width katakana
        {"\xF0\x40\xF9\xFC", u"\uE000\uE757"},    // user area
        {"\x82\xA0\x41\x88\x9F", u"\u3042A\u4E9C"},
        {"", u""},
    };
    for (const Case& c : cases) {
        std::u16string text;
        ASSERT_TRUE(platform::DecodeAnsi(c.bytes, text)) << Hex(c.bytes);
        EXPECT_EQ(text, c.text) << Hex(c.bytes);
        EXPECT_EQ(Hex(Encode(text)), Hex(c.bytes));
    }
}

TEST(Cp932, InvalidSequencesFailTheWholeText) {
    const std::string cases[] = {
        "\x80", "\xA0", "\xFD", "\xFE", "\xFF",  // single bytes without a character
        "abc\x81",                               // lead byte at the end
        std::string("\x82\x00", 2),              // not a trail byte
        "\x81\x7F", "\x81\x3F", "\x81\xFD",
        "\x85\x40",  // lead byte whose row is empty
        "\xEB\x40",
        "\x81\xAD",  // unassigned code in an assigned row
        "\xA0\x82\xA0", "\x82\xA0\x80",
    };
    for (const std::string& bytes : cases) {
        std::u16string text;
        EXPECT_FALSE(platform::DecodeAnsi(bytes, text)) << Hex(bytes);
    }
}

// Windows with WC_NO_BEST_FIT_CHARS writes '?' for these; glibc's encoder
// maps them one way to look-alikes that read back as other characters.
TEST(Cp932, CharactersWithoutACodeBecomeOneQuestionMark) {
    struct Case { std::u16string text; std::string bytes; };
    const Case cases[] = {
        {u"\u00A5", "?"}, {u"\u00AC", "?"}, {u"\u00A2", "?"}, {u"\u00A3", "?"},
        {u"\u203E", "?"}, {u"\u2014", "?"}, {u"\u2016", "?"}, {u"\u2212", "?"},
        {u"\u301C", "?"}, {u"\u00E9", "?"}, {u"\uFFFD", "?"}, {u"\u0080", "?"},
        {u"a\U0001F600b", "a?b"},          // a pair is one character
        {u"\U00020B9F", "?"},              // CJK extension B, also a pair
        {u"x\xD800y", "x?y"},              // lone high surrogate
        {u"x\xDC00", "x?"},                // lone low surrogate
        {u"\xD800\xD800\xDC00", "??"},     // high then a pair
        {u"\xDC00\xD800", "??"},           // reversed pair
        {u"\u3042\u00A5\u3044", "\x82\xA0?\x82\xA2"},
    };
    for (const Case& c : cases) EXPECT_EQ(Hex(Encode(c.text)), Hex(c.bytes));
}

// The rules of the tables, apart from any system decoder.
TEST(Cp932, TableRulesWithAGivenDecoder) {
    const cp932::Table t = cp932::BuildTable(
        [](unsigned char lead, unsigned char trail, char16_t* out) -> int {
            const unsigned code = lead << 8 | trail;
            switch (code) {
            case 0x8140: out[0] = u'\u3000'; return 1;
            case 0x8141: out[0] = 0xD83D; out[1] = 0xDE00; return 2;  // two units
            case 0x8142: out[0] = 0xD800; return 1;                   // lone surrogate
            case 0x8143: out[0] = 0; return 1;
            case 0xED40: out[0] = u'\u4E00'; return 1;
            case 0xFA40: out[0] = u'\u4E00'; return 1;
            case 0xEE40: out[0] = u'\u4E01'; return 1;  // only an NEC-selected code
            case 0x8144: out[0] = u'\uFF71'; return 1;  // same as single byte B1
            default: return -1;
            }
        });
    std::u16string text = u"x";
    EXPECT_TRUE(cp932::AppendDecoded(t, "\x81\x40\xED\x40\xEE\x40", text));
    EXPECT_EQ(text, u"x\u3000\u4E00\u4E01");
    for (const char* bad : {"\x81\x41", "\x81\x42", "\x81\x43", "\x81\x45"})
        EXPECT_FALSE(cp932::AppendDecoded(t, bad, text)) << Hex(bad);
    std::string out;
    cp932::Encode(t, out, u"\u4E00\u4E01\uFF71\u3000");
    EXPECT_EQ(Hex(out), Hex("\xFA\x40\xEE\x40\xB1\x81\x40"));
}
