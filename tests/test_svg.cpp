// The picture of a large drawing: it stays small, it draws every line in
// its class and nothing else, and it marks every counted crossing. The paths
// are read back command by command, so the relative moves, the chains, the
// cells and the dropped copies are all checked against the drawing itself.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "CrossMarks.h"
#include "Cutting.h"
#include "SegmentGen.h"
#include "StatusDisplay.h"
#include "Svg.h"

namespace {

using TSeg = std::tuple<long long, long long, long long, long long>;
using TSegs = std::set<TSeg>;

TSeg Normal(long long x1, long long y1, long long x2, long long y2) {
    if (std::make_pair(x2, y2) < std::make_pair(x1, y1)) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    return {x1, y1, x2, y2};
}

// The segments and dots ("h0") of path data made of M m l h v; any other
// command fails the test.
void ReadPath(const std::string& d, TSegs& out) {
    std::size_t i = 0;
    auto number = [&]() {
        while (i < d.size() && d[i] == ' ') ++i;
        std::size_t start = i;
        if (i < d.size() && d[i] == '-') ++i;
        while (i < d.size() && std::isdigit(static_cast<unsigned char>(d[i]))) ++i;
        EXPECT_LT(start, i) << "a number at " << start;
        return std::stoll(d.substr(start, i - start));
    };
    long long x = 0, y = 0;
    while (i < d.size()) {
        char c = d[i++];
        long long a, b;
        switch (c) {
            case 'M': x = number(), y = number(); break;
            case 'm': a = number(), b = number(), x += a, y += b; break;
            case 'l':
                a = number(), b = number();
                out.insert(Normal(x, y, x + a, y + b));
                x += a, y += b;
                break;
            case 'h': a = number(), out.insert(Normal(x, y, x + a, y)), x += a; break;
            case 'v': b = number(), out.insert(Normal(x, y, x, y + b)), y += b; break;
            default: ADD_FAILURE() << "unexpected command '" << c << "' at " << i - 1; return;
        }
    }
}

// Class name -> what the paths of its group draw.
std::map<std::string, TSegs> ReadClasses(const std::string& svg) {
    std::map<std::string, TSegs> drawn;
    const std::string open = "<g class=\"";
    for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
        std::size_t nameEnd = svg.find('"', at + open.size());
        std::string name = svg.substr(at + open.size(), nameEnd - at - open.size());
        std::size_t end = svg.find("</g>", at);
        TSegs& segs = drawn[name];
        for (std::size_t p = svg.find(" d=\"", at); p < end; p = svg.find(" d=\"", p + 1)) {
            std::size_t close = svg.find('"', p + 4);
            ReadPath(svg.substr(p + 4, close - p - 4), segs);
        }
    }
    return drawn;
}

// What differs between two sets, as counts and one example.
std::string Difference(const TSegs& want, const TSegs& got) {
    std::size_t missing = 0, extra = 0;
    std::string example;
    for (const TSeg& s : want)
        if (!got.count(s) && missing++ == 0)
            example = "missing " + std::to_string(std::get<0>(s)) + "," + std::to_string(std::get<1>(s));
    for (const TSeg& s : got)
        if (!want.count(s) && extra++ == 0)
            example += " extra " + std::to_string(std::get<0>(s)) + "," + std::to_string(std::get<1>(s));
    if (missing == 0 && extra == 0) return {};
    return std::to_string(missing) + " missing, " + std::to_string(extra) + " extra; " + example;
}

TEST(SelectionPicture, LargeDrawingIsSmallCompleteAndMarksEveryCrossing) {
    TJGdata jg;
    MakeSparse(jg, 100000, 17);
    // Lines of every class, a chain, a copy drawn the other way round, and a
    // line that cannot be drawn.
    TJwwEntAttr attrLeft;
    attrLeft.Attr = 4;
    for (int k = 0; k < 50; ++k) {
        double x = 1000.0 * k;
        AddLine(jg, x, 0, x + 700, 90000, attrLeft);
        AddLine(jg, x, 90000, x + 500, 1000, {}, 1 + k % 3);  // curve segments
    }
    AddLine(jg, 10, 10, 40000, 10);
    AddLine(jg, 40000, 10, 40000, 30000);
    AddLine(jg, 40000, 30000, 40000, 10);
    AddLine(jg, 5, 5, std::numeric_limits<double>::infinity(), 5);

    TNullStatus quiet;
    TCounts counts{jg.EntLineN, CountTargetLines(jg, false, quiet), CountCrossings(jg, false, quiet)};
    TCrossMarks marks = FindCrossMarks(jg, false, 10'000'000, std::numeric_limits<long long>::max());
    ASSERT_TRUE(marks.complete);
    ASSERT_EQ(marks.points.size(), static_cast<std::size_t>(counts.crossings));
    ASSERT_GT(counts.crossings, 100000);

    TSvgInput in;
    in.jg = &jg;
    in.counts = counts;
    in.marks = &marks;
    in.title = u"sparse";
    const std::string svg = DrawSelectionSvg(in);

    // 5 MB for 213,000 lines, in proportion.
    EXPECT_LT(svg.size(), 5'000'000.0 * jg.EntLineN / 213000);

    const TSvgView v = SvgViewFor(in);
    std::map<std::string, TSegs> want;
    for (int i = 0; i < jg.EntLineN; ++i) {
        const TJwwEntLine& l = jg.EntLine[i];
        if (!std::isfinite(l.x2)) continue;
        const char* cls = IsTargetLine(l, false) ? "lines-target"
                          : (l.att.Attr & 4) ? "lines-attr-left"
                                             : "lines-curve-left";
        want[cls].insert(Normal(v.GX(l.x1), v.GY(l.y1), v.GX(l.x2), v.GY(l.y2)));
    }
    for (const TCrossMark& m : marks.points) {
        const long long x = v.GX(m.x), y = v.GY(m.y);
        want["crossings"].insert({x, y, x, y});
    }

    std::map<std::string, TSegs> drawn = ReadClasses(svg);
    for (const char* cls : {"lines-target", "lines-attr-left", "lines-curve-left", "crossings"}) {
        SCOPED_TRACE(cls);
        EXPECT_EQ(Difference(want[cls], drawn[cls]), "");
    }
    EXPECT_EQ(drawn.count("lines-curve-target"), 0u) << "curves are off";
    EXPECT_NE(svg.find("their coordinates are not numbers: 1<"), std::string::npos);
}

}  // namespace
