// Integers and reals to and from text: the grammar of the readers, the
// general format of the writer, and both checked against independent
// references (strtod, snprintf with decimal string rounding).
#include <gtest/gtest.h>

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <string>

#include "MyFunc.h"
#include "TestSupport.h"

namespace {

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::string Narrow(const std::u16string& s) { return Utf16To8(s); }

std::uint64_t Bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

double FromBits(std::uint64_t b) {
    double x;
    std::memcpy(&x, &b, sizeof x);
    return x;
}

int BothToInt(const std::u16string& s) {
    const int a = ToInt(s);
    EXPECT_EQ(a, ToIntView(s)) << Narrow(s);
    return a;
}

double BothToFloat(const std::u16string& s) {
    const double a = ToFloat(s);
    EXPECT_EQ(Bits(a), Bits(ToFloatView(s))) << Narrow(s);
    return a;
}

// --- ToInt ---------------------------------------------------------------

struct IntCase {
    const char* text;
    int value;
};

TEST(ToInt, TableOfForms) {
    const IntCase cases[] = {
        {"12", 12}, {"+12", 12}, {"012", 12}, {"   12", 12}, {"-7", -7},
        {"0", 0}, {"-0", 0}, {"0000000000000000000012", 12},
        {"$1F", 31}, {"x1F", 31}, {"X1f", 31}, {"0x1f", 31}, {"0X1F", 31},
        {"-$10", -16}, {"+$10", 16}, {"-0x10", -16},
        {"$FFFFFFFF", -1}, {"$7FFFFFFF", 2147483647}, {"$80000000", -2147483647 - 1},
        {"-$FFFFFFFF", 1}, {"-$80000000", -2147483647 - 1},
        {"$0FFFFFFFF", -1},      // nine digits, eight significant
        {"$000000010", 16},
        {"$100000000", 0},       // nine significant digits
        {"$1FFFFFFFF", 0},
        {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {"2147483648", 0}, {"-2147483649", 0}, {"4294967296", 0},
        {"99999999999999999999", 0}, {"-99999999999999999999", 0},
        // Anything after the digits, or no digits at all.
        {"12 ", 0}, {"1.5", 0}, {"1E3", 0}, {"-", 0}, {"+", 0}, {" ", 0}, {"", 0},
        {"$", 0}, {"x", 0}, {"0x", 0}, {"-$", 0}, {"$G", 0}, {"0x1G", 0}, {"$-1", 0},
        {"\t12", 0}, {"- 5", 0}, {"+-5", 0}, {"--5", 0}, {"12a", 0}, {"0b101", 0},
        {"$ 1", 0}, {"00x1", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(BothToInt(Ascii(c.text)), c.value) << '"' << c.text << '"';
}

TEST(ToInt, OneHexDigitAfterDollar) {
    const char* digits = "0123456789ABCDEF";
    for (int d = 0; d < 16; ++d) {
        EXPECT_EQ(BothToInt(u"$" + std::u16string(1, char16_t(digits[d]))), d);
        EXPECT_EQ(BothToInt(u"$" + std::u16string(1, char16_t(std::tolower(digits[d])))), d);
    }
}

TEST(ToInt, NonAsciiDigitsAreNotDigits) {
    EXPECT_EQ(BothToInt(u"\uFF11\uFF12"), 0);  // full-width 12
    EXPECT_EQ(BothToInt(u"12\u3000"), 0);
    EXPECT_EQ(BothToInt(u"\u3000" u"12"), 0);    // only U+0020 is skipped
    EXPECT_EQ(BothToInt(std::u16string(u"1\0" u"2", 3)), 0);
}

TEST(IntText, DecimalWithoutGroupingAndRoundTrips) {
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {-1, "-1"}, {1000000, "1000000"},
        {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"},
    };
    for (const auto& [n, text] : cases) {
        EXPECT_EQ(IntText(n), Ascii(text));
        char buf[12];
        const std::size_t len = IntTextTo(buf, n);
        EXPECT_EQ(std::string(buf, len), text);
        EXPECT_EQ(ToInt(IntText(n)), n);
    }
}

// --- ToFloat -------------------------------------------------------------

struct FloatCase {
    const char* text;
    double value;
};

TEST(ToFloat, TableOfForms) {
    const FloatCase cases[] = {
        {"12", 12}, {"12.0", 12}, {"12.", 12}, {"+12", 12}, {"  12", 12}, {"0012.500", 12.5},
        {"-0.5", -0.5}, {"-.5", -0.5}, {".5", 0.5},
        {"1E3", 1000}, {"1e+3", 1000}, {"1000", 1000}, {"1e-0", 1}, {"1E0003", 1000},
        {"1.5E-3", 0.0015}, {"-1.5e-3", -0.0015}, {"0.1", 0.1}, {"123456.789", 123456.789},
        {"1234.5", 1234.5}, {"-87.125", -87.125},
        // Valid, empty mantissa.
        {".", 0}, {"E5", 0}, {"-.", 0}, {"+e-7", 0}, {".e1", 0},
        // Invalid.
        {"1,5", 0}, {"$10", 0}, {"1e", 0}, {"1e+", 0}, {"1e-", 0}, {"e", 0}, {"12 ", 0}, {"", 0},
        {"-", 0}, {"+", 0}, {" ", 0}, {"\t1", 0}, {"1.5.2", 0}, {"1..5", 0}, {"0x10", 0},
        {"inf", 0}, {"INF", 0}, {"nan", 0}, {"1e5.5", 0}, {"1 e5", 0}, {"- 1", 0}, {"1d5", 0},
        {"++1", 0}, {"1e++5", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BothToFloat(Ascii(c.text)), c.value) << '"' << c.text << '"';
    EXPECT_EQ(BothToFloat(u"\uFF11"), 0);
    EXPECT_EQ(BothToFloat(u"1\u00B7" u"5"), 0);
    EXPECT_EQ(BothToFloat(std::u16string(u"1\0", 2)), 0);
}

// The reader's report of numbers read as 0 rests on this: a zero, or a real
// below the smallest double, is no loss; anything else read as 0 is.
TEST(IsZeroText, ZerosAreToldFromTextReadAsZero) {
    for (const char* zero : {"0", "-0", "+0.000", "  0", "0.", ".0", "0e5", "0E-7", "$0", "$00", "0x0",
                             "X0", "1e-400", "-2.5E-999"})
        EXPECT_TRUE(IsZeroText(Ascii(zero))) << zero;
    for (const char* lost : {"", " ", ".", "-", "nan", "inf", "1e400", "1e+400", "0.0.0", "0e", "1e",
                             "0x", "$", "$0G", "12 ", "0,0"})
        EXPECT_FALSE(IsZeroText(Ascii(lost))) << lost;
    std::string huge(401, '0');
    huge[0] = '1';
    EXPECT_FALSE(IsZeroText(Ascii(huge)));  // beyond any double
}

TEST(ToFloat, CorrectlyRoundedAtTheHardPlaces) {
    const FloatCase cases[] = {
        {"9007199254740993", 9007199254740992.0},     // tie, to even
        {"9007199254740995", 9007199254740996.0},
        {"9007199254740993.0000000000000000001", 9007199254740994.0},
        {"0.1000000000000000055511151231257827021181583404541015625", 0.1},
        {"2.2250738585072014e-308", std::numeric_limits<double>::min()},
        {"1.7976931348623157e308", std::numeric_limits<double>::max()},
        {"0.000000000000000000000000000000000000000000000000000001e54", 1},
        {"100000000000000000000000000000000e-32", 1},
        {"4.9406564584124654e-324", std::numeric_limits<double>::denorm_min()},
        {"3e-324", std::numeric_limits<double>::denorm_min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Bits(BothToFloat(Ascii(c.text))), Bits(c.value)) << c.text;
    // The largest double written out in full, and with a fraction after it.
    const std::string max = "17976931348623157" + std::string(292, '0');
    EXPECT_EQ(BothToFloat(Ascii(max)), std::numeric_limits<double>::max());
    EXPECT_EQ(BothToFloat(Ascii(max + ".99999")), std::numeric_limits<double>::max());
    EXPECT_EQ(BothToFloat(Ascii(max + "0")), 0.0);  // ten times too large
}

TEST(ToFloat, BeyondRangeReadsAsZeroAndUnderflowAsNearestDouble) {
    // Too large for a double: not a number of ours, so 0.
    for (const char* t : {"1e309", "-1e309", "1.7976931348623159e308", "1e99999999999999999999",
                          "0.0000001e400", "123456789e999999"})
        EXPECT_EQ(Bits(BothToFloat(Ascii(t))), Bits(0.0)) << t;
    // Too small: the nearest double, zero of the same sign or a subnormal.
    EXPECT_EQ(Bits(BothToFloat(u"1e-400")), Bits(0.0));
    EXPECT_EQ(Bits(BothToFloat(u"-1e-400")), Bits(-0.0));
    EXPECT_EQ(Bits(BothToFloat(u"2e-324")), Bits(0.0));
    EXPECT_EQ(Bits(BothToFloat(u"1e-99999999999999999999")), Bits(0.0));
    EXPECT_EQ(BothToFloat(u"1e-310"), std::strtod("1e-310", nullptr));
    EXPECT_EQ(BothToFloat(u"-2.5e-320"), -std::strtod("2.5e-320", nullptr));
}

// Random texts of the grammar (beside the sign), long and short, against
// the C library's correctly rounded strtod.

// A text of the number grammar's shape: sign (0 none, 1 '-', 2 '+'), up to 40
// digits before and after an optional point, an optional exponent up to
// maxExponent. pick(lo, hi) gives a random number in [lo, hi].
template <class Pick>
std::string NumberShapedText(Pick& pick, int sign, int maxExponent) {
    std::string s;
    if (sign == 1) s += '-';
    if (sign == 2) s += '+';
    const int intDigits = pick(0, 3) == 0 ? pick(0, 40) : pick(0, 8);
    const int fracDigits = pick(0, 3) == 0 ? pick(0, 40) : pick(0, 10);
    for (int k = 0; k < intDigits; ++k) s += char('0' + pick(0, 9));
    if (fracDigits > 0 || pick(0, 1)) s += '.';
    for (int k = 0; k < fracDigits; ++k) s += char('0' + pick(0, 9));
    if (pick(0, 1)) {
        s += pick(0, 1) ? 'e' : 'E';
        const int r = pick(0, 2);
        if (r == 1) s += '-';
        if (r == 2) s += '+';
        s += std::to_string(pick(0, 3) == 0 ? pick(0, maxExponent) : pick(0, 25));
    }
    return s;
}

// A digit before the exponent, which the grammar needs.
bool HasMantissaDigits(const std::string& s) {
    return s.substr(0, s.find_first_of("eE")).find_first_of("0123456789") != std::string::npos;
}

TEST(ToFloat, MatchesStrtodOnRandomTexts) {
    std::mt19937_64 rng(20240611);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int t = 0; t < 200000; ++t) {
        const std::string s = NumberShapedText(pick, pick(0, 3) == 0 ? pick(0, 1) + 1 : 0, 340);
        if (!HasMantissaDigits(s)) continue;
        errno = 0;
        double expect = std::strtod(s.c_str(), nullptr);
        if (std::isinf(expect)) expect = 0.0;  // beyond the range of a double
        ASSERT_EQ(Bits(BothToFloat(Ascii(s))), Bits(expect)) << s;
    }
}

// The reader's byte road must give ToFloatView's bits wherever it answers,
// and leave every form it does not read exactly alike to the full grammar.
TEST(ToFloatPlain, SameBitsAsToFloatViewOrDeclines) {
    auto same = [](const std::string& s) {
        double v = 0;
        const bool taken = ToFloatPlain(s, v);
        if (taken) {
            EXPECT_EQ(Bits(v), Bits(ToFloatView(Ascii(s)))) << '"' << s << '"';
        }
        return taken;
    };
    for (const char* t : {"12", "-0.5", ".5", "-.5", "5.", "+12", "+.5", "+5.", "1E3", "1e+3", "1E0003",
                          "1.5E-3", "-87.125", "0012.500", "9007199254740993", "1e-310", "-2.5e-320",
                          "2.2250738585072011e-308", "1.7976931348623157e308",
                          "0.1000000000000000055511151231257827021181583404541015625"})
        EXPECT_TRUE(same(t)) << t;
    // Blanks, signs without a number, no digits, zeros (noted by the
    // reader), beyond the range, words and hex the grammar refuses.
    for (const char* t : {"", "+", "-", ".", "-.", "+.", " 12", "12 ", "\t1", "0", "-0", "+0.000", "0e5",
                          "1e-400", "-1e-400", "2e-324", "1e309", "-1e309", "1.7976931348623159e308",
                          "inf", "-inf", "+inf", "INF", "nan", "-nan", "infinity", "0x10", "-0x1p3", "$10",
                          "+-5", "-+5", "--5", "++5", "1e", "1e+", "e5", "E5", ".e1", "1,5", "1.5.2",
                          "1..5", "1e5.5", "1d5", "1 e5"})
        EXPECT_FALSE(same(t)) << t;
    EXPECT_FALSE(same(std::string("1\0", 2)));

    // Grammar-shaped texts with some damage, the writer's texts, full
    // precision texts and subnormals.
    std::mt19937_64 rng(515);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::uniform_int_distribution<std::uint64_t> anyBits;
    int wellFormed = 0, taken = 0;
    for (int t = 0; t < 100000; ++t) {
        const int sign = pick(0, 3);
        std::string s = NumberShapedText(pick, sign == 1 || sign == 2 ? sign : 0, 400);
        const bool damaged = pick(0, 9) == 0;
        if (damaged) s.insert(static_cast<std::size_t>(pick(0, static_cast<int>(s.size()))), 1, " x.e-+$"[pick(0, 6)]);
        const bool took = same(s);
        if (!damaged && HasMantissaDigits(s)) {
            ++wellFormed;
            taken += took ? 1 : 0;
        }
        char buf[40];
        const double x = FromBits(anyBits(rng));
        same(std::string(buf, FloatTextTo(buf, x)));
        same(std::string(buf, static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%.17g", x))));
        const double sub = FromBits(anyBits(rng) & 0x800FFFFFFFFFFFFFull);
        same(std::string(buf, static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%.*e", pick(0, 20), sub))));
    }
    // Most usual texts take the road (zeros, overflow and underflow do not).
    EXPECT_GT(taken, wellFormed * 8 / 10);
}

// --- FloatText -----------------------------------------------------------

// Independent reference: 18 significant digits from snprintf, rounded at the
// 15th by decimal string arithmetic, then laid out by string operations.
std::string ReferenceFloatText(double x) {
    if (std::isnan(x)) return "NAN";
    if (std::isinf(x)) return x < 0 ? "-INF" : "INF";
    if (x == 0) return "0";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17e", std::fabs(x));
    std::string digits = std::string(1, buf[0]) + std::string(buf + 2, 17);
    int exp = std::atoi(std::strchr(buf, 'e') + 1);
    const bool up = digits[15] >= '5';
    digits.resize(15);
    if (up) {
        int k = 14;
        while (k >= 0 && digits[k] == '9') digits[k--] = '0';
        if (k < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++exp;
        } else {
            ++digits[k];
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int E = exp + 1;
    std::string body;
    if (E > 15 || E < -3) {
        body = digits.substr(0, 1);
        if (digits.size() > 1) body += "." + digits.substr(1);
        body += "E" + std::to_string(E - 1);
    } else if (E <= 0) {
        body = "0." + std::string(-E, '0') + digits;
    } else {
        std::string padded = digits;
        if (padded.size() < std::size_t(E)) padded.append(E - padded.size(), '0');
        body = padded.substr(0, E);
        if (padded.size() > std::size_t(E)) body += "." + padded.substr(E);
    }
    return (x < 0 ? "-" : "") + body;
}

std::string FloatTextAscii(double x) {
    char buf[32];
    const std::size_t n = FloatTextTo(buf, x);
    return std::string(buf, n);
}

struct TextCase {
    double value;
    const char* text;
};

TEST(FloatText, TableOfValues) {
    const TextCase cases[] = {
        {1, "1"}, {-2.5, "-2.5"}, {0.5, "0.5"}, {100, "100"}, {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
        {0.0001, "0.0001"}, {0.000123, "0.000123"}, {0.00001, "1E-5"}, {0.0000123, "1.23E-5"},
        {1.5e-7, "1.5E-7"}, {1e15 - 1, "999999999999999"}, {1e15, "1E15"}, {1e20, "1E20"},
        {0.0, "0"}, {-0.0, "0"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {-std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {1234.5, "1234.5"}, {-87.125, "-87.125"}, {12345678901234.5, "12345678901234.5"},
        {123456789012345678.0, "1.23456789012346E17"}, {1e100, "1E100"}, {-1e-100, "-1E-100"},
        {0.1234567890123456, "0.123456789012346"}, {100000, "100000"}, {1.25e14, "125000000000000"},
        // Rounding carries across the threshold; the thresholds apply after it.
        {999999999999999.5, "1E15"}, {999999999999999.4, "999999999999999"},
        {std::nextafter(0.0001, 0.0), "0.0001"}, {0.00009999999999999995, "0.0001"},
        {0.000099999999999999, "9.9999999999999E-5"},
        // The 18-digit expansion rounds up to ...500 here, so the 15th digit
        // goes up although the exact value lies below the halfway point.
        {0.6373255508444855, "0.637325550844486"}, {0.004103815667277925, "0.00410381566727793"},
        // Subnormals and the ends of the range.
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
        {std::numeric_limits<double>::min(), "2.2250738585072E-308"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {-std::numeric_limits<double>::max(), "-1.79769313486232E308"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Narrow(FloatText(c.value)), c.text) << std::hexfloat << c.value;
        EXPECT_EQ(FloatTextAscii(c.value), c.text) << std::hexfloat << c.value;
        EXPECT_EQ(ReferenceFloatText(c.value), c.text) << "reference disagrees with the table";
    }
}

// Random doubles of every magnitude: raw bit patterns (subnormals, NaN and
// infinities included), decimal-looking values that take the short road,
// and neighbours of powers of ten where the exponent form switches.
TEST(FloatText, MatchesReferenceOnRandomDoubles) {
    std::mt19937_64 rng(987654321);
    std::uniform_int_distribution<std::uint64_t> anyBits;
    auto check = [](double x) {
        ASSERT_EQ(FloatTextAscii(x), ReferenceFloatText(x)) << std::hexfloat << x;
    };
    for (int t = 0; t < 300000; ++t) check(FromBits(anyBits(rng)));
    // Raw bits again, with the exponent drawn from 1e-7 .. 1e17, where most
    // coordinates are.
    for (int t = 0; t < 300000; ++t) {
        const std::uint64_t exponent = std::uniform_int_distribution<std::uint64_t>(1023 - 24, 1023 + 57)(rng);
        const std::uint64_t bits = (anyBits(rng) & 0x800FFFFFFFFFFFFFull) | (exponent << 52);
        check(FromBits(bits));
    }
    for (int t = 0; t < 300000; ++t) {
        // 1 to 17 significant digits, exponent -330 .. 310.
        const int digits = std::uniform_int_distribution<int>(1, 17)(rng);
        std::string m;
        for (int k = 0; k < digits; ++k)
            m += char('0' + std::uniform_int_distribution<int>(k == 0 ? 1 : 0, 9)(rng));
        const int e = t % 4 == 0 ? std::uniform_int_distribution<int>(-330, 310)(rng)
                                 : std::uniform_int_distribution<int>(-25, 20)(rng);
        const std::string s = m + "e" + std::to_string(e);
        const double x = std::strtod(s.c_str(), nullptr);
        check(t % 2 ? -x : x);
    }
    for (int p = -330; p <= 309; ++p) {
        const double x = std::strtod(("1e" + std::to_string(p)).c_str(), nullptr);
        double lo = x, hi = x;
        for (int k = 0; k < 40; ++k) {
            check(lo);
            check(hi);
            lo = std::nextafter(lo, 0.0);
            hi = std::nextafter(hi, HUGE_VAL);
        }
    }
}

// The 15 digits come from the 18 leading ones, rounded exactly (ties to
// even), then rounded at the 15th. Values whose 16th to 18th digits sit at
// 499/500 and values with exactly 19 significant digits ending in 5 (a tie
// at the 18th) are where a digit writer that rounds once, or inexactly,
// gives other text.
TEST(FloatText, EighteenDigitRoundingAndTies) {
    const TextCase cases[] = {
        // ...499|7.. rounds to ...500 at 18 digits, so the 15th goes up.
        {34410.19313018705, "34410.1931301871"}, {47064.78001675415, "47064.7800167542"},
        // ...499|2.. stays below: the 15th stays.
        {5211.976561944055, "5211.97656194405"}, {33097.99682800335, "33097.9968280033"},
        // Exactly 19 digits, the last a 5: 1892230.615966796875,
        // 299.6904144287109375, 0.6872768402099609375.
        {1892230.615966796875, "1892230.6159668"}, {299.6904144287109375, "299.690414428711"},
        {0.6872768402099609375, "0.687276840209961"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatTextAscii(c.value), c.text) << std::hexfloat << c.value;
        EXPECT_EQ(FloatTextAscii(-c.value), std::string("-") + c.text) << std::hexfloat << c.value;
        EXPECT_EQ(ReferenceFloatText(c.value), c.text) << "reference disagrees with the table";
    }

    std::mt19937_64 rng(2306);
    auto check = [](double x) {
        ASSERT_EQ(FloatTextAscii(x), ReferenceFloatText(x)) << std::hexfloat << x;
    };
    // Ties: an integer part of 19 - s digits plus an odd multiple of 2^-s
    // has exactly 19 significant digits, the last a 5.
    int ties = 0;
    for (int s = 3; s <= 19; ++s) {
        const int intDigits = 19 - s;
        if (intDigits * 3.33 + s > 53) continue;  // not exact in a double
        for (int t = 0; t < 4000; ++t) {
            std::uint64_t lo = 1, hi = 0;
            for (int k = 1; k < intDigits; ++k) lo *= 10;
            hi = intDigits == 0 ? 0 : lo * 10 - 1;
            if (intDigits == 0) lo = 0;
            const std::uint64_t whole = std::uniform_int_distribution<std::uint64_t>(lo, hi)(rng);
            std::uint64_t j = (rng() & ((std::uint64_t{1} << s) - 1)) | 1;
            if (intDigits == 0) j |= std::uint64_t{1} << (s - 1);  // no leading zero
            const double x = static_cast<double>(whole) + std::ldexp(static_cast<double>(j), -s);
            check(x);
            check(-x);
            ++ties;
        }
    }
    EXPECT_GT(ties, 40000);
    // Near the turn: doubles whose 16th to 18th digits are 499 or 500.
    int near = 0;
    std::uniform_real_distribution<double> coord(1.0, 100000.0);
    for (int t = 0; t < 400000; ++t) {
        const double x = std::ldexp(coord(rng), static_cast<int>(rng() % 61) - 30);
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17e", x);
        const std::string d16to18(buf + 16, 3);  // d.dddddddddddddd|ddd
        if (d16to18 != "499" && d16to18 != "500") continue;
        check(x);
        ++near;
    }
    EXPECT_GT(near, 300);
}

TEST(FloatText, NeverPlusNeverMinusZeroAtMostFifteenDigits) {
    std::mt19937_64 rng(42);
    std::uniform_int_distribution<std::uint64_t> anyBits;
    for (int t = 0; t < 100000; ++t) {
        const double x = FromBits(anyBits(rng));
        const std::string s = FloatTextAscii(x);
        EXPECT_EQ(s.find('+'), std::string::npos) << s;
        EXPECT_NE(s, "-0");
        if (s[0] == '-') {
            EXPECT_NE(s.find_first_of("123456789N"), std::string::npos) << s;
        }
        const std::string mant = s.substr(0, s.find('E'));
        std::size_t sig = 0;
        bool leading = true;
        for (char c : mant) {
            if (c < '0' || c > '9') continue;
            if (leading && c == '0') continue;
            leading = false;
            ++sig;
        }
        EXPECT_LE(sig, 15u) << s;
    }
}

// What FloatText writes, ToFloat reads back: exactly when the value has at
// most 15 significant digits, within 15 digits otherwise.
TEST(FloatText, ReadsBackThroughToFloat) {
    std::mt19937_64 rng(7);
    for (int t = 0; t < 200000; ++t) {
        const int digits = std::uniform_int_distribution<int>(1, 15)(rng);
        std::uint64_t m = std::uniform_int_distribution<std::uint64_t>(1, 999999999999999)(rng);
        while (m >= 10 && std::to_string(m).size() > std::size_t(digits)) m /= 10;
        const int e = std::uniform_int_distribution<int>(-300, 290)(rng);
        const std::string s = std::to_string(m) + "e" + std::to_string(e);
        const double x = std::strtod(s.c_str(), nullptr);
        if (x == 0 || std::isinf(x) || x < std::numeric_limits<double>::min()) continue;
        ASSERT_EQ(Bits(ToFloat(FloatText(x))), Bits(x)) << s;
        ASSERT_EQ(Bits(ToFloat(FloatText(-x))), Bits(-x)) << s;
    }
    std::uniform_int_distribution<std::uint64_t> anyBits;
    for (int t = 0; t < 100000; ++t) {
        const double x = FromBits(anyBits(rng));
        if (!std::isfinite(x) || std::fabs(x) < std::numeric_limits<double>::min()) continue;
        const double back = ToFloat(FloatText(x));
        // Half a unit of the 15th digit, the 18-digit step before it, and
        // the rounding of the text back to a double.
        ASSERT_LE(std::fabs(back - x), std::fabs(x) * 5.2e-15) << std::hexfloat << x;
    }
}

// A comma locale must change neither direction.
TEST(FloatText, IgnoresTheLocale) {
    const char* names[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8",
                           "ru_RU.UTF-8", "ru_RU.utf8", "German_Germany.1252"};
    const std::string old = std::setlocale(LC_ALL, nullptr);
    const char* found = nullptr;
    for (const char* n : names) {
        if (std::setlocale(LC_ALL, n) != nullptr) {
            found = n;
            break;
        }
    }
    if (found == nullptr) {
        // None installed: compile one into the build folder, where glibc
        // looks when LOCPATH points there.
        const std::string dir = BinaryDirPath("test_locales");
        setenv("LOCPATH", dir.c_str(), 1);
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
            const std::string cmd = "mkdir -p '" + dir + "' && localedef -i de_DE -f UTF-8 '" +
                                    dir + "/de_DE.UTF-8' >/dev/null 2>&1";
            if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "localedef failed\n");
        }
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr) found = "de_DE.UTF-8";
    }
    if (found == nullptr) GTEST_SKIP() << "no locale with a decimal comma is available";
    const std::locale oldGlobal = std::locale::global(std::locale(found));
    ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",");
    const std::string text = Narrow(FloatText(-2.5));
    const double value = ToFloat(u"1234.5");
    std::locale::global(oldGlobal);
    std::setlocale(LC_ALL, old.c_str());
    EXPECT_EQ(text, "-2.5");
    EXPECT_EQ(value, 1234.5);
}

}  // namespace
