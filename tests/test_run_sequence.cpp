// The run shared by the dialog and jwcut: why a file was not read, the counts
// with the curve switch, and the OK run, which rewrites only a file it read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "MyFunc.h"
#include "RunSequence.h"
#include "ScratchFolder.h"
#include "StatusDisplay.h"

namespace {

namespace fs = std::filesystem;

class TTextSink : public TStatusDisplay {
public:
    bool Due() override { return true; }
    void Show(const TStatusStep& step) override { texts.push_back(StepText(step)); }
    std::vector<std::u16string> texts;
};

// A folder of its own for each test; the run takes its paths as text.
class RunSequenceTest : public TScratchFolder {
protected:
    std::string Path(const std::string& name) const { return TScratchFolder::Path(name).string(); }
    std::string Write(const std::string& name, const std::string& bytes) const {
        WriteBytes(Path(name), bytes);
        return Path(name);
    }
    static std::string Read(const std::string& path) { return ReadBytes(path); }
};

// Two lines crossing at (5, 5), a curve of two segments crossing the first
// line, and a line with attribute bit 4 crossing everything.
const char* const kSelection =
    "lg0\r\nly0\r\nlc2\r\nlt1\r\n"
    "0 0 10 10\r\n0 10 10 0\r\n"
    "pl\r\n2 0 2 4\r\n2 4 4 4\r\n#\r\n"
    "z3\r\n-1 3 11 3\r\n";

TEST_F(RunSequenceTest, FilesNotReadAreNamedAndNeverRewritten) {
    const std::string invalid = Write("invalid.txt", "0 0 1 1\r\nch 0 0 1 0 \"\x80\r\n");
    const std::string empty = Write("empty.txt", "");
    const std::string blanks = Write("blanks.txt", "\xEF\xBB\xBF \r\n\r\n");
    fs::create_directories(Path("folder"));
    const struct {
        std::string path;
        platform::ReadStatus status;
    } cases[] = {
        {Path("missing.txt"), platform::ReadStatus::Missing},
        {Path("folder"), platform::ReadStatus::Missing},
        {invalid, platform::ReadStatus::Undecodable},
        // A file without a single record is nothing the host wrote: rewriting
        // it would send a delete command for a selection never read.
        {empty, platform::ReadStatus::NoRecord},
        {blanks, platform::ReadStatus::NoRecord},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const bool existed = fs::is_regular_file(c.path);
        const std::string before = existed ? Read(c.path) : std::string();
        TRunSequence run;
        EXPECT_EQ(run.Open(U16(c.path)), c.status);
        EXPECT_EQ(run.Report.status, c.status);
        EXPECT_EQ(run.JG.EntN, 0);
        TTextSink status;
        EXPECT_EQ(run.Count(true, status).selected, 0);
        EXPECT_FALSE(run.RunOk(true, status));
        EXPECT_EQ(fs::is_regular_file(c.path), existed);
        if (existed) {
            EXPECT_EQ(Read(c.path), before);
        }
    }
    // Nothing was created beside them (no output, no temporary file).
    EXPECT_EQ(Entries().size(), 4u);
}

TEST_F(RunSequenceTest, UnreadableFileIsNamedAndLeftAlone) {
    const std::string locked = Write("locked.txt", kSelection);
    fs::permissions(locked, fs::perms::none);
    std::ifstream probe(locked);
    if (probe.is_open()) GTEST_SKIP() << "permissions do not stop reading here (running as root)";
    TRunSequence run;
    EXPECT_EQ(run.Open(U16(locked)), platform::ReadStatus::Unreadable);
    TNullStatus quiet;
    EXPECT_FALSE(run.RunOk(false, quiet));
    fs::permissions(locked, fs::perms::owner_read);
    EXPECT_EQ(Read(locked), kSelection);
}

TEST_F(RunSequenceTest, CountsFollowTheCurveSwitch) {
    TRunSequence run;
    ASSERT_EQ(run.Open(U16(Write("sel.txt", kSelection))), platform::ReadStatus::Ok);
    TTextSink status;
    TCounts off = run.Count(false, status);
    EXPECT_EQ(off.selected, 5);
    EXPECT_EQ(off.targets, 2);
    EXPECT_EQ(off.crossings, 1);
    ASSERT_FALSE(status.texts.empty());
    EXPECT_EQ(status.texts.back(), u"線分：5");
    // With curves: the curve's first segment crosses line 0 at (2, 2), and its
    // second one ends on line 0 at (4, 4), inside line 0: a T-junction counts.
    // The line with bit 4 never takes part.
    TCounts on = run.Count(true, status);
    EXPECT_EQ(on.selected, 5);
    EXPECT_EQ(on.targets, 4);
    EXPECT_EQ(on.crossings, 3);
}

// The arc mode counts figures: the same selection with a circle around the
// crossing, cut by both free lines; its last step names figures.
TEST_F(RunSequenceTest, ArcModeCountsFigures) {
    std::string selection = kSelection;
    selection.insert(selection.find("pl"), "ci 5 5 3\r\n");
    TRunSequence run;
    ASSERT_EQ(run.Open(U16(Write("sel.txt", selection))), platform::ReadStatus::Ok);
    TTextSink status;
    TCutOptions options;
    options.arcs = true;
    TCounts counts = run.Count(options, status);
    EXPECT_EQ(counts.selected, 6);
    EXPECT_EQ(counts.targets, 3);
    EXPECT_EQ(counts.crossings, 3);
    ASSERT_FALSE(status.texts.empty());
    EXPECT_EQ(status.texts.back(), u"図形：6");
}

TEST_F(RunSequenceTest, OkRewritesTheFileItRead) {
    const std::string fn = Write("JWC_TEMP.TXT", kSelection);
    TRunSequence run;
    ASSERT_EQ(run.Open(U16(fn)), platform::ReadStatus::Ok);
    TTextSink status;
    run.Count(false, status);
    ASSERT_TRUE(run.RunOk(false, status));
    EXPECT_EQ(status.texts.back(), u"ファイル生成中です");
    // The crossing at (5, 5) cuts both free lines; the curve and the line
    // with bit 4 come back as they were, the curve as one block at the end.
    EXPECT_EQ(Read(fn),
              "hd\r\nlg0\r\nly0\r\nlc2\r\nlt1\r\n"
              "0 0 5 5\r\n0 10 5 5\r\nz3\r\n-1 3 11 3\r\n5 5 10 10\r\n5 5 10 0\r\n"
              "pl\r\n2 0 2 4\r\n2 4 4 4\r\n#\r\n");
    EXPECT_EQ(Entries(), std::set<std::string>{"JWC_TEMP.TXT"});
}

TEST_F(RunSequenceTest, OkOnASelectionWithoutEntitiesStillHandsBackTheDelete) {
    // Header records only: read fine, nothing to cut; the host still gets
    // "hd" and its current layer back.
    const std::string fn = Write("JWC_TEMP.TXT", "hk 0\r\nlg3\r\nly5\r\n");
    TRunSequence run;
    ASSERT_EQ(run.Open(U16(fn)), platform::ReadStatus::Ok);
    TNullStatus quiet;
    EXPECT_EQ(run.Count(false, quiet).selected, 0);
    ASSERT_TRUE(run.RunOk(false, quiet));
    EXPECT_EQ(Read(fn), "hd\r\nlg3\r\nly5\r\n");
}

}  // namespace
