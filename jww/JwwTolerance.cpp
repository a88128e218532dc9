// Extended-precision (64-bit significand) arithmetic in integers, just enough
// for the tolerance tests of the writer and the builders. Every operation
// rounds to nearest, ties to even, as the x87 does at full precision.
#include "JwwTolerance.h"

#include <cmath>
#include <utility>

namespace jwtol {
namespace {

struct U128 {
    std::uint64_t hi = 0, lo = 0;
};

int TopBit(std::uint64_t v) {
    int t = -1;
    while (v != 0) {
        v >>= 1;
        ++t;
    }
    return t;
}

int TopBit(const U128& m) {
    return m.hi != 0 ? 64 + TopBit(m.hi) : TopBit(m.lo);
}

// m >> s for 0 <= s < 128.
U128 Shr(const U128& m, int s) {
    if (s == 0) return m;
    if (s >= 64) return {0, m.hi >> (s - 64)};
    return {m.hi >> s, (m.lo >> s) | (m.hi << (64 - s))};
}

// m << s for 0 <= s < 128 (bits shifted out are lost).
U128 Shl(const U128& m, int s) {
    if (s == 0) return m;
    if (s >= 64) return {m.lo << (s - 64), 0};
    return {(m.hi << s) | (m.lo >> (64 - s)), m.lo << s};
}

bool Bit(const U128& m, int k) {
    return k >= 64 ? ((m.hi >> (k - 64)) & 1) != 0 : ((m.lo >> k) & 1) != 0;
}

// Any of the k lowest bits set, 0 <= k <= 128.
bool LowBits(const U128& m, int k) {
    if (k <= 0) return false;
    if (k >= 128) return m.hi != 0 || m.lo != 0;
    if (k >= 64) return m.lo != 0 || (k > 64 && (m.hi << (128 - k)) != 0);
    return (m.lo << (64 - k)) != 0;
}

U128 AddU(const U128& a, const U128& b, bool& carry) {
    U128 r{a.hi + b.hi, a.lo + b.lo};
    std::uint64_t c = r.lo < a.lo ? 1 : 0;
    r.hi += c;
    carry = r.hi < a.hi || (c != 0 && r.hi == a.hi);
    return r;
}

U128 SubU(const U128& a, const U128& b) {
    U128 r{a.hi - b.hi, a.lo - b.lo};
    if (a.lo < b.lo) --r.hi;
    return r;
}

bool IsZero(const U128& m) { return m.hi == 0 && m.lo == 0; }

// m * 2^e, with sticky telling that the exact value lies a little above m
// (by less than one unit of bit 0), rounded to a 64-bit significand.
X80 Round(bool neg, const U128& m, std::int64_t e, bool sticky) {
    const int t = TopBit(m);
    if (t < 0) return {neg, 0, 0};
    if (t <= 63) {
        // Exact: only reached without sticky bits.
        return {neg, static_cast<std::int32_t>(e - (63 - t)), m.lo << (63 - t)};
    }
    const int sh = t - 63;  // 1 .. 64
    std::uint64_t mant = Shr(m, sh).lo;
    const bool guard = Bit(m, sh - 1);
    const bool rest = sticky || LowBits(m, sh - 1);
    e += sh;
    if (guard && (rest || (mant & 1) != 0)) {
        ++mant;
        if (mant == 0) {
            mant = 1ull << 63;
            ++e;
        }
    }
    return {neg, static_cast<std::int32_t>(e), mant};
}

void Mul64(std::uint64_t a, std::uint64_t b, U128& r) {
    const std::uint64_t al = a & 0xffffffffu, ah = a >> 32;
    const std::uint64_t bl = b & 0xffffffffu, bh = b >> 32;
    const std::uint64_t p0 = al * bl, p1 = al * bh, p2 = ah * bl, p3 = ah * bh;
    const std::uint64_t mid = (p0 >> 32) + (p1 & 0xffffffffu) + (p2 & 0xffffffffu);
    r.lo = (p0 & 0xffffffffu) | (mid << 32);
    r.hi = p3 + (p1 >> 32) + (p2 >> 32) + (mid >> 32);
}

}  // namespace

X80 FromDouble(double x) {
    if (x == 0) return {std::signbit(x), 0, 0};
    int e = 0;
    const double f = std::frexp(std::fabs(x), &e);  // [0.5, 1)
    const auto m = static_cast<std::uint64_t>(std::ldexp(f, 64));
    return {x < 0, static_cast<std::int32_t>(e - 64), m};
}

double ToDouble(const X80& x) {
    if (x.mant == 0) return x.neg ? -0.0 : 0.0;
    const std::int64_t top = static_cast<std::int64_t>(x.exp) + 63;
    std::int64_t sh = 11;  // 64 - 53 bits
    if (top < -1022) sh += -1022 - top;  // below the normal range
    std::uint64_t m = 0;
    if (sh < 64) {
        m = x.mant >> sh;
        const bool guard = ((x.mant >> (sh - 1)) & 1) != 0;
        const bool rest = (x.mant << (65 - sh)) != 0;
        if (guard && (rest || (m & 1) != 0)) ++m;
    } else if (sh == 64) {
        // Half the smallest subnormal or more: the top bit is the guard.
        m = (x.mant << 1) != 0 ? 1 : 0;
    }
    const double r = std::ldexp(static_cast<double>(m), static_cast<int>(x.exp + sh));
    return x.neg ? -r : r;
}

X80 Add(const X80& x, const X80& y) {
    if (x.mant == 0 && y.mant == 0) return {x.neg && y.neg, 0, 0};
    if (x.mant == 0) return y;
    if (y.mant == 0) return x;
    X80 a = x, b = y;
    if (a.exp < b.exp || (a.exp == b.exp && a.mant < b.mant)) std::swap(a, b);
    const std::int64_t d = static_cast<std::int64_t>(a.exp) - b.exp;
    // b lies below a quarter unit of a's last place: a is the rounded sum.
    if (d > 66) return a;
    const U128 A{a.mant, 0};
    U128 B;
    bool sticky = false;
    if (d <= 64) {
        B = Shl(U128{0, b.mant}, static_cast<int>(64 - d));
    } else {
        const int s = static_cast<int>(d - 64);
        sticky = (b.mant << (64 - s)) != 0;
        B = U128{0, b.mant >> s};
    }
    std::int64_t e = static_cast<std::int64_t>(a.exp) - 64;
    if (a.neg == b.neg) {
        bool carry = false;
        U128 S = AddU(A, B, carry);
        if (carry) {
            sticky = sticky || (S.lo & 1) != 0;
            S = Shr(S, 1);
            S.hi |= 1ull << 63;
            ++e;
        }
        return Round(a.neg, S, e, sticky);
    }
    U128 D = SubU(A, B);
    if (sticky) D = SubU(D, U128{0, 1});  // exact value is D - 1 + (a fraction)
    if (IsZero(D) && !sticky) return {false, 0, 0};
    return Round(a.neg, D, e, sticky);
}

X80 Sub(const X80& a, const X80& b) {
    X80 nb = b;
    nb.neg = !nb.neg;
    return Add(a, nb);
}

X80 Mul(const X80& a, const X80& b) {
    const bool neg = a.neg != b.neg;
    if (a.mant == 0 || b.mant == 0) return {neg, 0, 0};
    U128 p;
    Mul64(a.mant, b.mant, p);
    return Round(neg, p, static_cast<std::int64_t>(a.exp) + b.exp, false);
}

X80 Div(const X80& a, const X80& b) {
    const bool neg = a.neg != b.neg;
    if (a.mant == 0) return {neg, 0, 0};
    // 66 quotient bits of a.mant / b.mant, the first worth 2^0.
    std::uint64_t r = a.mant;
    bool carry = false;
    U128 q;
    for (int i = 0; i < 66; ++i) {
        q = Shl(q, 1);
        if (carry || r >= b.mant) {
            r -= b.mant;
            q.lo |= 1;
        }
        carry = (r >> 63) != 0;
        r <<= 1;
    }
    const bool sticky = carry || r != 0;
    return Round(neg, q, static_cast<std::int64_t>(a.exp) - b.exp - 65, sticky);
}

X80 Trunc(const X80& x) {
    if (x.mant == 0 || x.exp >= 0) return x;
    if (x.exp <= -64) return {x.neg, 0, 0};
    const int s = -x.exp;
    return {x.neg, x.exp, (x.mant >> s) << s};
}

int Compare(const X80& a, const X80& b) {
    const int sa = a.mant == 0 ? 0 : (a.neg ? -1 : 1);
    const int sb = b.mant == 0 ? 0 : (b.neg ? -1 : 1);
    if (sa != sb) return sa < sb ? -1 : 1;
    if (sa == 0) return 0;
    int mag = 0;
    if (a.exp != b.exp)
        mag = a.exp < b.exp ? -1 : 1;
    else if (a.mant != b.mant)
        mag = a.mant < b.mant ? -1 : 1;
    return sa < 0 ? -mag : mag;
}

// The double filters below decide every value clearly away from 1e-10; only
// the narrow band around it takes the exact path.
bool DiffBelowEps(double a, double b) {
    const double s = std::fabs(b - a);
    if (s < 0.99e-10) return true;
    if (s > 1.01e-10) return false;
    if (!std::isfinite(a) || !std::isfinite(b)) return false;  // NaN
    X80 d = Sub(FromDouble(b), FromDouble(a));
    d.neg = false;
    return Compare(d, kEps80) < 0;
}

bool AtMostEps(double v) {
    if (v < 0.99e-10) return true;
    if (v > 1.01e-10 || std::isnan(v)) return false;
    return Compare(FromDouble(v), kEps80) <= 0;
}

bool AbsAtMostEps(double v) { return AtMostEps(std::fabs(v)); }

bool AtLeastMinusEps(double v, double w) {
    if (std::isnan(v) || std::isnan(w)) return false;
    // w - 1e-10 is w itself for an infinite w; an infinite v decides alone.
    if (!std::isfinite(v) || !std::isfinite(w)) return v >= w;
    return Compare(FromDouble(v), Sub(FromDouble(w), kEps80)) >= 0;
}

double SnapToEps(double d) {
    if (!std::isfinite(d)) return d;
    X80 q = Div(FromDouble(d), kEps80);
    q = Trunc(Add(q, FromDouble(0.5)));
    return ToDouble(Mul(q, kEps80));
}

}  // namespace jwtol
