// jwcut's command line: what each combination of arguments sets, and the
// one-line fault of every wrong usage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseName.h"
#include "MyFunc.h"
#include "Options.h"

namespace {

struct OptionsCase {
    const char* name;
    std::vector<std::u16string> args;
    // What the parse sets; for a wrong usage, the fault's text ("" when the
    // parse succeeds).
    bool arcs, curves, countOnly, quiet, force, help;
    std::u16string outPath, svgPath, file;
    const char* error;
};

class Options : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(Options, ParsesAsDocumented) {
    const OptionsCase& c = GetParam();
    TOptions opt;
    std::string error;
    const bool ok = ParseOptions(c.args, opt, error);
    EXPECT_EQ(error, c.error);
    ASSERT_EQ(ok, std::string(c.error).empty());
    if (!ok) return;
    EXPECT_EQ(opt.arcs, c.arcs);
    EXPECT_EQ(opt.curves, c.curves);
    EXPECT_EQ(opt.countOnly, c.countOnly);
    EXPECT_EQ(opt.quiet, c.quiet);
    EXPECT_EQ(opt.force, c.force);
    EXPECT_EQ(opt.help, c.help);
    EXPECT_EQ(Utf16To8(opt.outPath), Utf16To8(c.outPath));
    EXPECT_EQ(Utf16To8(opt.svgPath), Utf16To8(c.svgPath));
    EXPECT_EQ(Utf16To8(opt.file), Utf16To8(c.file));
}

const std::u16string kDefault = u"JWC_TEMP.TXT";

// name | args | arcs curves countOnly quiet force help | out svg file | error
const OptionsCase kOptionsCases[] = {
    {"nothing", {}, false, false, false, false, false, false, u"", u"", kDefault, ""},
    {"curves", {u"--curves"}, false, true, false, false, false, false, u"", u"", kDefault, ""},
    {"arcs", {u"--arcs"}, true, false, false, false, false, false, u"", u"", kDefault, ""},
    {"arcs count-only",
     {u"--arcs", u"--count-only"}, true, false, true, false, false, false, u"", u"", kDefault, ""},
    {"count-only arcs file",
     {u"--count-only", u"--arcs", u"a.txt"}, true, false, true, false, false, false, u"", u"", u"a.txt", ""},
    {"arcs curves", {u"--curves", u"--arcs"}, true, true, false, false, false, false, u"", u"", kDefault, ""},
    {"arcs output",
     {u"--arcs", u"-o", u"out.txt", u"in.txt"}, true, false, false, false, false, false, u"out.txt", u"", u"in.txt", ""},
    {"arcs long output",
     {u"--output", u"out.txt", u"--arcs"}, true, false, false, false, false, false, u"out.txt", u"", kDefault, ""},
    {"arcs svg",
     {u"--arcs", u"--svg", u"p.svg"}, true, false, false, false, false, false, u"", u"p.svg", kDefault, ""},
    {"arcs everything",
     {u"--arcs", u"--curves", u"--force", u"--quiet", u"--svg", u"p.svg", u"-o", u"o.txt", u"f.txt"},
     true, true, false, true, true, false, u"o.txt", u"p.svg", u"f.txt", ""},
    {"arcs twice", {u"--arcs", u"--arcs"}, true, false, false, false, false, false, u"", u"", kDefault, ""},
    {"arcs help", {u"--arcs", u"--help"}, true, false, false, false, false, true, u"", u"", kDefault, ""},
    {"arcs after the end of options",
     {u"--", u"--arcs"}, false, false, false, false, false, false, u"", u"", u"--arcs", ""},
    {"arcs count-only output",
     {u"--arcs", u"--count-only", u"-o", u"x.txt"}, true, false, true, false, false, false, u"", u"", kDefault,
     "--count-only writes no file, so -o/--output has nothing to write"},
    {"arcs svg without name",
     {u"--arcs", u"--svg"}, true, false, false, false, false, false, u"", u"", kDefault,
     "--svg needs the name of the picture to write"},
    {"arcs misspelt", {u"--arc"}, false, false, false, false, false, false, u"", u"", kDefault,
     "unknown option '--arc'"},
    {"arcs with a value", {u"--arcs=1"}, false, false, false, false, false, false, u"", u"", kDefault,
     "unknown option '--arcs=1'"},
    {"arcs in capitals", {u"--ARCS"}, false, false, false, false, false, false, u"", u"", kDefault,
     "unknown option '--ARCS'"},
    {"arcs two files",
     {u"--arcs", u"a.txt", u"b.txt"}, true, false, false, false, false, false, u"", u"", kDefault,
     "more than one FILE given: 'a.txt' and 'b.txt'"},
};

INSTANTIATE_TEST_SUITE_P(Table, Options, ::testing::ValuesIn(kOptionsCases), CaseName());

TEST(Options, HelpNamesTheArcModeAndItsLabels) {
    const std::string help = HelpText();
    EXPECT_NE(help.find("Usage: jwcut [--arcs] [--curves] [--count-only]"), std::string::npos);
    for (const char* word : {"  --arcs ", "選択図形数：N", "対象図形数：N", "算出交点数：N", "SenbunCutArcs.bat"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
