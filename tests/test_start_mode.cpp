// The dialog's command line: /arcs, in any case and as any word, starts the
// arc mode; nothing else does, and every other word is ignored.
#include <gtest/gtest.h>

#include "MyFunc.h"
#include "StartMode.h"

namespace {

TEST(StartMode, ArcsWordInAnyCaseStartsTheArcMode) {
    for (const char16_t* line : {u"/arcs", u"/ARCS", u"/Arcs", u"  /arcs  ", u"\t/arcs", u"\"/arcs\"",
                                 u"/x /arcs", u"/arcs other", u"\"C:\\a b\\file\" /arcs", u"/ar\"\"cs"})
        EXPECT_TRUE(AsksForArcs(line)) << Utf16To8(line);
}

TEST(StartMode, NoArcsWordIsTheStandardRun) {
    for (const char16_t* line : {u"", u" ", u"arcs", u"-arcs", u"--arcs", u"/arc", u"/arcsx", u"/arcs:1",
                                 u"x/arcs", u"\"/arcs x\"", u"\"a /arcs\"", u"/ａｒｃｓ"})
        EXPECT_FALSE(AsksForArcs(line)) << Utf16To8(line);
}

}  // namespace
