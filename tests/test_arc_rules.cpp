// The arc mode's rules on small hand-made selections, through the whole
// run (read, count, cut, write): the counts and the file written, record by
// record, each number within a stated distance of the value worked out by
// hand (the rounding of the last digits is not the rule's).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "CutOptions.h"
#include "MyFunc.h"
#include "RunSequence.h"
#include "ScratchFolder.h"

namespace {

struct TRuleCase {
    const char* name;
    const char* input;     // records after the header below
    int targets, crossings;
    const char* expected;  // records after "hd" and the header
    double within = 1e-9;  // how far a number may be from the one given
};

void PrintTo(const TRuleCase& c, std::ostream* os) { *os << c.name; }

// Every input starts with these attribute records; the output with "hd"
// and these.
const std::string kHeader = "lg0\r\nly0\r\nlc1\r\nlt1\r\n";

const TRuleCase kCases[] = {
    // The end of a line on a circle is one point: the circle stays whole,
    // and the pair, cutting neither, does not count.
    {"LineEndingOnACircle", "ci 0 0 10\r\n0 10 0 20\r\n", 2, 0, "ci 0 0 10\r\n0 10 0 20\r\n"},
    // Two: two arcs, the first from the smallest angle in the circle's
    // entry, the other after all entries, ea = sa + span.
    {"TwoLinesEndingOnACircle", "ci 0 0 10\r\n0 10 0 20\r\n0 -10 0 -20\r\n", 3, 2,
     "ci 0 0 10 90 270 1 0\r\n0 10 0 20\r\n0 -10 0 -20\r\nci 0 0 10 270 450 1 0\r\n"},
    // A line from the centre out crosses once: it is cut, the circle not.
    {"CircleCrossedOnce", "ci 0 0 10\r\n0 0 20 0\r\n", 2, 1, "ci 0 0 10\r\n0 0 10 0\r\n10 0 20 0\r\n"},
    {"ChordThroughACircle", "ci 0 0 10\r\n-20 5 20 5\r\n", 2, 1,
     "ci 0 0 10 30 150 1 0\r\n-20 5 -8.66025403784439 5\r\nci 0 0 10 150 390 1 0\r\n"
     "-8.66025403784439 5 8.66025403784439 5\r\n8.66025403784439 5 20 5\r\n"},
    {"ConcentricCircles", "ci 0 0 5\r\nci 0 0 10\r\n", 2, 0, "ci 0 0 5\r\nci 0 0 10\r\n"},
    {"TheSameCircleTwice", "ci 3 4 5\r\nci 3 4 5\r\n", 2, 0, "ci 3 4 5\r\nci 3 4 5\r\n"},
    // A wall drawn whole under a door: the leaf's foot and the swing's end
    // cut the wall; leaf and swing meet end to end and are not cut.
    {"DoorSwingEndingOnTheWall", "0 0 4 0\r\n1 0 1 1\r\nci 1 0 1 0 90 1 0\r\n", 3, 2,
     "0 0 1 0\r\n1 0 1 1\r\nci 1 0 1 0 90 1 0\r\n1 0 2 0\r\n2 0 4 0\r\n"},
    // Touching: 1e-10 inside a circle of radius 1000 the line is cut once,
    // where it comes nearest; the circle, met at one point, stays whole.
    {"TangentAHairInside", "ci 0 0 1000\r\n999.9999999999 -50 999.9999999999 50\r\n", 2, 1,
     "ci 0 0 1000\r\n999.9999999999 -50 999.9999999999 0\r\n999.9999999999 0 999.9999999999 50\r\n"},
    // 2e-8 inside, more than the tolerance (1.01e-8) deep: two crossings,
    // at y = +-sqrt(2000 * 2e-8 - 4e-16). The points of so shallow a
    // crossing are only known to about 1e-8.
    {"TwiceTheToleranceInside", "ci 0 0 1000\r\n999.99999998 -50 999.99999998 50\r\n", 2, 1,
     "ci 0 0 1000 0.000362370652151347 359.999637629348 1 0\r\n"
     "999.99999998 -50 999.99999998 -0.00632455532030514\r\n"
     "ci 0 0 1000 359.999637629348 360.000362370652 1 0\r\n"
     "999.99999998 -0.00632455532030514 999.99999998 0.00632455532030514\r\n"
     "999.99999998 0.00632455532030514 999.99999998 50\r\n",
     1e-7},
    // An arc across 0 degrees (300 to 60) cut at +-36.87 degrees: the first
    // piece keeps sa = 300; the others start in [0, 360) and end their span
    // later, above 360 where they cross 0.
    {"ArcAcrossZeroDegrees", "ci 0 0 10 300 60 1 0\r\n8 -20 8 20\r\n", 2, 1,
     "ci 0 0 10 300 323.130102354156 1 0\r\n8 -20 8 -6\r\nci 0 0 10 323.130102354156 396.869897645844 1 0\r\n"
     "ci 0 0 10 36.869897645844 60 1 0\r\n8 -6 8 6\r\n8 6 8 20\r\n"},
    // Cut at 0 degrees exactly: the first piece ends at 360, the next
    // starts at 0.
    {"ArcCutAtZeroDegrees", "ci 0 0 10 300 60 1 0\r\n5 0 15 0\r\n", 2, 1,
     "ci 0 0 10 300 360 1 0\r\n5 0 10 0\r\nci 0 0 10 0 60 1 0\r\n10 0 15 0\r\n"},
    // A whole ellipse (sa = ea = 30, half as tall as wide) across its minor
    // axis: the piece in its place starts at its first cut after 30.
    {"WholeEllipseCutTwice", "ci 0 0 10 30 30 0.5 0\r\n0 -10 0 10\r\n", 2, 1,
     "ci 0 0 10 90 270 0.5 0\r\n0 -10 0 -5\r\nci 0 0 10 270 450 0.5 0\r\n0 -5 0 5\r\n0 5 0 10\r\n"},
    // he = -1 runs clockwise: from (10, 0) down to (0, -10).
    {"MirroredArc", "ci 0 0 10 0 90 -1 0\r\n5 -20 5 20\r\n", 2, 1,
     "ci 0 0 10 0 60 -1 0\r\n5 -20 5 -8.66025403784439\r\nci 0 0 10 60 90 -1 0\r\n5 -8.66025403784439 5 20\r\n"},
    // A zero-length line on the circle cuts nothing and is not written.
    {"ZeroLengthLineOnACircle", "ci 0 0 10\r\n0 10 0 10\r\n-20 5 20 5\r\n", 2, 1,
     "ci 0 0 10 30 150 1 0\r\n-20 5 -8.66025403784439 5\r\nci 0 0 10 150 390 1 0\r\n"
     "-8.66025403784439 5 8.66025403784439 5\r\n8.66025403784439 5 20 5\r\n"},
    // Attribute bit 4 (the arc of an angle dimension): neither cuts nor is
    // cut.
    {"DimensionArcIsNoTarget", "ci 0 0 10\r\nz3\r\nci 0 10 10 180 360 1 0\r\n", 1, 0,
     "ci 0 0 10\r\nz3\r\nci 0 10 10 180 360 1 0\r\n"},
    // Lines that meet end to end are not cut there, however steep: one of
    // these rises 2400 times faster than it runs, 94858 from the origin.
    {"SteepLinesJoinedEndToEnd",
     "94858.2530640416 61465.2919572098 94858.3926199602 61802.1229873857\r\n"
     "92486.3721580429 61093.0126150146 94858.3926199602 61802.1229873857\r\n",
     2, 0,
     "94858.2530640416 61465.2919572098 94858.3926199602 61802.1229873857\r\n"
     "92486.3721580429 61093.0126150146 94858.3926199602 61802.1229873857\r\n",
     0},
    // A line 2e-8 off vertical across a line of slope 1/4: both are cut at
    // their crossing, which lies within the tolerance of both.
    {"SteepLineCrossesALine",
     "1.7322989275144851 9.8062153681442137 1.7322989475144845 3.5838388722984957\r\n"
     "0.36423573980812529 4.2989821220216733 4.1203524389788271 5.25\r\n",
     2, 1,
     "1.7322989275144851 9.8062153681442137 1.7322989441025227 4.6453644817006321\r\n"
     "0.36423573980812529 4.2989821220216733 1.7322989441025227 4.6453644817006321\r\n"
     "1.7322989441025227 4.6453644817006321 1.7322989475144845 3.5838388722984957\r\n"
     "1.7322989441025227 4.6453644817006321 4.1203524389788271 5.25\r\n",
     2e-9},
    {"OneLineAlone", "0 0 1 1\r\n", 1, 0, "0 0 1 1\r\n"},
};

// The records of a file, and the fields of a record.
std::vector<std::string> Split(const std::string& s, const std::string& by) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at <= s.size()) {
        const std::size_t next = s.find(by, at);
        const std::string part = s.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (!part.empty()) out.push_back(part);
        if (next == std::string::npos) break;
        at = next + by.size();
    }
    return out;
}

bool Number(const std::string& s, double& v) {
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end == s.c_str() + s.size();
}

// Records equal field by field, numbers within `within` times their size
// (at least 1).
bool SameRecord(const std::string& got, const std::string& want, double within) {
    const std::vector<std::string> g = Split(got, " "), w = Split(want, " ");
    if (g.size() != w.size()) return false;
    for (std::size_t k = 0; k < g.size(); ++k) {
        double a, b;
        if (Number(g[k], a) && Number(w[k], b)) {
            if (!(std::fabs(a - b) <= within * std::fmax(1.0, std::fabs(b)))) return false;
        } else if (g[k] != w[k]) {
            return false;
        }
    }
    return true;
}

class ArcRules : public TScratchFolder, public ::testing::WithParamInterface<TRuleCase> {};

TEST_P(ArcRules, CountAndWriteWhatTheRulesSay) {
    const TRuleCase& c = GetParam();
    const std::string path = Path("JWC_TEMP.TXT").string();
    WriteBytes(path, kHeader + c.input);
    TCutOptions options;
    options.arcs = true;
    TNullStatus quiet;
    TRunSequence run;
    ASSERT_EQ(run.Open(U16(path)), platform::ReadStatus::Ok);
    const TCounts counts = run.Count(options, quiet);
    EXPECT_EQ(counts.targets, c.targets);
    EXPECT_EQ(counts.crossings, c.crossings);
    ASSERT_TRUE(run.RunOk(options, quiet));
    const std::vector<std::string> got = Split(ReadBytes(path), "\r\n");
    const std::vector<std::string> want = Split("hd\r\n" + kHeader + c.expected, "\r\n");
    ASSERT_EQ(got.size(), want.size()) << ReadBytes(path);
    for (std::size_t k = 0; k < got.size(); ++k)
        EXPECT_TRUE(SameRecord(got[k], want[k], c.within)) << "record " << k << ": [" << got[k] << "], expected ["
                                                           << want[k] << "]";
}

INSTANTIATE_TEST_SUITE_P(Cases, ArcRules, ::testing::ValuesIn(kCases), CaseName());

}  // namespace
