// Integers and reals to and from the text forms of the exchange file.
// Both directions work on ASCII and ignore the locale: the decimal separator
// is always ".", so a file written under any locale reads back the same.
#include "MyFunc.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>

namespace {

constexpr bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    return -1;
}

std::u16string Widen(const char* p, std::size_t n) {
    return std::u16string(p, p + n);
}

// Powers of ten that a double holds exactly.
constexpr double kExactPow10[] = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr std::uint64_t kTwoPow53 = std::uint64_t(1) << 53;

constexpr std::uint64_t kPow10U64[] = {
    1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
    100000000ull, 1000000000ull, 10000000000ull, 100000000000ull, 1000000000000ull,
    10000000000000ull, 100000000000000ull, 1000000000000000ull, 10000000000000000ull,
    100000000000000000ull, 1000000000000000000ull, 10000000000000000000ull};

#if defined(__SIZEOF_INT128__)
__extension__ typedef unsigned __int128 U128;

U128 Pow10U128(int k) {
    return k <= 19 ? U128(kPow10U64[k]) : U128(kPow10U64[19]) * kPow10U64[k - 19];
}

// The 18 leading significant digits of x as an integer in [1e17, 1e18),
// rounded to nearest (ties to even) exactly, with exp the decimal exponent of
// the first digit. Covers the doubles below 2^53 down to about 1e-5, where
// m * 10^k / 2^s fits 128 bits, which is where drawing coordinates live.
// False outside that range.
bool Leading18Exact(double x, std::uint64_t& q, int& exp) {
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased == 0) return false;  // subnormal
    const int e2 = biased - 1075;   // x = m * 2^e2
    if (e2 > 0) return false;
    const std::uint64_t m = (bits & ((std::uint64_t(1) << 52) - 1)) | (std::uint64_t(1) << 52);
    const int s = -e2;
    // floor(log10(x)) is d or d + 1, with d from the binary exponent.
    const int d = ((e2 + 52) * 78913) >> 18;
    int k = 17 - d;
    if (k < 1 || k > 22 || s > 127) return false;
    U128 n = U128(m) * Pow10U128(k);
    U128 t = s == 0 ? n : n >> s;
    if (t >= U128(kPow10U64[18])) {
        --k;
        n = U128(m) * Pow10U128(k);
        t = s == 0 ? n : n >> s;
    }
    q = static_cast<std::uint64_t>(t);
    if (s > 0) {
        const U128 rest = n - (t << s);
        const U128 half = U128(1) << (s - 1);
        if (rest > half || (rest == half && (q & 1) != 0)) ++q;
    }
    exp = 17 - k;
    if (q == kPow10U64[18]) {
        q = kPow10U64[17];
        ++exp;
    }
    return true;
}
#else
// Without a 128-bit integer every value takes the library's way below.
bool Leading18Exact(double, std::uint64_t&, int&) { return false; }
#endif

// Rounds |x| (finite, non-zero) to 15 significant digits: its 18 leading
// digits, rounded to nearest, then rounded at the 15th with a 16th digit of
// 5 to 9 going up. Returns them as an integer in [1e14, 1e15); exp is the
// decimal exponent of the first digit (x = d1.d2... * 10^exp).
std::uint64_t RoundTo15(double x, int& exp) {
    std::uint64_t q18 = 0;
    int e = 0;
    if (!Leading18Exact(x, q18, e)) {
        // d.ddddddddddddddddde[+-]xx, correctly rounded
        char buf[40];
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 17);
        q18 = static_cast<std::uint64_t>(buf[0] - '0');
        for (int i = 2; i < 19; ++i) q18 = q18 * 10 + static_cast<std::uint64_t>(buf[i] - '0');
        const char* ep = buf + 20;  // after 'e'
        std::from_chars(ep + (*ep == '+' ? 1 : 0), r.ptr, e);
    }
    std::uint64_t q15 = q18 / 1000;
    // The 16th digit is 5 or more exactly when the last three are 500 or more.
    if (q18 - q15 * 1000 >= 500) {
        ++q15;
        if (q15 == kPow10U64[15]) {  // 999...9 carried into a new digit
            q15 = kPow10U64[14];
            ++e;
        }
    }
    exp = e;
    return q15;
}

// "00" to "99": the digits are written two at a time, which halves the
// divisions of a digit-by-digit writer.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline void PutPair(char* out, std::uint32_t v) {  // v < 100
    std::memcpy(out, kDigitPairs + 2 * v, 2);
}

// The 15 digits of q (in [1e14, 1e15)) to out[0..14]; returns how many are
// left without the trailing zeros (at least 1).
int Put15(char* out, std::uint64_t q) {
    const auto hi = static_cast<std::uint32_t>(q / 100000000);  // 7 digits
    const auto lo = static_cast<std::uint32_t>(q - std::uint64_t{hi} * 100000000);
    out[0] = static_cast<char>('0' + hi / 1000000);
    const std::uint32_t h = hi % 1000000;
    PutPair(out + 1, h / 10000);
    PutPair(out + 3, h / 100 % 100);
    PutPair(out + 5, h % 100);
    const std::uint32_t l1 = lo / 10000, l2 = lo % 10000;
    PutPair(out + 7, l1 / 100);
    PutPair(out + 9, l1 % 100);
    PutPair(out + 11, l2 / 100);
    PutPair(out + 13, l2 % 100);
    int n = 15;
    while (out[n - 1] == '0') --n;  // out[0] is never '0'
    return n;
}

// Converts a real that passed the grammar: mant is its mantissa as written
// (intLen digits, maybe a point and more digits), exp10 its exponent.
// Returns the double nearest to the value; beyond the range of a double the
// value counts as not a number (0), below it rounds to zero of its sign or
// to a subnormal, whichever is nearest.
double ConvertDecimal(std::u16string_view mant, std::size_t intLen, std::int64_t exp10,
                      bool neg) {
    // mant holds the digits of the integer part and the fraction, maybe with
    // a point between them; position k of the digit run maps to mant.
    const std::size_t fracLen = mant.size() - intLen - (mant.size() > intLen ? 1 : 0);
    const std::size_t total = intLen + fracLen;
    auto digitAt = [&](std::size_t k) { return k < intLen ? mant[k] : mant[k + 1]; };

    std::size_t f = 0;
    while (f < total && digitAt(f) == u'0') ++f;
    if (f == total) return neg ? -0.0 : 0.0;
    std::size_t l = total - 1;
    while (digitAt(l) == u'0') --l;

    // value = digits[f..l] * 10^scale
    const std::int64_t scale = static_cast<std::int64_t>(intLen) - 1 - static_cast<std::int64_t>(l) + exp10;
    const std::size_t count = l - f + 1;

    if (count <= 19) {
        std::uint64_t m = 0;
        for (std::size_t k = f; k <= l; ++k) m = m * 10 + static_cast<unsigned>(digitAt(k) - u'0');
        // Both operands exact, one correctly rounded operation.
        if (m <= kTwoPow53 && scale >= -22 && scale <= 22) {
            double v = static_cast<double>(m);
            v = scale < 0 ? v / kExactPow10[-scale] : v * kExactPow10[scale];
            return neg ? -v : v;
        }
    }

    // digits, 'e', exponent: on the stack unless the text is very long.
    char small[64];
    std::string large;
    char* text = small;
    if (count + 24 > sizeof small) {
        large.resize(count + 24);
        text = large.data();
    }
    char* p = text;
    for (std::size_t k = f; k <= l; ++k) *p++ = static_cast<char>(digitAt(k));
    *p++ = 'e';
    p = std::to_chars(p, p + 22, scale).ptr;

    double v = 0.0;
    const auto r = std::from_chars(text, p, v);
    if (r.ec == std::errc::result_out_of_range) {
        // Decimal exponent of the leading digit decides overflow vs underflow.
        const std::int64_t lead = scale + static_cast<std::int64_t>(count) - 1;
        if (lead >= 0) return 0.0;
        v = 0.0;
    } else if (r.ec != std::errc()) {
        return 0.0;
    }
    return neg ? -v : v;
}

}  // namespace

int ToIntView(std::u16string_view s) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n && s[i] == u' ') ++i;
    bool neg = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        neg = s[i] == u'-';
        ++i;
    }
    if (i >= n) return 0;

    bool hex = false;
    if (s[i] == u'$' || s[i] == u'x' || s[i] == u'X') {
        hex = true;
        i += 1;
    } else if (s[i] == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n) return 0;

    if (hex) {
        std::uint32_t v = 0;
        for (; i < n; ++i) {
            const int d = HexDigit(s[i]);
            if (d < 0) return 0;
            if (v >= (std::uint32_t(1) << 28)) return 0;
            v = (v << 4) | static_cast<std::uint32_t>(d);
        }
        // The 32 bits are a signed value; the sign negates it (mod 2^32).
        if (neg) v = 0u - v;
        return static_cast<int>(v);
    }

    std::uint64_t v = 0;
    for (; i < n; ++i) {
        if (!IsDigit(s[i])) return 0;
        v = v * 10 + static_cast<unsigned>(s[i] - u'0');
        if (v > (std::uint64_t(1) << 31)) return 0;
    }
    if (neg) return static_cast<int>(-static_cast<std::int64_t>(v));
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return 0;
    return static_cast<int>(v);
}

int ToInt(const std::u16string& s) { return ToIntView(s); }

bool IsZeroText(std::u16string_view s) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n && s[i] == u' ') ++i;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) ++i;
    std::size_t digits = 0;
    if (i < n && (s[i] == u'$' || s[i] == u'x' || s[i] == u'X' ||
                  (s[i] == u'0' && i + 1 < n && (s[i + 1] == u'x' || s[i + 1] == u'X')))) {
        i += s[i] == u'0' ? 2 : 1;
        for (; i < n && s[i] == u'0'; ++i) ++digits;
        return digits > 0 && i == n;
    }
    bool nonZero = false, point = false;
    for (; i < n && (IsDigit(s[i]) || (s[i] == u'.' && !point)); ++i) {
        if (s[i] == u'.') {
            point = true;
            continue;
        }
        ++digits;
        nonZero = nonZero || s[i] != u'0';
    }
    if (digits == 0) return false;
    bool negativeExponent = false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) negativeExponent = s[i++] == u'-';
        const std::size_t expBegin = i;
        while (i < n && IsDigit(s[i])) ++i;
        if (i == expBegin) return false;
    }
    return i == n && (!nonZero || negativeExponent);
}

std::size_t IntTextTo(char* out, int n) {
    return static_cast<std::size_t>(std::to_chars(out, out + 12, n).ptr - out);
}

std::u16string IntText(int n) {
    char buf[12];
    return Widen(buf, IntTextTo(buf, n));
}

double ToFloatView(std::u16string_view s) {
    const std::size_t n = s.size();
    std::size_t i = 0;
    while (i < n && s[i] == u' ') ++i;
    bool neg = false;
    if (i < n && (s[i] == u'+' || s[i] == u'-')) {
        neg = s[i] == u'-';
        ++i;
    }
    if (i >= n) return 0.0;

    const std::size_t mantBegin = i;
    while (i < n && IsDigit(s[i])) ++i;
    const std::size_t intLen = i - mantBegin;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && IsDigit(s[i])) ++i;
    }
    const std::u16string_view mant = s.substr(mantBegin, i - mantBegin);

    std::int64_t exp10 = 0;
    if (i < n && (s[i] == u'E' || s[i] == u'e')) {
        ++i;
        bool expNeg = false;
        if (i < n && (s[i] == u'+' || s[i] == u'-')) {
            expNeg = s[i] == u'-';
            ++i;
        }
        const std::size_t expBegin = i;
        while (i < n && IsDigit(s[i])) {
            // Far beyond any double either way; keeps the sum below in range.
            if (exp10 < 1000000000) exp10 = exp10 * 10 + (s[i] - u'0');
            ++i;
        }
        if (i == expBegin) return 0.0;
        if (expNeg) exp10 = -exp10;
    }
    if (i != n) return 0.0;

    return ConvertDecimal(mant, intLen, exp10, neg);
}

double ToFloat(const std::u16string& s) { return ToFloatView(s); }

// The library reads the bytes correctly rounded, as ConvertDecimal does, so
// the bits are the same; it is taken only for a text that starts with a
// digit or point after at most one sign and that it reads to its end. The
// library takes no '+', so that is skipped here.
bool ToFloatPlain(std::string_view s, double& v) {
    if (s.empty()) return false;
    const char* p = s.data();
    const char* const end = p + s.size();
    const char* q = p;  // the first character after the sign
    if (*p == '+')
        q = ++p;
    else if (*p == '-')
        ++q;
    if (q == end || !((*q >= '0' && *q <= '9') || *q == '.')) return false;
    const auto r = std::from_chars(p, end, v);
    return r.ec == std::errc() && r.ptr == end && v != 0;
}

std::size_t FloatTextTo(char* out, double x) {
    if (std::isnan(x)) {
        std::memcpy(out, "NAN", 3);
        return 3;
    }
    char* p = out;
    if (std::signbit(x) && x != 0) {
        *p++ = '-';
        x = -x;
    }
    if (std::isinf(x)) {
        std::memcpy(p, "INF", 3);
        return static_cast<std::size_t>(p + 3 - out);
    }
    if (x == 0) {
        *p++ = '0';
        return static_cast<std::size_t>(p - out);
    }

    char d[16];
    int e = 0;
    const int n = Put15(d, RoundTo15(x, e));
    const int E = e + 1;  // x = 0.d1...dn * 10^E

    if (E > 15 || E < -3) {
        *p++ = d[0];
        if (n > 1) {
            *p++ = '.';
            std::memcpy(p, d + 1, static_cast<std::size_t>(n - 1));
            p += n - 1;
        }
        *p++ = 'E';
        p = std::to_chars(p, p + 8, e).ptr;
    } else if (E <= 0) {
        *p++ = '0';
        *p++ = '.';
        for (int k = 0; k < -E; ++k) *p++ = '0';
        std::memcpy(p, d, static_cast<std::size_t>(n));
        p += n;
    } else if (n <= E) {
        std::memcpy(p, d, static_cast<std::size_t>(n));
        p += n;
        for (int k = n; k < E; ++k) *p++ = '0';
    } else {
        std::memcpy(p, d, static_cast<std::size_t>(E));
        p += E;
        *p++ = '.';
        std::memcpy(p, d + E, static_cast<std::size_t>(n - E));
        p += n - E;
    }
    return static_cast<std::size_t>(p - out);
}

std::u16string FloatText(double x) {
    char buf[32];
    return Widen(buf, FloatTextTo(buf, x));
}
