// A seeded generator of exchange files as the host writes them, for the
// benchmarks: a header like the host's, then N line segments in one of two
// layouts, mixed (unless switched off) with the other records of a real
// drawing: attribute changes, curves, texts with Japanese, circles, arcs,
// points, markers, solids, dimensions and block references.
//
//   bench::ExchangeOptions opt;
//   opt.lines = 1000000;
//   opt.layout = bench::Layout::WallsAndGrids;
//   bench::ExchangeStats st;
//   std::string bytes = bench::GenerateExchange(opt, &st);
//
// The same options give the same bytes on every platform: coordinates are
// whole thousandths written by integer arithmetic, and the random numbers come
// from a fixed 64-bit generator.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace bench {

enum class Layout {
    // Short segments at random angles, scattered so that each one crosses
    // about three others.
    SparseRandom,
    // Axis-parallel double-line walls on a 910 module (many shared ends and
    // T-junctions, collinear neighbours), about three crossings per segment,
    // plus long grid lines across the whole drawing.
    WallsAndGrids,
};

enum class Encoding {
    Cp932,    // no byte-order mark, as the host writes by default
    Utf8Bom,  // UTF-8 with EF BB BF
};

struct ExchangeOptions {
    int lines = 1000;  // line segments the model will hold (free and curve)
    Layout layout = Layout::SparseRandom;
    Encoding encoding = Encoding::Cp932;
    bool otherRecords = true;  // false: header and line records only
    std::uint64_t seed = 1;
};

// What the file holds, to check a reader against.
struct ExchangeStats {
    int lines = 0;       // line segments (EntLineN after reading)
    int curveLines = 0;  // of which inside curves
    int curves = 0;
    int texts = 0;
    int circles = 0;
    int arcs = 0;
    int points = 0;
    int marks = 0;
    int solids = 0;
    int dims = 0;
    int blocks = 0;
    int records = 0;  // lines of the file
    int entities() const {
        return lines + texts + circles + arcs + points + marks + solids + dims + blocks;
    }
};

namespace detail {

// splitmix64: small, fast, the same sequence everywhere.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : s_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    // 0 .. n-1
    std::int64_t Below(std::int64_t n) { return static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(n)); }
    bool Chance(double p) { return Unit() < p; }

private:
    std::uint64_t s_;
};

// A Japanese phrase in both encodings.
struct Phrase {
    std::string_view cp932;
    std::string_view utf8;
};

inline const Phrase kPhrases[] = {
    {"\x92\xCA\x82\xE8\x90\x63", "\xE9\x80\x9A\xE3\x82\x8A\xE8\x8A\xAF"},  // 通り芯
    {"\x95\xC7", "\xE5\xA3\x81"},                                          // 壁
    {"\x92\x8C", "\xE6\x9F\xB1"},                                          // 柱
    {"\x90\x51\x8E\xBA", "\xE5\xAF\x9D\xE5\xAE\xA4"},                      // 寝室
    {"\x97\x6D\x8E\xBA", "\xE6\xB4\x8B\xE5\xAE\xA4"},                      // 洋室
    {"\x98\x61\x8E\xBA", "\xE5\x92\x8C\xE5\xAE\xA4"},                      // 和室
    {"\x91\xE4\x8F\x8A", "\xE5\x8F\xB0\xE6\x89\x80"},                      // 台所
    {"\x97\x81\x8E\xBA", "\xE6\xB5\xB4\xE5\xAE\xA4"},                      // 浴室
    {"\x8C\xBA\x8A\xD6", "\xE7\x8E\x84\xE9\x96\xA2"},                      // 玄関
    {"\x98\x4C\x89\xBA", "\xE5\xBB\x8A\xE4\xB8\x8B"},                      // 廊下
    {"\x8E\xFB\x94\x5B", "\xE5\x8F\x8E\xE7\xB4\x8D"},                      // 収納
    {"\xC4\xB2\xDA", "\xEF\xBE\x84\xEF\xBD\xB2\xEF\xBE\x9A"},              // ﾄｲﾚ
    {"\x82\x50\x8A\x4B\x95\xBD\x96\xCA\x90\x7D",
     "\xEF\xBC\x91\xE9\x9A\x8E\xE5\xB9\xB3\xE9\x9D\xA2\xE5\x9B\xB3"},  // １階平面図
    {"\x8F\x6B\x8E\xDA\x81\x40\x82\x50\x81\x5E\x82\x50\x82\x4F\x82\x4F",
     "\xE7\xB8\xAE\xE5\xB0\xBA\xE3\x80\x80\xEF\xBC\x91\xEF\xBC\x8F\xEF\xBC\x91\xEF\xBC\x90\xEF\xBC\x90"},  // 縮尺　１／１００
};

// ＭＳ ゴシック
inline const Phrase kFont = {"\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E",
                             "\xEF\xBC\xAD\xEF\xBC\xB3\x20\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF"};

class Writer {
public:
    Writer(std::string& out, Encoding enc, ExchangeStats& st) : out_(out), enc_(enc), st_(st) {}

    // A value in thousandths, written without trailing zeros.
    Writer& Milli(std::int64_t v) {
        if (!out_.empty() && out_.back() != '\n' && out_.back() != '"') out_ += ' ';
        if (v < 0) {
            out_ += '-';
            v = -v;
        }
        Digits(v / 1000);
        int frac = static_cast<int>(v % 1000);
        if (frac != 0) {
            out_ += '.';
            char d[3] = {static_cast<char>('0' + frac / 100), static_cast<char>('0' + frac / 10 % 10),
                         static_cast<char>('0' + frac % 10)};
            int n = 3;
            while (d[n - 1] == '0') --n;
            out_.append(d, static_cast<std::size_t>(n));
        }
        return *this;
    }
    Writer& Int(std::int64_t v) { return Milli(v * 1000); }
    Writer& Raw(std::string_view s) {
        out_ += s;
        return *this;
    }
    Writer& Text(const Phrase& p) {
        out_ += enc_ == Encoding::Cp932 ? p.cp932 : p.utf8;
        return *this;
    }
    void End() {
        out_ += "\r\n";
        ++st_.records;
    }
    void Record(std::string_view s) {
        Raw(s);
        End();
    }
    // A line record: four numbers, no keyword.
    void Line(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
        Milli(x1).Milli(y1).Milli(x2).Milli(y2);
        End();
    }

private:
    void Digits(std::int64_t v) {
        char buf[24];
        int n = 0;
        do {
            buf[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        while (n > 0) out_ += buf[--n];
    }

    std::string& out_;
    Encoding enc_;
    ExchangeStats& st_;
};

// A padded header value list as the host writes it ("hcw   2     2.5 ...").
inline void PaddedRecord(Writer& w, std::string_view key, const char* const* values, int n) {
    std::string s(key);
    for (int i = 0; i < n; ++i) {
        std::string v = values[i];
        s += ' ';
        s += v;
        s.append(v.size() < 5 ? 5 - v.size() : 0, ' ');
    }
    w.Record(s);
}

inline void Header(Writer& w) {
    w.Record("hq");
    w.Record("hk 0");
    static const char* const scales[16] = {"100", "100", "100", "50", "50", "20", "1", "1",
                                           "1",   "1",   "1",   "1",  "1",  "1",  "1", "1"};
    PaddedRecord(w, "hs", scales, 16);
    static const char* const widths[10] = {"2", "2.5", "3", "3.5", "4", "5", "6", "7", "8", "10"};
    static const char* const spaces[10] = {"0", "0", "0.5", "0.5", "0.5", "1", "1", "1", "1.5", "2"};
    static const char* const colours[10] = {"1", "1", "2", "2", "3", "3", "4", "5", "6", "7"};
    PaddedRecord(w, "hcw", widths, 10);
    PaddedRecord(w, "hch", widths, 10);
    PaddedRecord(w, "hcd", spaces, 10);
    PaddedRecord(w, "hcc", colours, 10);
    w.Record("hn 0 0 841 594");
    w.Record("lg0");
    w.Record("ly0");
    w.Record("lc2");
    w.Record("lt1");
    w.Record("cn2");
    w.Raw("cn\"$").Text(kFont).End();
    w.Record("#");
}

// Places line segments of one layout; coordinates in thousandths.
class Geometry {
public:
    Geometry(const ExchangeOptions& opt, Rng& rng) : layout_(opt.layout), rng_(rng) {
        const double n = opt.lines > 1 ? opt.lines : 1;
        if (layout_ == Layout::SparseRandom) {
            // Crossings per segment of N isotropic segments of mean length L
            // in a square of side S: 2 N L^2 / (pi S^2); set it to 3.
            meanLength_ = 1000.0;
            side_ = meanLength_ * std::sqrt(2.0 * n / (3.0 * 3.141592653589793));
        } else {
            // Walls of 1 to 8 modules, mean 4.5: half of the N segments are
            // vertical, so a segment crosses about (N/2) L^2 / S^2 others.
            meanLength_ = 4.5 * kModule;
            side_ = meanLength_ * std::sqrt(n / 6.0);
            const int grid = static_cast<int>(std::sqrt(n) / 5.0);
            gridLines_ = grid < 4 ? 4 : grid;
        }
        if (side_ < 4 * kModule) side_ = 4 * kModule;
    }

    double Side() const { return side_; }
    int GridLines() const { return layout_ == Layout::WallsAndGrids ? gridLines_ : 0; }

    // Grid line i of GridLines(), across the whole drawing.
    void GridLine(int i, std::int64_t& x1, std::int64_t& y1, std::int64_t& x2, std::int64_t& y2) const {
        const int half = (gridLines_ + 1) / 2;
        const std::int64_t modules = static_cast<std::int64_t>(side_ / kModule);
        const std::int64_t end = Milli(side_);
        if (i < half) {
            const std::int64_t y = Milli((modules * (i + 1) / (half + 1)) * kModule);
            x1 = 0, y1 = y, x2 = end, y2 = y;
        } else {
            const int j = i - half;
            const std::int64_t x = Milli((modules * (j + 1) / (gridLines_ - half + 1)) * kModule);
            x1 = x, y1 = 0, x2 = x, y2 = end;
        }
    }

    // The next segment, or for walls the next pair of faces; returns how many
    // of the four-number arrays it filled (1 or 2).
    int Next(std::int64_t (&a)[4], std::int64_t (&b)[4]) {
        if (layout_ == Layout::SparseRandom) {
            double dx, dy, r2;
            do {
                dx = rng_.Unit() * 2 - 1;
                dy = rng_.Unit() * 2 - 1;
                r2 = dx * dx + dy * dy;
            } while (r2 < 1e-4 || r2 > 1);
            const double len = meanLength_ * (0.5 + rng_.Unit());
            const double r = std::sqrt(r2);
            const double x = rng_.Unit() * side_, y = rng_.Unit() * side_;
            a[0] = Milli(x);
            a[1] = Milli(y);
            a[2] = Milli(x + dx / r * len);
            a[3] = Milli(y + dy / r * len);
            return 1;
        }
        // A wall: two faces 75 either side of a module line.
        const std::int64_t modules = static_cast<std::int64_t>(side_ / kModule);
        const std::int64_t len = 1 + rng_.Below(8);
        const std::int64_t u = rng_.Below(modules > len ? modules - len : 1);
        const std::int64_t v = rng_.Below(modules + 1);
        const std::int64_t s = Milli(u * kModule), e = Milli((u + len) * kModule);
        const std::int64_t c = Milli(v * kModule), t = Milli(kFace);
        if (rng_.Chance(0.5)) {
            a[0] = s, a[1] = c - t, a[2] = e, a[3] = c - t;
            b[0] = s, b[1] = c + t, b[2] = e, b[3] = c + t;
        } else {
            a[0] = c - t, a[1] = s, a[2] = c - t, a[3] = e;
            b[0] = c + t, b[1] = s, b[2] = c + t, b[3] = e;
        }
        return 2;
    }

    // A point anywhere in the drawing, in thousandths.
    std::int64_t Coord() { return Milli(rng_.Unit() * side_); }

    static std::int64_t Milli(double v) { return static_cast<std::int64_t>(std::llround(v * 1000.0)); }

    static constexpr double kModule = 910.0;
    static constexpr double kFace = 75.0;

private:
    Layout layout_;
    Rng& rng_;
    double meanLength_ = 1000.0;
    double side_ = 1000.0;
    int gridLines_ = 0;
};

}  // namespace detail

// The exchange file's bytes for the options; stats (when given) says what it
// holds.
inline std::string GenerateExchange(const ExchangeOptions& opt, ExchangeStats* stats = nullptr) {
    using namespace detail;
    ExchangeStats local;
    ExchangeStats& st = stats ? *stats : local;
    st = ExchangeStats{};
    std::string out;
    out.reserve(static_cast<std::size_t>(opt.lines > 0 ? opt.lines : 0) * 56 + 4096);
    if (opt.encoding == Encoding::Utf8Bom) out += "\xEF\xBB\xBF";
    Writer w(out, opt.encoding, st);
    Rng rng(opt.seed);
    Geometry geo(opt, rng);
    Header(w);
    if (opt.lines <= 0) return out;

    const int target = opt.lines;
    auto lineRecord = [&](const std::int64_t (&p)[4]) {
        w.Line(p[0], p[1], p[2], p[3]);
        ++st.lines;
    };

    // Long grid lines first, on their own layer, as the host lists them.
    if (geo.GridLines() > 0) {
        w.Record("ly1");
        w.Record("lc6");
        w.Record("lt6");
        for (int i = 0; i < geo.GridLines() && st.lines < target; ++i) {
            std::int64_t p[4];
            geo.GridLine(i, p[0], p[1], p[2], p[3]);
            lineRecord(p);
        }
        w.Record("ly0");
        w.Record("lc2");
        w.Record("lt1");
    }

    const bool other = opt.otherRecords;
    while (st.lines < target) {
        std::int64_t a[4] = {}, b[4] = {};
        const int made = geo.Next(a, b);
        lineRecord(a);
        if (made == 2 && st.lines < target) lineRecord(b);
        if (!other) continue;

        // The other records, at rates of a floor plan, per segment drawn.
        if (rng.Chance(1.0 / 250)) {
            w.Raw("lg").Raw(std::string(1, "0123456789ABCDEF"[rng.Below(4)])).End();
            w.Raw("ly").Raw(std::string(1, "0123456789ABCDEF"[rng.Below(16)])).End();
            w.Raw("lc").Raw(std::to_string(1 + rng.Below(8))).End();
            w.Raw("lt").Raw(std::to_string(1 + rng.Below(4))).End();
        }
        if (rng.Chance(1.0 / 2000)) w.Raw("lw").Raw(std::to_string(rng.Below(4))).End();
        if (rng.Chance(1.0 / 1000)) w.Record("z3");  // an auxiliary line, left uncut
        if (rng.Chance(1.0 / 120) && st.lines < target) {
            // A curve: a run of short chords along an arc.
            const int pieces = 4 + static_cast<int>(rng.Below(13));
            const double cx = geo.Coord() / 1000.0, cy = geo.Coord() / 1000.0;
            const double r = 200 + rng.Unit() * 800, a0 = rng.Unit() * 6.283185307179586;
            w.Record("pl");
            ++st.curves;
            for (int k = 0; k < pieces && st.lines < target; ++k) {
                const double t0 = a0 + k * 0.2, t1 = a0 + (k + 1) * 0.2;
                const std::int64_t p[4] = {Geometry::Milli(cx + r * std::cos(t0)), Geometry::Milli(cy + r * std::sin(t0)),
                                           Geometry::Milli(cx + r * std::cos(t1)), Geometry::Milli(cy + r * std::sin(t1))};
                lineRecord(p);
                ++st.curveLines;
            }
            w.Record("#");
        }
        if (rng.Chance(1.0 / 60)) {
            const Phrase& p = kPhrases[rng.Below(static_cast<std::int64_t>(std::size(kPhrases)))];
            if (rng.Chance(0.1)) w.Record("cn0 2.5 2.5 0 1");
            else if (rng.Chance(0.1)) w.Raw("cn").Raw(std::to_string(1 + rng.Below(10))).End();
            w.Raw(rng.Chance(0.9) ? "ch" : "cv").Milli(geo.Coord()).Milli(geo.Coord()).Int(1).Int(0);
            w.Raw(" \"").Text(p);
            if (rng.Chance(0.5)) w.Raw(" ").Raw(std::to_string(1 + rng.Below(20)));
            w.End();
            ++st.texts;
        }
        if (rng.Chance(1.0 / 150)) {
            w.Raw("ci").Milli(geo.Coord()).Milli(geo.Coord()).Int(50 + rng.Below(500)).End();
            ++st.circles;
        }
        if (rng.Chance(1.0 / 150)) {
            w.Raw("ci").Milli(geo.Coord()).Milli(geo.Coord()).Int(100 + rng.Below(900));
            w.Int(0).Int(90).Int(1).Int(0).End();
            ++st.arcs;
        }
        if (rng.Chance(1.0 / 800)) {
            w.Raw("pt").Milli(geo.Coord()).Milli(geo.Coord()).End();
            ++st.points;
        }
        if (rng.Chance(1.0 / 1500)) {
            w.Raw("pt").Milli(geo.Coord()).Milli(geo.Coord()).Int(1).Int(0).Int(rng.Below(6)).End();
            ++st.marks;
        }
        if (rng.Chance(1.0 / 400)) {
            // A column: a filled square in an RGB colour.
            const std::int64_t x = geo.Coord(), y = geo.Coord(), s = 300000;
            w.Raw("lc10 ").Raw(std::to_string(rng.Below(0x1000000))).End();
            w.Raw("sl").Milli(x).Milli(y).Milli(x + s).Milli(y).Milli(x + s).Milli(y + s).Milli(x).Milli(y + s).End();
            w.Record("lc2");
            ++st.solids;
        }
        if (rng.Chance(1.0 / 300)) {
            const std::int64_t x = geo.Coord(), y = geo.Coord(), len = 910 * (1 + rng.Below(8));
            w.Record("msg");
            w.Line(x, y, x + len * 1000, y);  // the dimension line, not a segment
            w.Raw("cs").Milli(x + len * 500).Milli(y + 200000).Int(1).Int(0).Raw(" \"").Raw(std::to_string(len)).End();
            ++st.dims;
        }
        if (rng.Chance(1.0 / 5000)) {
            w.Raw("BL").Milli(geo.Coord()).Milli(geo.Coord()).Raw(" ").Text(kPhrases[2]).End();
            ++st.blocks;
        }
    }
    return out;
}

}  // namespace bench
