// jwcut's command line: what each combination of arguments sets, and the
// one-line fault of every wrong usage.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CaseName.h"
#include "MyFunc.h"
#include "Options.h"

namespace {

// One row of the parse table: name labels the row, args go to ParseOptions unchanged, and the
// remaining fields hold what the row expects back.
struct OptionsCase {
    const char* name;
    std::vector<std::u16string> args;
    // The switches the parse sets, in TOptions's order; the paths it sets.
    const char* switches;
    // Paths are compared after Utf16To8 on both sides. An empty path means the option was not
    // given, and file holds kDefault when no FILE argument appears.
    const char16_t *outPath, *svgPath, *file;
    // For a wrong usage, the fault's text; "" when the parse succeeds.
    const char* error;
};

// Lists the switches that are set, separated by single spaces, in a fixed order rather than the
// order of the arguments. So --curves --arcs and --arcs --curves both give "arcs curves", and no
// switch gives an empty string.
std::string Switches(const TOptions& opt) {
    std::string on;
    // The braced entries after the first convert to the type of the first std::pair. The order of
    // this list is the order every expected switches string follows.
    for (auto [set, name] : {std::pair{opt.arcs, "arcs"},
                             {opt.curves, "curves"},
                             {opt.countOnly, "countOnly"},
                             {opt.quiet, "quiet"},
                             {opt.help, "help"},
                             {opt.version, "version"},
                             {opt.force, "force"}})
        if (set) {
            // A space only goes between names, never before the first.
            if (!on.empty()) on += ' ';
            on += name;
        }
    return on;
}

class Options : public ::testing::TestWithParam<OptionsCase> {};

TEST_P(Options, ParsesAsDocumented) {
    const OptionsCase& c = GetParam();
    TOptions opt;
    std::string error;
    // ParseOptions reports a wrong usage through its result and through the message in error, and
    // the row's message must match exactly.
    const bool ok = ParseOptions(c.args, opt, error);
    EXPECT_EQ(error, c.error);
    // A row succeeds exactly when its fault is empty; ASSERT makes a wrong outcome stop the test
    // before the field comparisons.
    ASSERT_EQ(ok, std::string(c.error).empty());
    // After a refused usage only the message is checked; the switches and paths of such rows are
    // not compared.
    if (!ok) return;
    EXPECT_EQ(Switches(opt), c.switches);
    EXPECT_EQ(Utf16To8(opt.outPath), Utf16To8(c.outPath));
    EXPECT_EQ(Utf16To8(opt.svgPath), Utf16To8(c.svgPath));
    EXPECT_EQ(Utf16To8(opt.file), Utf16To8(c.file));
}

// The FILE that every row without a FILE argument expects the parse to leave in place.
const char16_t kDefault[] = u"JWC_TEMP.TXT";

// name | args | switches set | -o, --svg, FILE | fault
// clang-format off
const OptionsCase kOptionsCases[] = {
    {"nothing", {}, "", u"", u"", kDefault, ""},
    {"curves", {u"--curves"}, "curves", u"", u"", kDefault, ""},
    {"arcs", {u"--arcs"}, "arcs", u"", u"", kDefault, ""},
    {"arcs count-only", {u"--arcs", u"--count-only"}, "arcs countOnly", u"", u"", kDefault, ""},
    {"count-only arcs file", {u"--count-only", u"--arcs", u"a.txt"}, "arcs countOnly", u"", u"", u"a.txt", ""},
    {"arcs curves", {u"--curves", u"--arcs"}, "arcs curves", u"", u"", kDefault, ""},
    {"arcs output", {u"--arcs", u"-o", u"out.txt", u"in.txt"}, "arcs", u"out.txt", u"", u"in.txt", ""},
    {"arcs long output", {u"--output", u"out.txt", u"--arcs"}, "arcs", u"out.txt", u"", kDefault, ""},
    {"arcs svg", {u"--arcs", u"--svg", u"p.svg"}, "arcs", u"", u"p.svg", kDefault, ""},
    {"arcs everything",
     {u"--arcs", u"--curves", u"--force", u"--quiet", u"--svg", u"p.svg", u"-o", u"o.txt", u"f.txt"},
     "arcs curves quiet force", u"o.txt", u"p.svg", u"f.txt", ""},
    {"arcs twice", {u"--arcs", u"--arcs"}, "arcs", u"", u"", kDefault, ""},
    {"arcs help", {u"--arcs", u"--help"}, "arcs help", u"", u"", kDefault, ""},
    {"arcs version", {u"--version", u"--arcs"}, "arcs version", u"", u"", kDefault, ""},
    {"arcs after the end of options", {u"--", u"--arcs"}, "", u"", u"", u"--arcs", ""},
    {"arcs count-only output", {u"--arcs", u"--count-only", u"-o", u"x.txt"}, "", u"", u"", kDefault,
     "--count-only writes no file, so -o/--output has nothing to write"},
    {"arcs svg without name", {u"--arcs", u"--svg"}, "", u"", u"", kDefault,
     "--svg needs the name of the picture to write"},
    {"arcs misspelt", {u"--arc"}, "", u"", u"", kDefault, "unknown option '--arc'"},
    {"arcs with a value", {u"--arcs=1"}, "", u"", u"", kDefault, "unknown option '--arcs=1'"},
    {"arcs in capitals", {u"--ARCS"}, "", u"", u"", kDefault, "unknown option '--ARCS'"},
    {"arcs two files", {u"--arcs", u"a.txt", u"b.txt"}, "", u"", u"", kDefault,
     "more than one FILE given: 'a.txt' and 'b.txt'"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, Options, ::testing::ValuesIn(kOptionsCases), CaseName());

// The help text must carry the usage line and, word by word, the indented --arcs entry, three
// labels ending in N and the batch file name; the stream after EXPECT_NE names the missing word in
// the failure.
TEST(Options, HelpNamesTheArcModeAndItsLabels) {
    const std::string help = HelpText();
    EXPECT_NE(help.find("Usage: jwcut [--arcs] [--curves] [--count-only]"), std::string::npos);
    for (const char* word :
         {"  --arcs ", "選択図形数：N", "対象図形数：N", "算出交点数：N", "SenbunCutArcs.bat"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
