// Values per second of the number readers and writers on a seeded mix of
// drawing coordinates, beside the C library doing the same job in the same
// run (the machine is shared: compare the ratios, not the raw rates).
//
//   bench_numbers [count]    default 1000000 values per set
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "MyFunc.h"

namespace {

// Coordinates as drawings hold them: halves and eighths, millimetres with
// three decimals, whole numbers, and crossing points with all 17 digits.
std::vector<double> MakeCoordinates(std::size_t n, unsigned seed, int kindLo, int kindHi) {
    // The generator is seeded, so each run and each library under test sees the same values. A
    // kind is drawn from kindLo..kindHi: 0 to 3 give eighths, 4 and 5 give thousandths, 6 gives
    // whole numbers, and 7 to 9 give crossing points, so the range 0..9 mixes them 4:2:1:3.
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> kindOf(kindLo, kindHi);
    // Dividing by 8 spans -100000 to 100000 in steps of 0.125; for example, -697 gives -87.125.
    std::uniform_int_distribution<std::int64_t> eighths(-800000, 800000);
    // Dividing by 1000 spans the same range with three decimals; for example, 1234567 gives
    // 1234.567.
    std::uniform_int_distribution<std::int64_t> thousandths(-100000000, 100000000);
    std::uniform_int_distribution<int> whole(-50000, 50000);
    std::uniform_real_distribution<double> coord(-50000.0, 50000.0);
    std::vector<double> v;
    v.reserve(n);
    while (v.size() < n) {
        const int k = kindOf(rng);
        if (k <= 3) {
            v.push_back(static_cast<double>(eighths(rng)) / 8.0);  // 1234.5, -87.125
        } else if (k <= 5) {
            v.push_back(static_cast<double>(thousandths(rng)) / 1000.0);  // 1234.567
        } else if (k == 6) {
            v.push_back(whole(rng));
        } else {
            double a[8];
            for (double& x : a) x = coord(rng);
            double px, py;
            // When CrossPoint returns zero, nothing is added and the loop draws again, so the
            // vector still fills to n.
            if (CrossPoint(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], px, py) != 0) {
                v.push_back(px);
                // The second coordinate goes in only when there is room, so the size is exactly n
                // even when n is odd.
                if (v.size() < n) v.push_back(py);
            }
        }
    }
    return v;
}

// Each value is held as text twice, at the same index as in the values vector: narrow text for
// strtod, wide text for the library readers.
struct Texts {
    std::vector<std::u16string> wide;
    std::vector<std::string> narrow;
};

// Texts as the reader meets them: what FloatText writes (at most 15
// digits), and one in ten with the 17 digits a full-precision writer gives.
Texts MakeTexts(const std::vector<double>& values, unsigned seed) {
    std::mt19937 rng(seed);
    Texts t;
    t.wide.reserve(values.size());
    t.narrow.reserve(values.size());
    for (double x : values) {
        char buf[40];
        std::size_t n;
        // When rng() % 10 is zero, about one text in ten, the full 17-digit form is used.
        if (rng() % 10 == 0) {
            n = static_cast<std::size_t>(std::snprintf(buf, sizeof buf, "%.17g", x));
        } else {
            n = FloatTextTo(buf, x);
        }
        t.narrow.emplace_back(buf, n);
        // Each char becomes one char16_t unit, so the wide text holds the same characters as the
        // narrow one.
        t.wide.emplace_back(buf, buf + n);
    }
    return t;
}

// Adding each run's checksum into this volatile keeps the compiler from dropping the timed loops
// as unused work.
volatile std::uint64_t g_sink;

// Best of three runs, in values per second.
double Rate(std::size_t n, const std::function<std::uint64_t()>& body) {
    double best = 0;
    // The highest rate is kept, which is the shortest of three timings. The s > 0 guard avoids a
    // division by zero, so a round that reads no elapsed time is skipped.
    for (int round = 0; round < 3; ++round) {
        const auto t0 = bench::Clock::now();
        g_sink = g_sink + body();
        const double s = bench::Since(t0);
        if (s > 0 && n / s > best) best = n / s;
    }
    return best;
}

// memcpy takes the exact bit pattern, so the checksum depends on every bit of each parsed value.
std::uint64_t Bits(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b;
}

void Line(const char* what, double rate, double baseline) {
    std::printf("  %-34s %8.2f M/s", what, rate / 1e6);
    // A baseline of 0 prints no ratio; for example, a rate of 50e6 against a baseline of 25e6
    // prints x2.00.
    if (baseline > 0) std::printf("   x%.2f", rate / baseline);
    std::printf("\n");
}

void RunSet(const char* title, const std::vector<double>& values, unsigned seed) {
    const std::size_t n = values.size();
    const Texts texts = MakeTexts(values, seed);
    std::printf("%s (%zu values)\n", title, n);

    const double strtodRate = Rate(n, [&] {
        std::uint64_t s = 0;
        for (const auto& t : texts.narrow) s += Bits(std::strtod(t.c_str(), nullptr));
        return s;
    });
    Line("strtod (C library, baseline)", strtodRate, 0);
    Line("ToFloat", Rate(n, [&] {
             std::uint64_t s = 0;
             for (const auto& t : texts.wide) s += Bits(ToFloat(t));
             return s;
         }), strtodRate);
    Line("ToFloatView", Rate(n, [&] {
             std::uint64_t s = 0;
             for (const auto& t : texts.wide) s += Bits(ToFloatView(t));
             return s;
         }), strtodRate);

    const double printfRate = Rate(n, [&] {
        std::uint64_t s = 0;
        char buf[40];
        for (double x : values) s += static_cast<std::uint64_t>(std::snprintf(buf, sizeof buf, "%.17e", x));
        return s;
    });
    Line("snprintf %.17e (baseline)", printfRate, 0);
    Line("FloatText", Rate(n, [&] {
             std::uint64_t s = 0;
             for (double x : values) s += FloatText(x).size();
             return s;
         }), printfRate);
    Line("FloatTextTo", Rate(n, [&] {
             std::uint64_t s = 0;
             char buf[32];
             // Adding the first written byte makes the text itself, not only its length, feed the
             // checksum.
             for (double x : values) s += FloatTextTo(buf, x) + static_cast<unsigned char>(buf[0]);
             return s;
         }), printfRate);
}

}  // namespace

int main(int argc, char** argv) {
    // A count that strtoul cannot read yields 0, which falls into the usage message.
    const std::size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1000000;
    if (n == 0) {
        std::fprintf(stderr, "usage: bench_numbers [count]\n");
        return 2;
    }
    // Each set has its own seeds. Kinds 0..9 mix everything, 0..5 give only eighths and
    // thousandths, and 7..9 give only crossing points.
    RunSet("mixed coordinates", MakeCoordinates(n, 1, 0, 9), 11);
    RunSet("short decimals only (1234.5, 1234.567)", MakeCoordinates(n, 2, 0, 5), 12);
    RunSet("crossing points only (17 digits)", MakeCoordinates(n, 3, 7, 9), 13);

    // Integers, for completeness: the writer's attribute numbers.
    std::vector<int> ints(n);
    std::mt19937 rng(4);
    // The values range from -1000000 to 999999.
    for (int& i : ints) i = static_cast<int>(rng() % 2000000) - 1000000;
    std::vector<std::u16string> intTexts;
    intTexts.reserve(n);
    for (int i : ints) intTexts.push_back(IntText(i));
    std::printf("integers (%zu values)\n", n);
    Line("ToInt", Rate(n, [&] {
             std::uint64_t s = 0;
             // Negative results wrap modulo 2^64 in the cast, so the sum is still the same on
             // every run.
             for (const auto& t : intTexts) s += static_cast<std::uint64_t>(ToInt(t));
             return s;
         }), 0);
    Line("IntTextTo", Rate(n, [&] {
             std::uint64_t s = 0;
             char buf[12];
             for (int i : ints) s += IntTextTo(buf, i);
             return s;
         }), 0);
    return 0;
}
