// A host file read, written back behind "hd" as the cutting run writes it,
// and compared byte for byte with a checked-in expected file. The fixtures
// hold every entity kind, curves apart from each other with plain entities
// between them, dimensions (one that measures its line), solids of colour
// 10, Japanese texts with trailing blanks, and the three input encodings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "JwwGaibu.h"
#include "MyFunc.h"
#include "ScratchFolder.h"
#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The first line where two outputs part, for a readable failure.
std::string FirstDifference(const std::string& a, const std::string& b) {
    std::size_t i = 0, line = 1;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        if (a[i] == '\n') ++line;
        ++i;
    }
    if (i == a.size() && i == b.size()) return "none";
    auto lineAt = [i](const std::string& s) {
        const std::size_t from = s.rfind('\n', i == 0 ? 0 : i - 1);
        const std::size_t begin = from == std::string::npos || i == 0 ? 0 : from + 1;
        return s.substr(begin, s.find('\r', begin) - begin);
    };
    return "line " + std::to_string(line) + ": got [" + lineAt(a) + "] expected [" + lineAt(b) + "]";
}

class RoundTrip : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        out_ = fs::temp_directory_path() /
               ("jwcut_roundtrip_" + std::to_string(::getpid()) + "_" + GetParam() + ".txt");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove(out_, ec);
    }
    fs::path out_;
};

TEST_P(RoundTrip, WritesTheExpectedBytes) {
    const std::string name = GetParam();
    const std::string input = TestDataPath("roundtrip_" + name + ".txt");
    const std::string expected = ReadBytes(TestDataPath("roundtrip_" + name + ".expected.txt"));
    ASSERT_FALSE(expected.empty());

    TJGdata g;
    ASSERT_TRUE(g.OpenTempFile(U16(input)));
    g.S_Init();
    g.SendMem(u"hd");
    g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    ASSERT_TRUE(g.SaveTempFile(U16(out_.string())));
    const std::string got = ReadBytes(out_);
    EXPECT_EQ(got, expected) << FirstDifference(got, expected);

    // Read and written once more, the output is stable: the curve blocks,
    // dimensions, colours and texts come back as they were written.
    TJGdata r;
    ASSERT_TRUE(r.OpenTempFile(U16(out_.string())));
    EXPECT_EQ(r.MojiCode, g.MojiCode);
    r.S_Init();
    r.SendMem(u"hd");
    r.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, 0);
    ASSERT_TRUE(r.SaveTempFile(U16(out_.string())));
    const std::string again = ReadBytes(out_);
    EXPECT_EQ(again, expected) << FirstDifference(again, expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RoundTrip, ::testing::Values("cp932", "utf8", "utf16"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
