// The entity records: their text, the geometry that writes nothing, and the
// 1e-10 tests, which must decide as 80-bit extended precision does.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "CaseName.h"
#include "JwwGaibu.h"
#include "JwwTolerance.h"
#include "MyFunc.h"
#include "QueuedLines.h"

namespace {

// k * 2^-97: the unit of the last place of 64-bit numbers near 1e-10.
double U97(double k) { return std::ldexp(k, -97); }

// One table row: a label, the calls made on a model, and the exact lines those calls must queue,
// in order.
struct RecordCase {
    const char* name;
    // Several calls may share one row; each call adds its record, or nothing, to the one expected
    // list in call order.
    std::function<void(TJGdata&)> call;
    Lines expected;
};

class Records : public ::testing::TestWithParam<RecordCase> {};

// An empty expected list asserts that every call in the row was dropped, which is how the
// zero-size and too-short cases are checked.
TEST_P(Records, QueueTheRecordOrNothing) {
    EXPECT_EQ(RunCalls(GetParam().call), GetParam().expected) << GetParam().name;
}

// Rows using kBelowEps expect the record dropped, while the double 1e-10 is kept throughout
// because it lies above the 80-bit constant the tests compare with.
const RecordCase kRecordCases[] = {
    // Lines.
    {"line", [](TJGdata& g) { g.S_Line(0, 0, 0, 5); }, {"0 0 0 5"}},
    {"line formats", [](TJGdata& g) { g.S_Line(-1.5, 1e15, 1.0 / 3, 0.00001); },
     {"-1.5 1E15 0.333333333333333 1E-5"}},
    {"point line", [](TJGdata& g) { g.S_Line(1, 1, 1, 1); }, {}},
    {"line shorter than eps in both", [](TJGdata& g) { g.S_Line(0, 0, kBelowEps, -kBelowEps); }, {}},
    {"line of eps in x: 1e-10 as a double lies above the 80-bit constant",
     [](TJGdata& g) { g.S_Line(0, 0, 1e-10, 0); }, {"0 0 1E-10 0"}},
    {"line of eps in y only", [](TJGdata& g) { g.S_Line(5, 0, 5, -1e-10); }, {"5 0 5 -1E-10"}},
    // Points and markers.
    {"point", [](TJGdata& g) { g.S_Ten(1.5, 2); }, {"pt 1.5 2"}},
    {"marker out of range", [](TJGdata& g) { g.S_Mark(0, 0, 0, 45, 12); }, {"pt 0 0 1 45 -3"}},
    {"marker limits", [](TJGdata& g) { g.S_Mark(1, 2, 2.5, 0, -7); g.S_Mark(1, 2, -kBelowEps, 0, 11); g.S_Mark(1, 2, 1, 0, -8); },
     {"pt 1 2 2.5 0 -7", "pt 1 2 1 0 11", "pt 1 2 1 0 -3"}},
    {"marker scale of 1e-10 is kept", [](TJGdata& g) { g.S_Mark(0, 0, 1e-10, 0, 1); }, {"pt 0 0 1E-10 0 1"}},
    // Circles and arcs.
    {"circle", [](TJGdata& g) { g.S_Circle(1, 2, 3); }, {"ci 1 2 3"}},
    {"circle radius nothing", [](TJGdata& g) { g.S_Circle(1, 2, 0); g.S_Circle(1, 2, -1); g.S_Circle(1, 2, kBelowEps); }, {}},
    {"circle radius 1e-10 is written", [](TJGdata& g) { g.S_Circle(1, 2, 1e-10); }, {"ci 1 2 1E-10"}},
    {"arc", [](TJGdata& g) { g.S_Arc(1, 2, 3, 0, 90, -1, 45); }, {"ci 1 2 3 0 90 -1 45"}},
    {"arc flat", [](TJGdata& g) { g.S_Arc(1, 2, 3, 0, 90, 0, 45); g.S_Arc(1, 2, 3, 0, 90, -kBelowEps, 45); g.S_Arc(1, 2, 0, 0, 90, 1, 0); }, {}},
    // Texts.
    {"text keywords",
     [](TJGdata& g) {
         // Numbers 0 to 9 pick ch, cv, cs, cr, co, cp, ct, ck, cz and c2 in that order; 10 and -1
         // fall back to ch, as the last two expected lines show.
         for (int no : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1}) g.S_Text(no, 1, 2, 1, 0, u"a");
     },
     {"ch 1 2 1 0 \"a", "cv 1 2 1 0 \"a", "cs 1 2 1 0 \"a", "cr 1 2 1 0 \"a", "co 1 2 1 0 \"a",
      "cp 1 2 1 0 \"a", "ct 1 2 1 0 \"a", "ck 1 2 1 0 \"a", "cz 1 2 1 0 \"a", "c2 1 2 1 0 \"a",
      "ch 1 2 1 0 \"a", "ch 1 2 1 0 \"a"}},
    {"text keeps its blanks and quotes", [](TJGdata& g) { g.S_Text(0, 0, 0, 0, 1, u"  a \"b\"　 "); },
     {"ch 0 0 0 1 \"  a \"b\"　 "}},
    {"text of blanks only", [](TJGdata& g) { g.S_Text(0, 0, 0, 1, 0, u" \u3000\t "); g.S_Text(0, 0, 0, 1, 0, u""); }, {}},
    {"text without direction", [](TJGdata& g) { g.S_Text(0, 5, 5, 0, 0, u"a"); g.S_Text(0, 5, 5, kBelowEps, -kBelowEps, u"a"); }, {}},
    {"text direction is tested against zero, not the start",
     [](TJGdata& g) { g.S_Text(0, 1, 1, 1, 1, u"a"); g.S_Text(0, 0, 0, 1e-10, 0, u"b"); },
     {"ch 1 1 1 1 \"a", "ch 0 0 1E-10 0 \"b"}},
    // Dimensions.
    {"dimension measured", [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u""); },
     {"msg", "0 0 3 4", "cs 1 2 1 0 \"5"}},
    {"dimension of blanks is measured", [](TJGdata& g) { g.S_Dim(0, 0, 0, 2.5, 1, 2, 0, 1, u" \u3000 "); },
     {"msg", "0 0 0 2.5", "cs 1 2 0 1 \"2.5"}},
    {"dimension rounds to 1e-10", [](TJGdata& g) { g.S_Dim(0, 0, 1.0 / 3, 0, 0, 0, 1, 0, u""); },
     {"msg", "0 0 0.333333333333333 0", "cs 0 0 1 0 \"0.3333333333"}},
    {"dimension text as given", [](TJGdata& g) { g.S_Dim(0, 0, 3, 4, 1, 2, 1, 0, u" 寸法 "); },
     {"msg", "0 0 3 4", "cs 1 2 1 0 \" 寸法 "}},
    {"dimension degenerate", [](TJGdata& g) { g.S_Dim(1, 1, 1, 1, 0, 0, 1, 0, u"x"); g.S_Dim(0, 0, 3, 4, 1, 2, 0, 0, u"x"); }, {}},
    // Solids.
    {"solid 2", [](TJGdata& g) { g.S_Solid2(0, 0, 1, 1); g.S_Solid2(1, 1, 1, 1); }, {"sl 0 0 1 1"}},
    {"solid 3", [](TJGdata& g) { g.S_Solid3(0, 0, 1, 0, 0, 1); g.S_Solid3(0, 0, 1, 0, 0, 0); g.S_Solid3(0, 0, 1, 0, 1, 0); g.S_Solid3(0, 0, 0, 0, 1, 1); },
     {"sl 0 0 1 0 0 1"}},
    {"solid 4 distinct", [](TJGdata& g) { g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 1); }, {"sl 0 0 1 0 1 1 0 1"}},
    {"solid 4 corner rules",
     [](TJGdata& g) {
         // The four expected records come, in order, from the first, third, fourth and sixth
         // calls; which corners coincide, not just how many distinct ones remain, decides whether
         // a triangle is written, as the 3 = 1 and 4 = 2 calls show.
         g.S_Solid4(0, 0, 0, 0, 1, 1, 0, 1);  // 2 = 1: 1, 3, 4
         g.S_Solid4(0, 0, 1, 0, 0, 0, 0, 1);  // 3 = 1: nothing
         g.S_Solid4(0, 0, 1, 0, 1, 1, 0, 0);  // 4 = 1: 1, 2, 3
         g.S_Solid4(0, 0, 1, 0, 1, 0, 0, 1);  // 3 = 2: 1, 2, 4
         g.S_Solid4(0, 0, 1, 0, 1, 1, 1, 0);  // 4 = 2: nothing
         g.S_Solid4(0, 0, 1, 0, 1, 1, 1, 1);  // 4 = 3: 1, 2, 3
         g.S_Solid4(0, 0, 0, 0, 0, 0, 1, 1);  // three corners in one: nothing
     },
     {"sl 0 0 1 1 0 1", "sl 0 0 1 0 1 1", "sl 0 0 1 0 0 1", "sl 0 0 1 0 1 1"}},
    {"circular solids",
     [](TJGdata& g) {
         // Of these codes 0, 5, 100 and -1 are written and 1 and 7 are dropped, giving the first
         // four expected lines.
         for (int cod : {0, 5, 100, -1, 1, 7}) g.S_SolidC(1, 2, 3, 1, 0, 0, 360, cod);
         // For S_SolidD only 0 and 100 are written; 5 and -1, kept by S_SolidC above, are dropped
         // here.
         for (int cod : {0, 100, 5, -1}) g.S_SolidD(1, 2, 3, -1, 10, 20, 30, cod);
     },
     {"sc 1 2 3 1 0 0 360 0", "sc 1 2 3 1 0 0 360 5", "sc 1 2 3 1 0 0 360 100",
      "sc 1 2 3 1 0 0 360 -1", "se 1 2 3 -1 10 20 30 0", "se 1 2 3 -1 10 20 30 100"}},
    {"circular solids flat", [](TJGdata& g) { g.S_SolidC(1, 2, 0, 1, 0, 0, 1, 0); g.S_SolidC(1, 2, 3, 0, 0, 0, 1, 0); g.S_SolidD(1, 2, 3, kBelowEps, 0, 0, 1, 0); }, {}},
    {"rings", [](TJGdata& g) { g.S_SolidO(0, 0, 2, 1, 0, 0, 90, 1); g.S_SolidG(0, 0, 2, 1, 0, 0, 90, 1.5); },
     {"so 0 0 2 1 0 0 90 1", "sg 0 0 2 1 0 0 90 1.5"}},
    {"rings collapsed",
     [](TJGdata& g) {
         // Every call is dropped: a last value of 2 or 3 reaches the third argument 2, where the
         // rings row kept 1; on the last call 1 - 2^-40 differs from 1 by about 9.1e-13, well
         // inside 1e-10, so it counts as reaching 1.
         g.S_SolidO(0, 0, 2, 1, 0, 0, 90, 2);
         g.S_SolidO(0, 0, 2, 1, 0, 0, 90, 3);
         g.S_SolidG(0, 0, 2, 1, 0, 0, 90, 0);
         g.S_SolidG(0, 0, 2, 0, 0, 0, 90, 1);
         g.S_SolidG(0, 0, 1, 1, 0, 0, 90, 1 - std::ldexp(1.0, -40));
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Table, Records, ::testing::ValuesIn(kRecordCases), CaseName());

// Segments are staged with S_PLineSet and written by S_PLine; Queue(g) returns everything queued
// so far, so each later expectation repeats the earlier lines.
TEST(PLine, StagingListAndItsBrackets) {
    TJGdata g;
    g.S_PLine();
    // With nothing staged, S_PLine queues no record.
    EXPECT_EQ(g.t_MemN, 0);
    g.S_PLineSet(0, 0, 1, 0);
    EXPECT_EQ(g.t_PLineN, 1);
    EXPECT_EQ(g.t_PLine.size(), 1u);
    g.S_PLine();
    // A single staged segment is written as a bare line, without the pl and # brackets.
    EXPECT_EQ(Queue(g), (Lines{"0 0 1 0"}));
    g.S_PLineSet(1, 0, 1, 0);  // dropped by S_Line
    g.S_PLineSet(1, 0, 2, 2);
    // The zero-length segment is still staged, so the list holds three; it is only left out when
    // written.
    EXPECT_EQ(g.t_PLine.size(), 3u);
    g.S_PLine();
    // S_PLine does not clear the list, so the second call writes the same bracketed block again.
    g.S_PLine();  // the list stays
    EXPECT_EQ(Queue(g), (Lines{"0 0 1 0", "pl", "0 0 1 0", "1 0 2 2", "#", "pl", "0 0 1 0", "1 0 2 2", "#"}));
    // S_PLineReset empties both the count and the list.
    g.S_PLineReset();
    EXPECT_EQ(g.t_PLineN, 0);
    EXPECT_TRUE(g.t_PLine.empty());
    // S_PLineStart and S_PLineEnd write the brackets themselves, even with no segment between
    // them.
    g.S_PLineStart();
    g.S_PLineEnd();
    EXPECT_EQ(Queue(g).back(), "#");
    EXPECT_EQ(Queue(g)[Queue(g).size() - 2], "pl");
}

// ---- The 1e-10 tests at their boundary. Near 1e-10 the 64-bit numbers are
// k * 2^-97; the constant is 15845632502852867519 * 2^-97 (odd), the double
// 1e-10 is 15845632502852868096 * 2^-97, so double(1e-10) - k * 2^-97 is
// exactly representable for small k and lands on either side of it.

struct BoundaryCase {
    double a, b;  // coordinates whose difference is tested
    bool coincide;
};

// Each pair is tested in both orders, and S_Solid2 with the pair as its two x values is dropped
// exactly when they coincide, so t_MemN is 0 then and 1 otherwise.
TEST(Tolerance, CoincidenceAtTheBoundaryOfTheExtendedConstant) {
    // Worked number: 15845632502852868096 - 15845632502852867519 = 577, so U97(577) taken from
    // 1e-10 leaves exactly the constant; near 1, 450359 * 2^-52 is about 9.99997e-11, below 1e-10,
    // and 450360 * 2^-52 about 1.0000002e-10, above it.
    const BoundaryCase cases[] = {
        {0, 1e-10, false},
        {0, kBelowEps, true},
        {U97(577), 1e-10, false},   // difference is the constant itself: not less
        {U97(578), 1e-10, true},    // one unit below it
        {U97(600), 1e-10, true},    // in double arithmetic this rounds back to 1e-10
        {U97(500), 1e-10, false},
        {U97(577.5), 1e-10, true},  // half way between 518 and 519: ties to even 518
        {U97(576.5), 1e-10, false}, // half way between 519 and 520: ties to even 520
        {1, 1 + std::ldexp(450359.0, -52), true},
        {1, 1 + std::ldexp(450360.0, -52), false},
        {-5e-11, 5e-11, false},     // 1e-10 as the sum of two halves
        {NAN, 0, false},
        {INFINITY, INFINITY, false},
        {-DBL_MAX, DBL_MAX, false},
    };
    // NaN and infinity minus infinity compare false with anything, and DBL_MAX - -DBL_MAX is far
    // above eps however it is evaluated, so none of the last three cases coincide.
    for (const auto& c : cases) {
        EXPECT_EQ(jwtol::DiffBelowEps(c.a, c.b), c.coincide) << c.a << " " << c.b;
        EXPECT_EQ(jwtol::DiffBelowEps(c.b, c.a), c.coincide) << c.b << " " << c.a;
        TJGdata g;
        g.S_Solid2(c.a, 7, c.b, 7);
        EXPECT_EQ(g.t_MemN, c.coincide ? 0 : 1) << c.a << " " << c.b;
    }
}

// AtMostEps compares with <= against the 80-bit constant, so the double 1e-10 above it fails;
// -INFINITY passes, NaN fails every comparison, and AbsAtMostEps fails on -INFINITY because its
// size is infinite.
TEST(Tolerance, AtMostIsNotStrict) {
    EXPECT_TRUE(jwtol::AtMostEps(kBelowEps));
    EXPECT_FALSE(jwtol::AtMostEps(1e-10));
    EXPECT_TRUE(jwtol::AtMostEps(-INFINITY));
    EXPECT_FALSE(jwtol::AtMostEps(NAN));
    EXPECT_TRUE(jwtol::AbsAtMostEps(-kBelowEps));
    EXPECT_FALSE(jwtol::AbsAtMostEps(-1e-10));
    EXPECT_FALSE(jwtol::AbsAtMostEps(-INFINITY));
}

TEST(Tolerance, RingWidthAgainstRadiusLessEps) {
    // 1 - eps in 80 bits is 1 - 1844674407 * 2^-64; the doubles beside it are
    // 1 - 900720 * 2^-53 (below) and 1 - 900719 * 2^-53 (above). In double
    // arithmetic 1 - 1e-10 is the lower one, so a double evaluation would
    // drop that ring.
    const double below = 1 - std::ldexp(900720.0, -53);
    const double above = 1 - std::ldexp(900719.0, -53);
    // below is under 1 - eps and fails, above passes; S_SolidO then writes only the ring whose
    // value fails, the one a double evaluation of 1 - 1e-10 would have dropped.
    EXPECT_FALSE(jwtol::AtLeastMinusEps(below, 1));
    EXPECT_TRUE(jwtol::AtLeastMinusEps(above, 1));
    TJGdata g;
    g.S_SolidO(0, 0, 1, 1, 0, 0, 360, below);
    g.S_SolidO(0, 0, 1, 1, 0, 0, 360, above);
    EXPECT_EQ(Queue(g), (Lines{"so 0 0 1 1 0 0 360 " + Utf16To8(FloatText(below))}));
    // +inf reaches any bound, -inf reaches none, and a bound of -inf minus eps is still -inf,
    // which 1 exceeds.
    EXPECT_TRUE(jwtol::AtLeastMinusEps(INFINITY, 1));
    EXPECT_FALSE(jwtol::AtLeastMinusEps(-INFINITY, 1));
    EXPECT_TRUE(jwtol::AtLeastMinusEps(1, -INFINITY));
    EXPECT_FALSE(jwtol::AtLeastMinusEps(NAN, 1));
}

// SnapToEps gives trunc(x / eps + 0.5) * eps, as the reference below spells out: 1/3 is
// 3333333333.33 steps, kept as 3333333333; 2.5e-10 is 2.5 + 0.5 = 3 steps; 0.49e-10 is 0.99,
// truncated to 0.
TEST(Tolerance, SnapToEpsRoundsHalvesUp) {
    EXPECT_EQ(jwtol::SnapToEps(5), 5);
    EXPECT_EQ(jwtol::SnapToEps(0), 0);
    EXPECT_EQ(FloatText(jwtol::SnapToEps(1.0 / 3)), u"0.3333333333");
    EXPECT_EQ(FloatText(jwtol::SnapToEps(2.5e-10)), u"3E-10");
    // double(1.5e-10) / eps lies just below 1.5 in 80 bits.
    EXPECT_EQ(FloatText(jwtol::SnapToEps(1.5e-10)), u"1E-10");
    EXPECT_EQ(FloatText(jwtol::SnapToEps(0.49e-10)), u"0");
    EXPECT_TRUE(std::isinf(jwtol::SnapToEps(INFINITY)));
    EXPECT_TRUE(std::isnan(jwtol::SnapToEps(NAN)));
}

#if LDBL_MANT_DIG == 64
// Where long double is the x87 format, the integer arithmetic must agree with
// it bit for bit.

long double ToLong(const jwtol::X80& x) {
    // With a 64-bit significand the long double holds mant exactly, so ldexp only scales it; the
    // sign is applied afterwards.
    const long double m = std::ldexp(static_cast<long double>(x.mant), x.exp);
    return x.neg ? -m : m;
}

TEST(Tolerance, ConstantIsTheExtendedOne) {
    EXPECT_EQ(ToLong(jwtol::kEps80), 1e-10L);
    // The double 1e-10 lies above the extended constant, the fact the boundary cases rest on.
    EXPECT_LT(1e-10L, static_cast<long double>(1e-10));
}

// Doubles near the places where the tests turn: random bit patterns, values
// near 1e-10 and near each other.
double Nearby(std::mt19937_64& rng) {
    // Six kinds picked evenly: within 2^-80 of 1e-10, a unit value scaled by 2^-60 to 2^19, a
    // neighbour of 1e-10 of either sign, k * 2^-97 with k below 2000, values up to 1e6, and raw
    // bit patterns.
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_real_distribution<double> unit(-1, 1);
    switch (kind(rng)) {
        case 0: return 1e-10 + std::ldexp(unit(rng), -80);
        case 1: return std::ldexp(unit(rng), static_cast<int>(rng() % 80) - 60);
        case 2: return std::nextafter(1e-10, (rng() & 1) ? 1.0 : 0.0) * ((rng() & 1) ? 1 : -1);
        case 3: return std::ldexp(static_cast<double>(rng() % 2000), -97);
        case 4: return unit(rng) * 1e6;
        default: {
            double d;
            std::uint64_t bits = rng();
            std::memcpy(&d, &bits, sizeof d);
            // Infinite and NaN patterns are replaced by 1.0, so only finite doubles reach the
            // comparisons.
            return std::isfinite(d) ? d : 1.0;
        }
    }
}

TEST(Tolerance, AgreesWithLongDouble) {
    std::mt19937_64 rng(20241217);
    const long double eps = 1e-10L;
    for (int i = 0; i < 300000; ++i) {
        const double a = Nearby(rng);
        double b = Nearby(rng);
        // Every third pair sets b to a plus or minus 1e-10 and a tiny term, so their difference
        // falls right at the constant.
        if (i % 3 == 0) b = a + (rng() & 1 ? 1 : -1) * (1e-10 + std::ldexp(Nearby(rng), -40));
        const long double d = static_cast<long double>(b) - static_cast<long double>(a);
        ASSERT_EQ(jwtol::DiffBelowEps(a, b), std::fabs(d) < eps) << a << " " << b;
        ASSERT_EQ(jwtol::AtMostEps(a), static_cast<long double>(a) <= eps) << a;
        ASSERT_EQ(jwtol::AtLeastMinusEps(a, b),
                  static_cast<long double>(a) >= static_cast<long double>(b) - eps) << a << " " << b;
        // Lengths alternate between |a| and |b * 1000|; both are non-negative, so truncating after
        // adding 0.5 rounds halves up.
        const double len = std::fabs(i % 2 ? a : b * 1e3);
        const long double snapped = std::trunc(static_cast<long double>(len) / eps + 0.5L) * eps;
        ASSERT_EQ(jwtol::SnapToEps(len), static_cast<double>(snapped)) << len;
    }
}

TEST(Tolerance, ArithmeticAgreesWithLongDouble) {
    std::mt19937_64 rng(7);
    // Setting bit 63 keeps every significand normalized; exponents run from -260 to 139.
    auto rnd = [&rng]() {
        // Full 64-bit significands, both signs, a spread of exponents.
        jwtol::X80 x{(rng() & 1) != 0, static_cast<std::int32_t>(rng() % 400) - 260,
                     rng() | (1ull << 63)};
        return x;
    };
    for (int i = 0; i < 200000; ++i) {
        jwtol::X80 a = rnd(), b = rnd();
        // i % 8 == 0 implies i % 4 == 0, so every cancellation case also has b's exponent 0 to 69
        // below a's.
        if (i % 4 == 0) b.exp = a.exp - static_cast<std::int32_t>(rng() % 70);  // close exponents
        // Flipping only the low 8 bits keeps bit 63 set, so b is never zero and Div never divides
        // by zero.
        if (i % 8 == 0) b.mant = a.mant ^ (rng() & 0xff);                      // cancellation
        const long double la = ToLong(a), lb = ToLong(b);
        ASSERT_EQ(ToLong(jwtol::Add(a, b)), la + lb);
        ASSERT_EQ(ToLong(jwtol::Sub(a, b)), la - lb);
        ASSERT_EQ(ToLong(jwtol::Mul(a, b)), la * lb);
        ASSERT_EQ(ToLong(jwtol::Div(a, b)), la / lb);
        ASSERT_EQ(ToLong(jwtol::Trunc(a)), std::trunc(la));
        ASSERT_EQ(jwtol::Compare(a, b), la < lb ? -1 : (la > lb ? 1 : 0));
        jwtol::X80 small = a;
        // Values are mant * 2^exp with mant near 2^63, so exponents -1200 to 999 reach about
        // 2^-1137 to 2^1062, covering underflow to zero, subnormals and overflow to infinity.
        small.exp = static_cast<std::int32_t>(rng() % 2200) - 1200;
        ASSERT_EQ(jwtol::ToDouble(small), static_cast<double>(ToLong(small)));
    }
}
#endif

}  // namespace
